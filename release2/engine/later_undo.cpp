/*
 * Routes the undo entry types known past the shared ones to their own handlers: replay and release
 * each switch on the entry's type, and AddUndoForms installs both functions in the caption forms,
 * where the undo system finds them.
 */
#include "release2/engine/later_undo.h"

#include "engine/core/result_codes.h"
#include "engine/core/services/later_release.h"
#include "engine/interact/undo.h"
#include "release2/engine/label_multiple.h"
#include "release2/text/caption_width.h"

int32_t ReplayLaterUndoEntry(const UndoEntry& entry, int32_t direction) {
    switch (entry.type) {
    case kUndoEntryCaptionWidth: return UndoCaptionWidth(entry, direction);
    case kUndoEntryLabels: return ReplayLabelsUndo(entry, direction);
    // An unknown type is reported as success and changes nothing.
    default: return kResultOK;
    }
}

void ReleaseLaterUndoEntry(const UndoEntry& entry) {
    switch (entry.type) {
    case kUndoEntryCaptionWidth: ReleaseCaptionWidthUndo(entry); break;
    case kUndoEntryLabels: ReleaseLabelsUndo(entry); break;
    default: break;
    }
}

void AddUndoForms(LaterReleaseForms* forms) {
    forms->caption.replayUndoEntry = ReplayLaterUndoEntry;
    forms->caption.releaseUndoEntry = ReleaseLaterUndoEntry;
}
