/*
 * Keeps an in-memory list of file paths, most recent first and at most size_ long, and mirrors it
 * to numbered entries of one profile section through the current application. ReadList replaces
 * the list from the profile and WriteList writes it back. Add and Remove edit the list in between,
 * and UpdateMenu turns it into numbered menu items.
 */
#include "classlib/recent.h"

#include "classlib/app.h"
#include "classlib/menu.h"

#include <algorithm>
#include <cstdio>

CRecentFileList::CRecentFileList(UINT start, const char* section, const char* entryFormat, int size)
    : m_commandOffset(start), m_section(section), m_entryFormat(entryFormat), size_(size > 0 ? size : 1) {}

void CRecentFileList::Add(const char* path) {
    if (!path || !*path) return;
    CString full(path);
    char buffer[MAX_PATH];
    // The full path is used only when it fits the buffer. A return of 0 (failure) or of MAX_PATH
    // or more (the size needed) keeps the path as given.
    DWORD n = ::GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    if (n > 0 && n < sizeof buffer) full = buffer;
    auto same = [&full](const CString& s) { return s.CompareNoCase(full) == 0; };
    // Entries equal to the new name, ignoring case, are dropped first, so adding a listed name
    // moves it to the front instead of repeating it.
    names_.erase(std::remove_if(names_.begin(), names_.end(), same), names_.end());
    names_.insert(names_.begin(), full);
    // Trimming after the insert drops from the end, where the oldest names are; with size 4 and
    // four names, a fifth Add keeps the newest four.
    if (names_.size() > static_cast<size_t>(size_)) names_.resize(static_cast<size_t>(size_));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount()) names_.erase(names_.begin() + index);
}

void CRecentFileList::ReadList() {
    names_.clear();
    CWinApp* app = CurrentApp();
    if (!app) return;
    for (int i = 0; i < size_; ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, m_entryFormat, i + 1);
        CString name = app->GetProfileString(m_section, entry, "");
        // A gap in the numbering is skipped, so later entries move up.
        if (name.IsEmpty() || name.GetLength() >= MAX_PATH) continue;
        bool repeated = std::any_of(names_.begin(), names_.end(),
                                    [&name](const CString& s) { return s.CompareNoCase(name) == 0; });
        if (!repeated) names_.push_back(name);
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = CurrentApp();
    if (!app) return;
    for (int i = 0; i < size_; ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, m_entryFormat, i + 1);
        if (i < GetCount()) {
            app->WriteProfileString(m_section, entry, names_[static_cast<size_t>(i)]);
        } else {
            // Every slot up to size_ is written each time; slots past the count get a null value
            // instead of a name.
            app->WriteProfileString(m_section, entry, nullptr);
        }
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* ui) {
    CMenu* menu = ui->m_menu;
    if (!menu) return;
    // With no names, the placeholder item is only disabled and left in place.
    if (names_.empty()) {
        ui->Enable(false);
        return;
    }
    UINT first = ui->m_index;
    // Items with commands from m_id to m_id + size_ - 1 are removed by command before the names
    // are inserted by position, starting at the placeholder's index.
    for (int i = 0; i < size_; ++i) menu->DeleteMenu(ui->m_id + static_cast<UINT>(i), MF_BYCOMMAND);
    for (int i = 0; i < GetCount(); ++i) {
        CString name = names_[static_cast<size_t>(i)];
        name.Replace("&", "&&");   // shown literally, not as a mnemonic
        CString text;
        // For example, a second name C:\A&B.txt becomes "&2 C:\A&&B.txt", so only the 2 acts as
        // the mnemonic.
        text.Format("&%d %s", i + 1, name.c_str());
        menu->InsertMenu(first + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                         CMD_RECENT_FIRST + m_commandOffset + static_cast<UINT>(i), text);
    }
    // m_index is left on the last inserted item and the item count is refreshed; for example, a
    // placeholder at 5 with 3 names leaves m_index at 7.
    ui->m_index = first + static_cast<UINT>(GetCount()) - 1;
    ui->m_itemCount = menu->GetMenuItemCount();
    ui->m_enableChanged = true;
}
