// The application's settings: the registry profile and the recent-file list.
#include "classlib/app.h"
#include "classlib/recent.h"

#include <memory>

namespace {
// Longest value read back from the profile; longer ones count as absent.
constexpr DWORD kMaxProfileValue = 4096;
}  // namespace

// Setting m_registryKey moves GetProfileString and WriteProfileString from the private profile
// file to the registry; the profile name becomes the application name only when one is set, else
// m_profileName keeps its value.
void CWinApp::SetRegistryKey(const char* company) {
    registryKey_ = company;
    m_registryKey = registryKey_;
    if (m_appName) {
        profileName_ = m_appName;
        m_profileName = profileName_;
    }
}

void CWinApp::SetRegistryKey(UINT companyId) {
    CString company;
    company.LoadString(companyId);
    SetRegistryKey(company);
}

// Opens HKEY_CURRENT_USER\Software, then creates or opens the company key and the application key
// under it, closing the keys in between; null when either name is unset or any step fails,
// otherwise the caller closes the key returned.
HKEY CWinApp::GetAppRegistryKey() {
    if (!m_registryKey || !m_profileName) return nullptr;
    HKEY software = nullptr, company = nullptr, app = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &software) == ERROR_SUCCESS) {
        DWORD disposition;
        if (::RegCreateKeyExA(software, m_registryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_READ, nullptr, &company, &disposition) == ERROR_SUCCESS) {
            ::RegCreateKeyExA(company, m_profileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_READ, nullptr, &app, &disposition);
            ::RegCloseKey(company);
        }
        ::RegCloseKey(software);
    }
    return app;
}

// The section key is created when absent, so reading a missing section still makes its key; the
// caller closes it.
HKEY CWinApp::GetSectionKey(const char* section) {
    HKEY app = GetAppRegistryKey();
    if (!app) return nullptr;
    HKEY key = nullptr;
    DWORD disposition;
    ::RegCreateKeyExA(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                      &key, &disposition);
    ::RegCloseKey(app);
    return key;
}

// Without a registry key the value comes from the file named by m_profileName, with a null default
// read as an empty string.
CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    if (!m_registryKey) {
        char text[kMaxProfileValue];
        DWORD n = ::GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", text,
                                             sizeof text, m_profileName);
        return CString(text, static_cast<int>(n));
    }
    HKEY key = GetSectionKey(section);
    if (!key) return CString(defaultValue);
    // First call asks only for the type and size, so the buffer can be sized before the value is
    // read.
    DWORD type = 0, size = 0;
    LONG result = ::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    CString value(defaultValue);
    // Anything but a non-empty string of at most kMaxProfileValue bytes gives the default: a
    // stored number, or a string of 5000 bytes, reads back as defaultValue.
    if (result == ERROR_SUCCESS && type == REG_SZ && size > 0 && size <= kMaxProfileValue) {
        auto buffer = std::make_unique<char[]>(size + 1);
        if (::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.get()), &size) ==
            ERROR_SUCCESS) {
            buffer[size] = 0;   // the stored value need not end with a NUL
            value = buffer.get();
        }
    }
    ::RegCloseKey(key);
    return value;
}

bool CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    if (!m_registryKey) {
        return ::WritePrivateProfileStringA(section, entry, value, m_profileName) != FALSE;
    }
    HKEY key = GetSectionKey(section);
    if (!key) return false;
    LONG result;
    // A null entry removes the whole section; the section key is closed first and the key is
    // deleted from the application key above it.
    if (!entry) {
        ::RegCloseKey(key);
        HKEY app = GetAppRegistryKey();
        if (!app) return false;
        result = ::RegDeleteKeyA(app, section);
        ::RegCloseKey(app);
        return result == ERROR_SUCCESS;
    }
    // A null value removes just that entry; otherwise the stored size counts the terminating NUL.
    if (!value) {
        result = ::RegDeleteValueA(key, entry);
    } else {
        result = ::RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                  static_cast<DWORD>(lstrlenA(value) + 1));
    }
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Any earlier list is dropped first; zero leaves no list, and larger counts are cut to the number
// of ids from CMD_RECENT_FIRST to CMD_RECENT_LAST.
void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    delete m_recentFiles;
    m_recentFiles = nullptr;
    if (maxRecentFiles == 0) return;
    if (maxRecentFiles > CMD_RECENT_LAST - CMD_RECENT_FIRST + 1) {
        maxRecentFiles = CMD_RECENT_LAST - CMD_RECENT_FIRST + 1;
    }
    m_recentFiles = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(maxRecentFiles));
    m_recentFiles->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_recentFiles) m_recentFiles->WriteList();
}

void CWinApp::AddToRecentFileList(const char* path) {
    if (m_recentFiles) m_recentFiles->Add(path);
}

// The id picks the entry by its offset from CMD_RECENT_FIRST, so CMD_RECENT_FIRST + 2 opens the
// third; an entry that fails to open is removed, and the command still counts as handled.
bool CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_recentFiles) return false;
    int index = static_cast<int>(id - CMD_RECENT_FIRST);
    if (index < 0 || index >= m_recentFiles->GetCount()) return false;
    CString path = (*m_recentFiles)[index];
    if (!OpenDocumentFile(path)) m_recentFiles->Remove(index);
    return true;
}

// With no list the recent-file menu item is disabled.
void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
    if (m_recentFiles) {
        m_recentFiles->UpdateMenu(ui);
    } else {
        ui->Enable(false);
    }
}
