/*
 * Keeps the status-line text in file-level state: one provider copied by value, the text it last
 * produced, and a dirty flag. Setting or clearing the provider marks the text dirty and asks for a
 * refresh. FetchStatusText, called later, frees the old text and asks the provider for a new one
 * only when the text is dirty. FreeStatusText and InitStatusText reset all of this without asking
 * for a refresh.
 */
#include "engine/core/status_text.h"

#include "engine/core/memory.h"
#include "engine/core/services/views.h"

namespace {

bool               gHasProvider = false;
StatusTextProvider gProvider = {};
char*              gText = nullptr;
bool               gDirty = false;

}  // namespace

void SetStatusTextProvider(const StatusTextProvider* provider, int32_t argument) {
    if (provider == nullptr) {
        ClearStatusTextProvider(argument);
        return;
    }
    // With the same callback and key, the text stays dirty or clean as it was and no refresh is
    // asked for.
    if (gHasProvider && gProvider.callback == provider->callback && gProvider.key == provider->key)
        return;
    gProvider = *provider;
    gHasProvider = true;
    gDirty = true;
    ScheduleStatusTextRefresh(0);
}

void ClearStatusTextProvider(int32_t argument) {
    if (!gHasProvider) return;
    gHasProvider = false;
    gProvider = {};
    gDirty = true;
    ScheduleStatusTextRefresh(argument);
}

bool StatusTextProviderIs(StatusTextCallback callback) { return gHasProvider && gProvider.callback == callback; }

bool FetchStatusText(const char** text) {
    // The flag is read before it is cleared, so each change is reported to one fetch only.
    const bool changed = gDirty;
    if (gDirty) {
        gDirty = false;
        FreeMemory(gText);
        gText = nullptr;
        if (gHasProvider && gProvider.callback != nullptr) gProvider.callback(&gText, &gProvider);
    }
    *text = gText;
    return changed;
}

void FreeStatusText() {
    FreeMemory(gText);
    gText = nullptr;
    gHasProvider = false;
    gProvider = {};
    gDirty = false;
}

void InitStatusText() {
    FreeStatusText();
}
