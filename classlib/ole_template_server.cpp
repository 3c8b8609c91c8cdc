/*
 * Offers document templates to other programs as OLE local servers and keeps their registry
 * entries. Each COleTemplateServer adds itself to a process-wide list when built and removes
 * itself when destroyed; the list is how UnregisterAll and ClassIdOfTemplate reach every server.
 * ConnectTemplate must come first: it records the class and template and makes the one class
 * factory. RegisterAll then hands that factory to COM, and each CreateInstance call makes a new
 * server object through CreateServerObject.
 */
#include "classlib/ole_template_server.h"

#include <cstdio>
#include <vector>

#include "classlib/app.h"
#include "classlib/com_object.h"
#include "classlib/doctempl.h"

namespace {

// Set by RegisterAll once a factory exists and no cookie is held, before COM is asked; nothing
// here clears it.
bool gStartedForContainer = false;

// A function-local static, so the list already exists when a server built during static
// initialisation pushes itself.
std::vector<COleTemplateServer*>& Servers() {
    static std::vector<COleTemplateServer*> servers;
    return servers;
}

class TemplateClassFactory final : public SingleInterfaceObject<IClassFactory> {
public:
    explicit TemplateClassFactory(CDocTemplate* tmpl) : SingleInterfaceObject(IID_IClassFactory), tmpl_(tmpl) {}

    // Aggregation is refused. The Release balances the reference the object was returned with, so
    // the caller keeps only the reference QueryInterface added.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IUnknown* object = CreateServerObject(tmpl_);
        if (!object) return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(riid, out);
        object->Release();
        return hr;
    }
    // Changes COM's count for the server process, which keeps the process running while a
    // container holds a lock.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            CoAddRefServerProcess();
        } else {
            CoReleaseServerProcess();
        }
        return S_OK;
    }

private:
    CDocTemplate* tmpl_;
};

// A null valueName writes the key's default value. The length counts the terminating null:
// "&Edit,0,2" has 9 characters and is written as 10 bytes.
bool SetClassKey(const CString& key, const char* value, const char* valueName = nullptr) {
    HKEY h = nullptr;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &h,
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG r = ::RegSetValueExA(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                    static_cast<DWORD>(lstrlenA(value) + 1));
    ::RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

// Deletes depth first, because the key itself is removed only after its subkeys have gone.
void DeleteClassTree(HKEY parent, const char* key) {
    HKEY h = nullptr;
    if (::RegOpenKeyExA(parent, key, 0, KEY_READ | KEY_WRITE, &h) != ERROR_SUCCESS) return;
    char sub[256];
    // Always the first subkey, which goes before the next look; a subkey that will not
    // go ends the walk rather than being found again for ever.
    while (::RegEnumKeyA(h, 0, sub, sizeof sub) == ERROR_SUCCESS) {
        DeleteClassTree(h, sub);
        HKEY still = nullptr;
        if (::RegOpenKeyExA(h, sub, 0, KEY_READ, &still) == ERROR_SUCCESS) {
            ::RegCloseKey(still);
            break;
        }
    }
    ::RegCloseKey(h);
    ::RegDeleteKeyA(parent, key);
}

}  // namespace

COleTemplateServer::COleTemplateServer() { Servers().push_back(this); }

// Revokes first, so COM stops handing out the factory before this server's reference to it is
// released.
COleTemplateServer::~COleTemplateServer() {
    RevokeAll();
    if (factory_) factory_->Release();
    auto& all = Servers();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (*it == this) {
            all.erase(it);
            break;
        }
    }
}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* tmpl, bool multiInstance) {
    m_classId = clsid;
    m_docTemplate = tmpl;
    m_multiInstance = multiInstance;
    // The factory is made only once, so it keeps the template from the first call even if
    // ConnectTemplate is called again.
    if (!factory_) factory_ = new TemplateClassFactory(tmpl);
}

bool COleTemplateServer::StartedForContainer() { return gStartedForContainer; }

bool COleTemplateServer::RegisterAll() {
    // True when already registered and false with no factory. With multiInstance, REGCLS_SINGLEUSE
    // lets COM use the factory for one object, so the next object starts another copy of the
    // program.
    if (!factory_ || cookie_) return cookie_ != 0;
    gStartedForContainer = true;
    const DWORD use = m_multiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
    return SUCCEEDED(::CoRegisterClassObject(m_classId, factory_, CLSCTX_LOCAL_SERVER, use, &cookie_));
}

void COleTemplateServer::RevokeAll() {
    if (!cookie_) return;
    ::CoRevokeClassObject(cookie_);
    cookie_ = 0;
}

