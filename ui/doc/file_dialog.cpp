/*
 * Extends the class library's file dialog in two ways. In an open dialog that must find an
 * existing file, a name typed without an extension is completed with the chosen filter's
 * extensions. On a change of file type, the shown name takes that type's first extension. DoModal
 * takes the must-exist flag off and remembers it. OnFileNameOK then completes the name, or sets
 * the flag again for one more validation, whose end WindowProc marks by clearing it.
 */
#include "ui/doc/file_dialog.h"

#include <cstring>

#include "engine/core/services/later_release.h"

IMPLEMENT_DYNAMIC(CYrnFileDialog, CFileDialog)

namespace {

bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FileTitleOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FilePartOf(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

std::string WindowText(HWND hwnd) {
    char text[MAX_PATH] = "";
    if (hwnd) ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

}  // namespace

// Filter indexes 1 to 3 map to types 0 to 2, any other index to 0; the name then overrides the
// index, and ".htm" is tested last, so filter 3 with "a.yr4" gives 1.
int32_t ChosenSaveType(int32_t filterIndex, const char* name) {
    if (auto form = LaterForms().shell.chosenSaveType) return form(filterIndex, name);
    int32_t type = filterIndex >= 1 && filterIndex <= 3 ? filterIndex - 1 : 0;
    if (name && std::strstr(name, ".yr4")) type = 1;
    if (name && std::strstr(name, ".htm")) type = 2;
    return type;
}

// Only a dot after the last backslash counts: "C:\dir.x\file" has none.
bool NameHasExtension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '\\');
    return dot && (!slash || dot > slash);
}

// Keeps each ';'-separated pattern with no '*' past its first character, less that character:
// "*.yrn;*.*" gives just ".yrn".
std::vector<std::string> CompletionExtensions(const char* patterns) {
    std::vector<std::string> extensions;
    const std::string all = patterns ? patterns : "";
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        const std::string pattern = all.substr(start, end - start);
        if (pattern.size() > 1 && pattern.find('*', 1) == std::string::npos) extensions.push_back(pattern.substr(1));
        start = end + 1;
    }
    return extensions;
}

// The filter is pairs of description and patterns, each string null-terminated, the list ending
// with an empty one; index is 1-based, and an index past the end gives an empty string.
std::string FilterPatterns(const char* filter, int32_t index) {
    if (!filter || index < 1) return std::string();
    const char* p = filter;
    for (int32_t i = 1; *p; ++i) {
        const char* patterns = p + std::strlen(p) + 1;
        if (i == index) return patterns;
        if (!*patterns) break;
        p = patterns + std::strlen(patterns) + 1;
    }
    return std::string();
}

// A leading '*' is dropped, so "plan" with "*.htm" gives "plan.htm".
std::string RetypedName(const char* title, const char* pattern) {
    std::string extension = pattern ? pattern : "";
    if (!extension.empty() && extension[0] == '*') extension.erase(0, 1);
    return std::string(title ? title : "") + extension;
}

CYrnFileDialog::CYrnFileDialog(bool openDialog) : CFileDialog(openDialog) {}

INT_PTR CYrnFileDialog::DoModal() {
    // Without the flag the dialog lets OnFileNameOK see a bare name it would otherwise refuse as
    // missing.
    if (m_isOpenDialog && !m_options.lpstrDefExt && (m_options.Flags & OFN_FILEMUSTEXIST)) {
        m_options.Flags &= ~OFN_FILEMUSTEXIST;
        m_mustExist = true;
    }
    return CFileDialog::DoModal();
}