CString COleTemplateServer::ClassKeyName() const {
    const CLSID& c = m_classId;
    CString text;
    // Each field is zero-padded to its width: a Data1 of 0x1234 becomes "00001234".
    text.Format("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(c.Data1),
                c.Data2, c.Data3, c.Data4[0], c.Data4[1], c.Data4[2], c.Data4[3], c.Data4[4], c.Data4[5],
                c.Data4[6], c.Data4[7]);
    return text;
}

bool COleTemplateServer::UpdateRegistry() {
    if (!m_docTemplate) return false;
    CString progId, typeName, shortName;
    // Only the file type id is required; the type name falls back to it and the short name to the
    // type name.
    if (!m_docTemplate->GetDocString(progId, CDocTemplate::regFileTypeId) || progId.IsEmpty()) return false;
    m_docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
    m_docTemplate->GetDocString(shortName, CDocTemplate::fileNewName);
    if (typeName.IsEmpty()) typeName = progId;
    if (shortName.IsEmpty()) shortName = typeName;
    char module[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(ModuleInstance(), module, sizeof module);
    // A result equal to the buffer size means the path was cut short, so nothing is written.
    if (n == 0 || n >= sizeof module) return false;
    CWinApp* app = CurrentApp();
    const CString appName = app && app->m_appName ? app->m_appName : typeName.c_str();
    char misc[16];
    std::snprintf(misc, sizeof misc, "%d", OLEMISC_RECOMPOSEONRESIZE);
    CString icon;
    icon.Format("%s,0", module);

    const CString cls = CString("CLSID\\") + ClassKeyName();
    // Each call comes before "&& ok", so every key is still tried after an earlier one fails; the
    // result is false if any one failed.
    bool ok = SetClassKey(progId, typeName);
    ok = SetClassKey(progId + "\\CLSID", ClassKeyName()) && ok;
    ok = SetClassKey(progId + "\\Insertable", "") && ok;
    ok = SetClassKey(cls, typeName) && ok;
    ok = SetClassKey(cls + "\\ProgID", progId) && ok;
    ok = SetClassKey(cls + "\\LocalServer32", module) && ok;
    ok = SetClassKey(cls + "\\InprocHandler32", "ole32.dll") && ok;
    ok = SetClassKey(cls + "\\Insertable", "") && ok;
    ok = SetClassKey(cls + "\\DefaultIcon", icon) && ok;
    ok = SetClassKey(cls + "\\MiscStatus", misc) && ok;
    // Verb number, menu text, menu flags and verb attributes.
    ok = SetClassKey(cls + "\\verb\\0", "&Edit,0,2") && ok;
    ok = SetClassKey(cls + "\\verb\\1", "&Open,0,2") && ok;
    // The pictures the object gives: format, aspect, medium, direction (get).
    char formats[2][32];
    std::snprintf(formats[0], sizeof formats[0], "%d,%d,%d,%d", CF_METAFILEPICT, DVASPECT_CONTENT, TYMED_MFPICT,
                  DATADIR_GET);
    std::snprintf(formats[1], sizeof formats[1], "%d,%d,%d,%d", CF_ENHMETAFILE, DVASPECT_CONTENT, TYMED_ENHMF,
                  DATADIR_GET);
    ok = SetClassKey(cls + "\\DataFormats\\GetSet\\0", formats[0]) && ok;
    ok = SetClassKey(cls + "\\DataFormats\\GetSet\\1", formats[1]) && ok;
    // User type 2 is the short name and user type 3 is the application name.
    ok = SetClassKey(cls + "\\AuxUserType\\2", shortName) && ok;
    ok = SetClassKey(cls + "\\AuxUserType\\3", appName) && ok;
    return ok;
}

// True whenever a template is connected. Only the CLSID and Insertable subkeys are deleted under
// the program's name, so that key and its default value stay.
bool COleTemplateServer::Unregister() {
    if (!m_docTemplate) return false;
    CString progId;
    const CString cls = CString("CLSID\\") + ClassKeyName();
    DeleteClassTree(HKEY_CLASSES_ROOT, cls);
    if (m_docTemplate->GetDocString(progId, CDocTemplate::regFileTypeId) && !progId.IsEmpty()) {
        DeleteClassTree(HKEY_CLASSES_ROOT, progId + "\\CLSID");
        DeleteClassTree(HKEY_CLASSES_ROOT, progId + "\\Insertable");
    }
    return true;
}

void COleTemplateServer::UnregisterAll() {
    for (COleTemplateServer* server : Servers()) server->Unregister();
}

// The first server connected to this template wins; a null template finds nothing.
const CLSID* ClassIdOfTemplate(const CDocTemplate* tmpl) {
    for (COleTemplateServer* server : Servers()) {
        if (tmpl && server->m_docTemplate == tmpl) return &server->m_classId;
    }
    return nullptr;
}