int32_t CYrnFileDialog::CurrentFilterIndex() const {
    HWND combo = m_handle ? ::GetDlgItem(m_handle, kFileTypeCombo) : nullptr;
    const LRESULT selection = combo ? ::SendMessageA(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    // The combo's selection is 0-based and the filter index 1-based; before the combo exists the
    // index the dialog was given is used.
    return selection != CB_ERR ? static_cast<int32_t>(selection) + 1 : static_cast<int32_t>(m_options.nFilterIndex);
}

bool CYrnFileDialog::MultipleSelection() const {
    const char* buffer = m_options.lpstrFile;
    if (!buffer || !buffer[0]) return false;
    const size_t first = std::strlen(buffer);
    // A multiple selection puts a second string after the first terminator.
    return first + 1 < m_options.nMaxFile && buffer[first + 1] != '\0';
}

bool CYrnFileDialog::OnFileNameOK() {
    if (!m_isOpenDialog) return CFileDialog::OnFileNameOK();
    // False lets the name through; true keeps the dialog open.
    if (MultipleSelection() || m_options.lpstrDefExt) return false;
    const std::string name = m_options.lpstrFile ? m_options.lpstrFile : "";
    if (FileExists(name)) return false;
    if (!NameHasExtension(name.c_str())) {
        const std::string patterns = FilterPatterns(m_options.lpstrFilter, CurrentFilterIndex());
        // The first candidate that exists and fits the buffer replaces the typed name.
        for (const std::string& extension : CompletionExtensions(patterns.c_str())) {
            const std::string candidate = name + extension;
            if (candidate.size() < m_options.nMaxFile && FileExists(candidate)) {
                std::memcpy(m_options.lpstrFile, candidate.c_str(), candidate.size() + 1);
                return false;
            }
        }
    } else if (!m_mustExist) {
        return true;
    }
    // Neither the name nor any completion exists.
    if (!m_mustExist) return false;
    // Let the dialog say that the file does not exist: validate once more with the flag
    // set, then take it out again.
    m_options.Flags |= OFN_FILEMUSTEXIST;
    ::PostMessageA(m_handle, WM_COMMAND, IDOK, 0);
    ::PostMessageA(m_handle, kMustExistRoundDone, 0, 0);
    return true;
}

LRESULT CYrnFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Posted after the repeated IDOK, this arrives once that validation is done, so the flag is
    // set for that one round only.
    if (message == kMustExistRoundDone) {
        m_options.Flags &= ~OFN_FILEMUSTEXIST;
        return 0;
    }
    return CFileDialog::WindowProc(message, wParam, lParam);
}

// The edit control that holds the text of a file-name box: the box itself, or the edit
// inside the combo box (Wine's box is an extended combo box holding a combo box).
static HWND EditOf(HWND box) {
    char name[32] = "";
    ::GetClassNameA(box, name, sizeof name);
    if (lstrcmpiA(name, "Edit") == 0) return box;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (HWND edit = EditOf(child)) return edit;
    }
    return nullptr;
}

HWND CYrnFileDialog::FileNameBox() const {
    // The box is looked for in the dialog and in its parent window, under either identifier.
    for (int id : { kFileNameEdit, kFileNameCombo }) {
        for (HWND owner : { m_handle, ::GetParent(m_handle) }) {
            if (!owner) continue;
            if (HWND box = ::GetDlgItem(owner, id)) return EditOf(box) ? EditOf(box) : box;
        }
    }
    return nullptr;
}

void CYrnFileDialog::OnTypeChange() {
    HWND box = FileNameBox();
    if (!box) return;
    // The name first shown is taken once, so later type changes compare against the last name
    // written, not the user's text.
    if (!shownNameKnown_) {
        shownName_ = m_options.lpstrFile ? FilePartOf(m_options.lpstrFile) : std::string();
        shownNameKnown_ = true;
    }
    const std::string text = WindowText(box);
    const std::string title = FileTitleOf(shownName_);
    // A name the user has typed over is left alone; comparisons ignore case.
    if (text.empty() || (lstrcmpiA(text.c_str(), shownName_.c_str()) != 0 && lstrcmpiA(text.c_str(), title.c_str()) != 0)) {
        return;
    }
    const std::string patterns = FilterPatterns(m_options.lpstrFilter, CurrentFilterIndex());
    const std::string first = patterns.substr(0, patterns.find(';'));
    // With "plan.yrn" shown and "*.htm;*.html" chosen, the title "plan" and ".htm" give
    // "plan.htm".
    shownName_ = RetypedName(title.c_str(), first.c_str());
    ::SetWindowTextA(box, shownName_.c_str());
}
