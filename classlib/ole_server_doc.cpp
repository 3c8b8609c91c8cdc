/*
 * Serves the program's documents to OLE containers as embedded objects. A ServerObject carries the
 * COM interfaces a container calls and passes them on to its COleServerDoc. The document builds
 * the in-place frame and shared menu, or an open frame of its own, and its COleServerItem draws
 * the object into metafiles and copies it to the clipboard as a CopiedItem. Object and document
 * point at each other: the document lets go through DropServerObject, and the object's last
 * Release closes the document and may post WM_CLOSE to the main window. In-place activation comes
 * before user-interface activation, and DeactivateInPlace takes the user interface down first.
 */
#include "classlib/ole_server_doc.h"

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/archive.h"
#include "classlib/com_object.h"
#include "classlib/docmgr.h"
#include "classlib/doctempl.h"
#include "classlib/frame.h"
#include "classlib/gdi.h"
#include "classlib/ole_ipframe.h"
#include "classlib/ole_template_server.h"
#include "classlib/view.h"

namespace {

// Name of the stream inside the object's storage that holds the document's serialized data. Load,
// Save and CopyToClipboard all use it, so a change here stops Load from reading storages written
// under the other name.
constexpr wchar_t kContentsStream[] = L"Contents";

// One HIMETRIC size of the document's default when the item gives none.
constexpr SIZE kDefaultExtent = { 2540, 2540 };

// Whether a user works with the program: it was started by one, or a document of its
// own (not an embedding) is open.
bool UserHasControl() {
    // When COleTemplateServer reports that the program was not started for a container, a user
    // started it, so the answer is true at once; otherwise every document of every template is
    // checked.
    if (!COleTemplateServer::StartedForContainer()) return true;
    CWinApp* app = CurrentApp();
    CDocManager* manager = app ? app->m_docManager : nullptr;
    // With no document manager there are no user documents to find, so the program counts as the
    // containers' alone.
    if (!manager) return false;
    for (POSITION t = manager->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = manager->GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
            CDocument* doc = tmpl->GetNextDoc(d);
            // A document that is not a COleServerDoc, or one that is but is not embedded, counts
            // as the user's. Only embedded server documents keep the loop going.
            if (!doc->IsKindOf(RUNTIME_CLASS(COleServerDoc)) || !static_cast<COleServerDoc*>(doc)->IsEmbedded()) {
                return true;
            }
        }
    }
    // Either every open document is an embedding, or no document is open.
    return false;
}

// Clears an out medium before it is filled, so a caller that releases it after a failed call
// releases nothing. It frees nothing the medium held.
void FreeMedium(STGMEDIUM* medium) {
    medium->tymed = TYMED_NULL;
    medium->pUnkForRelease = nullptr;
}

// Copies a global block's bytes into a new moveable block. It returns nullptr for a zero-size or
// unlockable source, and when the new block can't be allocated or locked.
HGLOBAL CopyBlock(HGLOBAL from) {
    const SIZE_T size = ::GlobalSize(from);
    const void* source = size ? ::GlobalLock(from) : nullptr;
    if (!source) return nullptr;
    HGLOBAL to = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* target = to ? ::GlobalLock(to) : nullptr;
    // A block that was allocated but could not be locked is freed, so the caller gets nullptr and
    // nothing is left behind.
    if (target) {
        std::memcpy(target, source, size);
        ::GlobalUnlock(to);
    } else if (to) {
        ::GlobalFree(to);
        to = nullptr;
    }
    ::GlobalUnlock(from);
    return to;
}

// A metafile picture with its own copy of the records.
HGLOBAL CopyPicture(HGLOBAL from) {
    // CopyBlock copies only the METAFILEPICT header, whose hMF still names the source's records.
    // The records are copied next, so the two pictures can be freed apart.
    HGLOBAL to = CopyBlock(from);
    auto* picture = to ? static_cast<METAFILEPICT*>(::GlobalLock(to)) : nullptr;
    if (!picture) return to;
    picture->hMF = ::CopyMetaFileA(picture->hMF, nullptr);
    const bool copied = picture->hMF != nullptr;
    ::GlobalUnlock(to);
    // When CopyMetaFileA fails, the header block is freed and nullptr returned, so no picture with
    // a null hMF is handed out.
    if (copied) return to;
    ::GlobalFree(to);
    return nullptr;
}

// The item as it was when copied. The clipboard is flushed at once, so what it holds
// stays the same whatever the document does next, and outlives the program.
class CopiedItem final : public SingleInterfaceObject<IDataObject> {
public:
    // The base is given IID_IDataObject, the one interface this copy answers to.
    CopiedItem() : SingleInterfaceObject(IID_IDataObject) {}
    // Takes the medium; false (the medium released) when there is no room for it.
    bool Add(CLIPFORMAT format, STGMEDIUM medium) {
        // A zero format or an empty medium is refused. The medium is released here in every case,
        // so the caller never has to release what it passed.
        if (!format || medium.tymed == TYMED_NULL) {
            ::ReleaseStgMedium(&medium);
            return false;
        }
        // Each entry offers its format for DVASPECT_CONTENT on any device (ptd null, lindex -1),
        // and only on the medium it was added with. entries_ now owns the medium; the destructor
        // releases it.
        entries_.push_back(Entry{ FORMATETC{ format, nullptr, DVASPECT_CONTENT, -1, medium.tymed }, medium });
        return true;
    }


    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        // Cleared first, so a failed call leaves the caller nothing to release.
        FreeMedium(medium);
        const Entry* entry = Find(format);
        if (!entry) return DV_E_FORMATETC;
        const STGMEDIUM& kept = entry->medium;
        // A storage is shared, not copied. The reader gets the same IStorage with one more
        // reference, so releasing its medium drops only that reference.
        if (kept.tymed == TYMED_ISTORAGE) {
            medium->tymed = TYMED_ISTORAGE;
            medium->pstg = kept.pstg;
            medium->pstg->AddRef();
            return S_OK;
        }
        // Each reader gets its own copy of a handle and frees it.
        HANDLE made = nullptr;
        // For example, a reader asking for CF_METAFILEPICT on TYMED_MFPICT gets a new METAFILEPICT
        // block with its own records, so ReleaseStgMedium on its side leaves the kept picture
        // whole.
        switch (kept.tymed) {
            case TYMED_HGLOBAL: made = CopyBlock(kept.hGlobal); break;
            case TYMED_MFPICT: made = CopyPicture(kept.hMetaFilePict); break;
            case TYMED_ENHMF: made = ::CopyEnhMetaFileA(kept.hEnhMetaFile, nullptr); break;
            default: return DV_E_TYMED;
        }
        // Any failed copy is reported as out of memory.
        if (!made) return E_OUTOFMEMORY;
        medium->tymed = kept.tymed;
        // The union member that is set follows the kept medium's type, matching the tymed written
        // just above.
        if (kept.tymed == TYMED_HGLOBAL) medium->hGlobal = static_cast<HGLOBAL>(made);
        else if (kept.tymed == TYMED_MFPICT) medium->hMetaFilePict = static_cast<HMETAFILEPICT>(made);
        else medium->hEnhMetaFile = static_cast<HENHMETAFILE>(made);
        return S_OK;
    }
    // Works only for a kept storage and a storage the caller supplies: the kept one is copied into
    // it whole, with nothing excluded.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        const Entry* entry = Find(format);
        if (!entry || entry->medium.tymed != TYMED_ISTORAGE || medium->tymed != TYMED_ISTORAGE || !medium->pstg) {
            return DATA_E_FORMATETC;
        }
        return entry->medium.pstg->CopyTo(0, nullptr, nullptr, medium->pstg);
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        // Uses the same matching rules as GetData, so a true answer here means GetData can find
        // the entry.
        return Find(format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Only the get direction is enumerated, in the order Add took the entries; CopyToClipboard
        // adds Embed Source first.
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Entry& e : entries_) formats.push_back(e.format);
        return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
    }
    // The copy never changes after it is made, so there is nothing to advise about.
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };
    // Releases every kept medium, including the storage reference that Add took over.
    ~CopiedItem() {
        for (Entry& e : entries_) ::ReleaseStgMedium(&e.medium);
    }
    // Only the content aspect matches. The clipboard format must be equal and the asked mediums
    // must share a bit with the kept one. For example, asking for Object Descriptor on
    // TYMED_HGLOBAL|TYMED_ISTREAM finds the entry kept on TYMED_HGLOBAL. ptd and lindex are not
    // checked.
    const Entry* Find(const FORMATETC* format) const {
        if (format->dwAspect != DVASPECT_CONTENT) return nullptr;
        for (const Entry& e : entries_) {
            if (e.format.cfFormat == format->cfFormat && (format->tymed & e.format.tymed)) return &e;
        }
        return nullptr;
    }

    std::vector<Entry> entries_;
};

// What a container reads before it takes the copy: the class, its size and status, and
// the names to show for it.
HGLOBAL MakeObjectDescriptor(const CLSID& clsid, SIZE extent, const std::wstring& source) {
    // The result is not checked, so a class with no registered status gives 0.
    DWORD status = 0;
    ::OleRegGetMiscStatus(clsid, DVASPECT_CONTENT, &status);
    std::wstring type;
    LPOLESTR name = nullptr;
    // An unregistered class gives an empty type, which is written as a lone terminator.
    if (SUCCEEDED(::OleRegGetUserType(clsid, USERCLASSTYPE_FULL, &name)) && name) type = name;
    if (name) ::CoTaskMemFree(name);
    const size_t typeBytes = (type.size() + 1) * sizeof(wchar_t);
    const size_t sourceBytes = (source.size() + 1) * sizeof(wchar_t);
    // GMEM_ZEROINIT leaves the fields not set below at zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OBJECTDESCRIPTOR) + typeBytes + sourceBytes);
    auto* d = block ? static_cast<OBJECTDESCRIPTOR*>(::GlobalLock(block)) : nullptr;
    if (!d) {
        if (block) ::GlobalFree(block);
        return nullptr;
    }
    d->cbSize = static_cast<ULONG>(sizeof(OBJECTDESCRIPTOR) + typeBytes + sourceBytes);
    d->clsid = clsid;
    d->dwDrawAspect = DVASPECT_CONTENT;
    d->sizel.cx = extent.cx;
    d->sizel.cy = extent.cy;
    d->dwStatus = status;
    d->dwFullUserTypeName = sizeof(OBJECTDESCRIPTOR);
    d->dwSrcOfCopy = static_cast<DWORD>(sizeof(OBJECTDESCRIPTOR) + typeBytes);
    auto* text = reinterpret_cast<uint8_t*>(d);
    std::memcpy(text + d->dwFullUserTypeName, type.c_str(), typeBytes);
    std::memcpy(text + d->dwSrcOfCopy, source.c_str(), sourceBytes);
    ::GlobalUnlock(block);
    return block;
}

}  // namespace

// The OLE object of one embedded document: the interfaces a container calls, with one
// reference count. It keeps the program running while a container holds it.
class ServerObject final : public IOleObject,
                           public IPersistStorage,
                           public IDataObject,
                           public IOleInPlaceObject,
                           public IOleInPlaceActiveObject {
public:
    // Starts with one reference, which belongs to the caller of GetServerObject.
    // CoAddRefServerProcess counts this object against the process, and the CoReleaseServerProcess
    // in Destroy undoes it.
    ServerObject(COleServerDoc* doc, const CLSID& clsid) : doc_(doc), clsid_(clsid) { ::CoAddRefServerProcess(); }

    // After this, each method that needs the document returns early or reports E_UNEXPECTED, and
    // Destroy leaves the document alone.
    void Detach() { doc_ = nullptr; }

    // Tells the container's sinks of a change of the picture.
    void SendDataChange() {
        // Only sinks registered through DAdvise are told; until the first DAdvise there is no
        // holder and nothing is sent.
        if (dataAdvise_) dataAdvise_->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
    }
    void SendSave() {
        if (oleAdvise_) oleAdvise_->SendOnSave();
    }
    void SendClose() {
        if (oleAdvise_) oleAdvise_->SendOnClose();
    }

    // ---- IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IUnknown comes back as the IOleObject pointer, the same pointer GetServerObject returns,
        // so the object keeps one identity. IOleWindow comes through IOleInPlaceObject.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject)) {
            *out = static_cast<IOleObject*>(this);
        } else if (IsEqualIID(riid, IID_IPersistStorage) || IsEqualIID(riid, IID_IPersist)) {
            *out = static_cast<IPersistStorage*>(this);
        } else if (IsEqualIID(riid, IID_IDataObject)) {
            *out = static_cast<IDataObject*>(this);
        } else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow)) {
            *out = static_cast<IOleInPlaceObject*>(this);
        } else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) {
            *out = static_cast<IOleInPlaceActiveObject*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Destroy deletes the object at zero, so the count is copied into left before that and
        // returned after.
        const ULONG left = --refs_;
        if (left == 0) Destroy();
        return left;
    }

    // ---- IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
        if (!doc_) return E_UNEXPECTED;
        // The new site is AddRef'd before the old one is released, so setting the same site again
        // never drops it to zero in between.
        if (site) site->AddRef();
        if (doc_->m_clientSite) doc_->m_clientSite->Release();
        doc_->m_clientSite = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = doc_ ? doc_->m_clientSite : nullptr;
        if (*site) (*site)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override {
        if (!doc_) return S_OK;
        // Only OLECLOSE_SAVEIFDIRTY saves, and only when the document is modified; the other
        // options close without saving. The save goes through the site's SaveObject, and its
        // failure cancels the close.
        const bool save = saveOption == OLECLOSE_SAVEIFDIRTY && doc_->IsModified();
        if (save && doc_->m_clientSite && FAILED(doc_->m_clientSite->SaveObject())) return OLE_E_PROMPTSAVECANCELLED;
        doc_->HideOpen();
        // Sinks are told before the disconnect, while they can still be reached.
        SendClose();
        // Clients drop their references after this; the document goes with the last one.
        ::CoDisconnectObject(static_cast<IOleObject*>(this), 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) override {
        if (!doc_) return E_UNEXPECTED;
        // A null site falls back to the one SetClientSite stored.
        if (!site) site = doc_->m_clientSite;
        switch (verb) {
            case OLEIVERB_HIDE:
                // Hiding ends in-place activation first, then clears the open-frame state.
                if (doc_->IsInPlaceActive()) doc_->DeactivateInPlace();
                doc_->HideOpen();
                return S_OK;
            case OLEIVERB_OPEN:
            case 1:  // the registry's second verb, "Open"
                if (doc_->IsInPlaceActive()) doc_->DeactivateInPlace();
                return doc_->ShowOpen() ? S_OK : E_FAIL;
            case OLEIVERB_PRIMARY:
            case OLEIVERB_SHOW:
            case OLEIVERB_INPLACEACTIVATE:
            case OLEIVERB_UIACTIVATE:
                // In place where the container allows it, else in a frame of its own.
                if (!doc_->m_openInFrame && doc_->ActivateInPlace(site, verb != OLEIVERB_INPLACEACTIVATE)) return S_OK;
                // Reached when in-place activation was skipped or refused. For example,
                // OLEIVERB_PRIMARY with a container that refuses in place opens a frame.
                // OLEIVERB_INPLACEACTIVATE refused with no open frame returns
                // OLEOBJ_S_CANNOT_DOVERB_NOW, a success code meaning nothing was done.
                if (verb == OLEIVERB_INPLACEACTIVATE || verb == OLEIVERB_UIACTIVATE) {
                    if (doc_->m_openInFrame) return doc_->ShowOpen() ? S_OK : E_FAIL;
                    return OLEOBJ_S_CANNOT_DOVERB_NOW;
                }
                return doc_->ShowOpen() ? S_OK : E_FAIL;
            default:
                // Any other verb number, including 2 and up and the other negative verbs, is
                // refused as invalid.
                return OLEOBJ_S_INVALIDVERB;
        }
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** out) override { return ::OleRegEnumVerbs(clsid_, out); }
    // Both report success without doing any work.
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* out) override {
        if (!out) return E_POINTER;
        *out = clsid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* out) override {
        return ::OleRegGetUserType(clsid_, form, out);
    }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override {
        if (!size) return E_POINTER;
        COleServerItem* item = doc_ ? doc_->GetEmbeddedItem() : nullptr;
        const SIZE s{ size->cx, size->cy };
        // Only positive sizes reach the item. The base OnSetExtent returns false, so an item that
        // does not override it makes this E_FAIL.
        return item && s.cx > 0 && s.cy > 0 && item->OnSetExtent(aspect, s) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override {
        if (!size) return E_POINTER;
        COleServerItem* item = doc_ ? doc_->GetEmbeddedItem() : nullptr;
        SIZE s{};
        if (!item || !item->OnGetExtent(aspect, s)) return E_FAIL;
        size->cx = s.cx;
        size->cy = s.cy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* cookie) override {
        // The advise holder is made on the first Advise and kept until Destroy releases it.
        if (!oleAdvise_ && FAILED(::CreateOleAdviseHolder(&oleAdvise_))) return E_OUTOFMEMORY;
        return oleAdvise_->Advise(sink, cookie);
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        return oleAdvise_ ? oleAdvise_->Unadvise(cookie) : OLE_E_NOCONNECTION;
    }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return oleAdvise_ ? oleAdvise_->EnumAdvise(out) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override {
        return ::OleRegGetMiscStatus(clsid_, aspect, status);
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // ---- IPersistStorage
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* out) override { return GetUserClassID(out); }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return doc_ && doc_->IsModified() ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE InitNew(IStorage*) override {
        if (!doc_) return E_UNEXPECTED;
        // The storage is not kept; the document holds the content until Save writes it.
        return doc_->OnNewDocument() ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override {
        if (!doc_ || !storage) return E_UNEXPECTED;
        IStream* stream = nullptr;
        // The document's data is expected in the Contents stream; a storage without it fails with
        // OpenStream's error and the document is left untouched.
        HRESULT hr = storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
        if (FAILED(hr)) return hr;
        CArchive ar(stream, CArchive::load);
        // The old contents are deleted before Serialize, so loading replaces them instead of
        // adding to them.
        doc_->DeleteContents();
        doc_->Serialize(ar);
        stream->Release();
        if (ar.Failed()) return STG_E_READFAULT;
        // Only a successful load clears the modified flag, since the document now matches the
        // storage.
        doc_->SetModifiedFlag(false);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL) override {
        if (!doc_ || !storage) return E_UNEXPECTED;
        IStream* stream = nullptr;
        // STGM_CREATE replaces any Contents stream already there.
        HRESULT hr = storage->CreateStream(kContentsStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                           &stream);
        if (FAILED(hr)) return hr;
        CArchive ar(stream, CArchive::store);
        doc_->Serialize(ar);
        stream->Release();
        if (ar.Failed()) return STG_E_WRITEFAULT;
        ::WriteClassStg(storage, clsid_);
        // The modified flag is not cleared here; OnUpdateDocument clears it once the container's
        // SaveObject succeeds.
        SendSave();
        return S_OK;
    }
    // The object keeps no storage pointer between calls, so there is nothing to let go of.
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override { return S_OK; }

    // ---- IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        FreeMedium(medium);
        const HRESULT ok = QueryGetData(format);
        if (ok != S_OK) return ok;
        COleServerItem* item = doc_ ? doc_->GetEmbeddedItem() : nullptr;
        if (!item) return E_UNEXPECTED;
        // A fresh picture is drawn on each call and the caller owns it. With no format named, only
        // a tymed of exactly TYMED_ENHMF gives an enhanced metafile. For example, {0,
        // TYMED_ENHMF|TYMED_MFPICT} gets a metafile picture, because the tymed is compared with
        // ==.
        const bool anyPicture = format->cfFormat == 0;
        if (format->cfFormat == CF_ENHMETAFILE || (anyPicture && format->tymed == TYMED_ENHMF)) {
            HENHMETAFILE picture = item->MakeEnhancedMetafile();
            if (!picture) return E_OUTOFMEMORY;
            medium->tymed = TYMED_ENHMF;
            medium->hEnhMetaFile = picture;
            return S_OK;
        }
        HMETAFILEPICT picture = item->MakeMetafilePicture();
        if (!picture) return E_OUTOFMEMORY;
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = picture;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DATA_E_FORMATETC; }
    // Accepts the two picture formats on their own mediums, or no format at all; GetData relies on
    // it to turn everything else away.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (format->cfFormat == CF_ENHMETAFILE && (format->tymed & TYMED_ENHMF)) return S_OK;
        if (format->cfFormat == CF_METAFILEPICT && (format->tymed & TYMED_MFPICT)) return S_OK;
        // No format named: the container takes whatever draws the object best.
        // (some caches name no medium either).
        if (format->cfFormat == 0 && (format->tymed == TYMED_NULL || (format->tymed & (TYMED_ENHMF | TYMED_MFPICT))))
            return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The formats are the ones the class registered.
        return ::OleRegEnumFormatEtc(clsid_, direction, out);
    }
    // The holder calls the sinks with this object as the source whenever SendDataChange runs.
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) override {
        if (!dataAdvise_ && FAILED(::CreateDataAdviseHolder(&dataAdvise_))) return E_OUTOFMEMORY;
        return dataAdvise_->Advise(static_cast<IDataObject*>(this), format, flags, sink, cookie);
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD cookie) override {
        return dataAdvise_ ? dataAdvise_->Unadvise(cookie) : OLE_E_NOCONNECTION;
    }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return dataAdvise_ ? dataAdvise_->EnumAdvise(out) : OLE_E_ADVISENOTSUPPORTED;
    }

    // ---- IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
        if (!out) return E_POINTER;
        *out = doc_ && doc_->m_inPlaceFrame ? doc_->m_inPlaceFrame->m_handle : nullptr;
        return *out ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
        if (doc_) doc_->DeactivateInPlace();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override {
        if (doc_) doc_->DeactivateUserInterface();
        return S_OK;
    }
    // A null clip is taken as equal to the position. The frame moves first, then OnSetItemRects
    // records the position in m_itemPosition, which RequestPositionChange compares afterwards.
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override {
        if (!doc_ || !position) return E_INVALIDARG;
        if (doc_->m_inPlaceFrame) doc_->m_inPlaceFrame->RepositionFrame(*position, clip ? *clip : *position);
        doc_->OnSetItemRects(position, clip);
        return S_OK;
    }
    // The object keeps no undo state, so it can never be reactivated to undo.
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }
    // A server in its own process translates its keys in its own message loop.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

private:
    // Private: only Destroy, after the last Release, deletes the object.
    ~ServerObject() = default;

    void Destroy() {
        if (oleAdvise_) oleAdvise_->Release();
        if (dataAdvise_) dataAdvise_->Release();
        // Both links are cut before OnCloseDocument runs, so the DropServerObject inside it finds
        // object_ null and does not signal or disconnect an object already being torn down.
        COleServerDoc* doc = doc_;
        doc_ = nullptr;
        if (doc) {
            doc->object_ = nullptr;
            // The container let go of the object: the document goes with it.
            doc->OnCloseDocument();
        }
        // CoReleaseServerProcess returns how many objects the process still counts; zero means
        // this was the last one.
        const ULONG serving = ::CoReleaseServerProcess();
        CWinApp* app = CurrentApp();
        // Started for containers alone, the program ends with its last object.
        if (serving == 0 && app && app->m_mainWindow && app->m_mainWindow->m_handle && !UserHasControl()) {
            // WM_CLOSE is posted, not sent, so the main window closes after Destroy has finished
            // and deleted the object.
            app->m_mainWindow->PostMessage(WM_CLOSE);
        }
        delete this;
    }

    // Starts at one for the reference handed out by GetServerObject.
    ULONG refs_ = 1;
    // Null after Detach or Destroy; every method checks it before use.
    COleServerDoc* doc_;
    CLSID clsid_;
    IOleAdviseHolder* oleAdvise_ = nullptr;
    IDataAdviseHolder* dataAdvise_ = nullptr;
};

// ---- The document

IMPLEMENT_DYNAMIC(COleServerDoc, CDocument)

BEGIN_MESSAGE_MAP(COleServerDoc, CDocument)
    ON_COMMAND(CMD_FILE_UPDATE, OnUpdateDocument)
    ON_COMMAND(CMD_FILE_SAVE_COPY_AS, OnFileSaveCopyAs)
END_MESSAGE_MAP()

COleServerDoc::COleServerDoc() = default;

COleServerDoc::~COleServerDoc() {
    // The object is let go before the site, and the item is deleted only when it asked to be.
    DropServerObject();
    if (m_clientSite) m_clientSite->Release();
    m_clientSite = nullptr;
    if (item_ && item_->m_autoDelete) delete item_;
    item_ = nullptr;
}

// The object is detached first, so calls that arrive during SendClose or the disconnect find no
// document. The object then lives only as long as its remaining references, and its Destroy leaves
// the document alone.
void COleServerDoc::DropServerObject() {
    if (!object_) return;
    ServerObject* object = object_;
    object_ = nullptr;
    object->Detach();
    object->SendClose();
    ::CoDisconnectObject(static_cast<IOleObject*>(object), 0);
}

COleServerItem* COleServerDoc::GetEmbeddedItem() {
    // The item is made on first use through OnGetEmbeddedItem and kept; a nullptr result is
    // retried on the next call.
    if (!item_) item_ = OnGetEmbeddedItem();
    return item_;
}

// The base marks the archive failed with -1, so Load, Save and the clipboard copy fail until a
// document class overrides Serialize.
void COleServerDoc::Serialize(CArchive& ar) { ar.Fail(-1); }

void COleServerDoc::OnSetItemRects(const RECT* position, const RECT*) {
    // The base records the position only; the clip is ignored.
    if (position) m_itemPosition = *position;
}

// The zoom is the container's rectangle over the item's own size in screen pixels. For example, an
// extent of 2540x2540 HIMETRIC (one inch) at 96 dpi gives a denominator of 96x96, and an item
// position 192 wide and 144 high gives 192x144, so the result is true. Outside in-place
// activation, or with an empty extent or position, the zoom is 1:1 and the result false.
bool COleServerDoc::GetZoomFactor(SIZE* numerator, SIZE* denominator) const {
    SIZE num{ 1, 1 }, den{ 1, 1 };
    // In place, the object fills the container's rectangle: the zoom is that rectangle
    // over the item's own size in pixels.
    COleServerItem* item = const_cast<COleServerDoc*>(this)->GetEmbeddedItem();
    SIZE extent{};
    const bool zoomed = m_inPlaceFrame && item && item->OnGetExtent(DVASPECT_CONTENT, extent) && extent.cx > 0 &&
                        extent.cy > 0 && m_itemPosition.right > m_itemPosition.left &&
                        m_itemPosition.bottom > m_itemPosition.top;
    if (zoomed) {
        HDC screen = ::GetDC(nullptr);
        den.cx = MulDiv(extent.cx, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
        den.cy = MulDiv(extent.cy, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
        ::ReleaseDC(nullptr, screen);
        num.cx = m_itemPosition.right - m_itemPosition.left;
        num.cy = m_itemPosition.bottom - m_itemPosition.top;
        // A device reporting no pixels per inch gives a zero denominator; the zoom then falls back
        // to 1:1 so callers never divide by zero.
        if (den.cx <= 0 || den.cy <= 0) num = den = SIZE{ 1, 1 };
    }
    if (numerator) *numerator = num;
    if (denominator) *denominator = den;
    return num.cx != den.cx || num.cy != den.cy;
}

// Turns a rectangle the user dragged into a new extent and asks the container for it. For example,
// a 192-pixel width shown at zoom 192/96 on a 96 dpi screen becomes MulDiv(192,96,192) = 96
// pixels, then MulDiv(96,2540,96) = 2540 HIMETRIC.
bool COleServerDoc::RequestPositionChange(const RECT& position) {
    COleServerItem* item = GetEmbeddedItem();
    const int width = position.right - position.left, height = position.bottom - position.top;
    if (!m_inPlaceFrame || !inPlaceSite_ || !item || width <= 0 || height <= 0) return false;
    SIZE oldExtent{};
    if (!item->OnGetExtent(DVASPECT_CONTENT, oldExtent)) return false;
    SIZE num{}, den{};
    GetZoomFactor(&num, &den);
    HDC screen = ::GetDC(nullptr);
    const int perInchX = ::GetDeviceCaps(screen, LOGPIXELSX), perInchY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    if (perInchX <= 0 || perInchY <= 0 || num.cx <= 0 || num.cy <= 0) return false;
    // The container's pixels back to the item's own at the zoom it is shown with.
    const SIZE extent{ MulDiv(MulDiv(width, den.cx, num.cx), 2540, perInchX),
                       MulDiv(MulDiv(height, den.cy, num.cy), 2540, perInchY) };
    // The extent is set before asking, so that the item already has its new size if the container
    // accepts.
    if (!item->OnSetExtent(DVASPECT_CONTENT, extent)) return false;
    // The container moves the object (SetObjectRects) while it answers, or keeps it.
    inPlaceSite_->OnPosRectChange(&position);
    // The container's answer may have ended in-place activation, which clears m_inPlaceFrame.
    if (!m_inPlaceFrame) return false;
    // A container that accepted has called SetObjectRects with this rectangle; any other position
    // means it refused or changed it, so the old extent comes back.
    if (!::EqualRect(&m_itemPosition, &position)) {
        item->OnSetExtent(DVASPECT_CONTENT, oldExtent);
        return false;
    }
    m_inPlaceFrame->RepositionFrame(m_itemPosition, m_itemPosition);
    NotifyChanged();
    return true;
}

// The first call makes the object and hands over its starting reference; later calls add one. The
// pointer is the IOleObject one, the same as QueryInterface gives for IUnknown. It returns nullptr
// when the template has no class id.
IUnknown* COleServerDoc::GetServerObject() {
    if (!object_) {
        const CLSID* clsid = ClassIdOfTemplate(GetDocTemplate());
        if (!clsid) return nullptr;
        object_ = new ServerObject(this, *clsid);
        return static_cast<IOleObject*>(object_);
    }
    object_->AddRef();
    return static_cast<IOleObject*>(object_);
}

void COleServerDoc::NotifyChanged() {
    if (object_) object_->SendDataChange();
}

// Sinks are told first, then the site is asked to save, which calls back into Save; with no site
// the result is false.
bool COleServerDoc::UpdateContainer() {
    NotifyChanged();
    if (!m_clientSite) return false;
    return SUCCEEDED(m_clientSite->SaveObject());
}

void COleServerDoc::OnUpdateDocument() {
    if (!UpdateContainer()) {
        ShowAppMessage(IDS_LIB_UPDATE_FAILED);
        return;
    }
    // The flag is cleared only after the container has saved the object.
    SetModifiedFlag(false);
}

void COleServerDoc::OnFileSaveCopyAs() { DoSave(nullptr, false); }

bool COleServerDoc::ShowOpen() {
    CWinApp* app = CurrentApp();
    CDocTemplate* tmpl = GetDocTemplate();
    if (!tmpl) return false;
    POSITION pos = GetFirstViewPosition();
    // A frame with its view is made only when the document has no view yet; a new frame is shown
    // through InitialUpdateFrame.
    if (!pos) {
        CFrameWnd* frame = tmpl->CreateNewFrame(this, nullptr);
        if (!frame) return false;
        tmpl->InitialUpdateFrame(frame, this, true);
    }
    // Set before anything else can fail, so later DoVerb calls skip in-place activation and show
    // this frame.
    m_openInFrame = true;
    if (app && app->m_mainWindow && !app->m_mainWindow->IsWindowVisible()) app->m_mainWindow->ShowWindow(SW_SHOW);
    // With views already present, the first view's frame is brought forward; when a frame was just
    // made, pos is null and this step is skipped.
    if (CView* view = pos ? GetNextView(pos) : nullptr) {
        if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame(SW_SHOW);
    }
    if (m_clientSite) {
        // The container is told to show the object and that it is now open in a window of its own.
        m_clientSite->ShowObject();
        m_clientSite->OnShowWindow(TRUE);
    }
    return true;
}

void COleServerDoc::HideOpen() {
    // Only the flag and the site's notice change; no frame is hidden or destroyed here.
    if (!m_openInFrame) return;
    m_openInFrame = false;
    if (m_clientSite) m_clientSite->OnShowWindow(FALSE);
}

// Hook called with true once in-place activation has succeeded and with false before the in-place
// frame is destroyed; the base does nothing.
void COleServerDoc::OnInPlaceActivation(bool) {}

bool COleServerDoc::ActivateInPlace(IOleClientSite* site, bool uiActivate) {
    // Already active in place: only the user interface may still need to come up.
    if (m_inPlaceFrame) return !uiActivate || ActivateUserInterface();
    CDocTemplate* tmpl = GetDocTemplate();
    if (!site || !tmpl || !tmpl->m_inPlaceFrameClass) return false;
    IOleInPlaceSite* ips = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&ips))) || !ips) return false;
    // Only S_OK allows activation; S_FALSE or an error refuses it.
    if (ips->CanInPlaceActivate() != S_OK) {
        ips->Release();
        return false;
    }
    // From here on, every failure calls OnInPlaceDeactivate to balance this call.
    ips->OnInPlaceActivate();
    HWND container = nullptr;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* docWindow = nullptr;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    COleIPFrameWnd* made = nullptr;
    if (SUCCEEDED(ips->GetWindow(&container)) && container &&
        SUCCEEDED(ips->GetWindowContext(&frame, &docWindow, &position, &clip, &info)) && frame) {
        CObject* object = tmpl->m_inPlaceFrameClass->CreateObject();
        // A class that is not a COleIPFrameWnd is deleted and counts as failure.
        if (object && object->IsKindOf(RUNTIME_CLASS(COleIPFrameWnd))) {
            made = static_cast<COleIPFrameWnd*>(object);
        } else {
            delete object;
        }
    }
    if (made) {
        // Ownership of the container's frame and document interfaces moves to the new frame; the
        // locals are nulled so the releases below skip them.
        made->m_containerFrame = frame;
        made->m_containerDocument = docWindow;
        frame = nullptr;
        docWindow = nullptr;
        made->m_containerFrame->GetWindow(&made->m_containerFrameWindow);
        m_itemPosition = position;
        // Both are set before CreateInPlace, so they hold the new values while it runs;
        // m_inPlaceFrame is reset if it fails.
        m_inPlaceFrame = made;
        if (!made->CreateInPlace(this, tmpl->GetViewClass(), container, position)) {
            // The frame has deleted itself: a failed Create ends in PostNcDestroy, whether
            // its window was refused on the way or never came.
            m_inPlaceFrame = nullptr;
            made = nullptr;
        }
    }
    // These run only when no frame took the interfaces over.
    if (frame) frame->Release();
    if (docWindow) docWindow->Release();
    if (!made) {
        ips->OnInPlaceDeactivate();
        ips->Release();
        return false;
    }
    // The site's reference is kept here and released in DeactivateInPlace.
    inPlaceSite_ = ips;
    OnInPlaceActivation(true);
    if (uiActivate) ActivateUserInterface();
    return true;
}

bool COleServerDoc::ActivateUserInterface() {
    // Calling again while the user interface is up does nothing.
    if (uiActive_) return true;
    COleIPFrameWnd* frame = m_inPlaceFrame;
    if (!frame || !inPlaceSite_ || !frame->m_containerFrame) return false;
    inPlaceSite_->OnUIActivate();
    uiActive_ = true;
    // No document window is passed, even when the container gave one.
    frame->OnCreateControlBars(frame->m_containerFrameWindow, nullptr);
    // The shared menu: the container's groups, then this program's pop-ups as the
    // object's edit group.
    HMENU shared = ::CreateMenu();
    if (shared) {
        OLEMENUGROUPWIDTHS widths{};
        // InsertMenus fills the container's groups, widths 0, 2 and 4. For example, File 1,
        // Container 2 and Window 1 give {1,0,2,0,1,0}; three pop-ups of the program go at
        // positions 1 to 3, and width[1] becomes 3, so the descriptor knows positions 1 to 3
        // belong to the object.
        frame->m_containerFrame->InsertMenus(shared, &widths);
        ownMenuCount_ = 0;
        if (HMENU own = frame->BuildInPlaceMenu()) {
            const int count = ::GetMenuItemCount(own);
            const int at = static_cast<int>(widths.width[0]);
            for (int i = 0; i < count; ++i) {
                // A title longer than 127 characters is cut short.
                char text[128] = "";
                ::GetMenuStringA(own, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                HMENU popup = ::GetSubMenu(own, i);
                // Items with no pop-up are skipped and not counted, so ownMenuCount_ matches what
                // was inserted.
                if (!popup) continue;
                ::InsertMenuA(shared, static_cast<UINT>(at + ownMenuCount_), MF_BYPOSITION | MF_POPUP,
                              reinterpret_cast<UINT_PTR>(popup), text);
                ++ownMenuCount_;
            }
        }
        widths.width[1] = ownMenuCount_;
        frame->m_menuWidths = widths;
        frame->m_combinedMenu = shared;
        frame->m_menuDescriptor = ::OleCreateMenuDescriptor(shared, &widths);
        frame->m_containerFrame->SetMenu(shared, frame->m_menuDescriptor, frame->m_handle);
    }
    // The object's in-place active interface goes to the container's frame and document window, or
    // null when the object is gone.
    IOleInPlaceActiveObject* active = object_ ? static_cast<IOleInPlaceActiveObject*>(object_) : nullptr;
    CString title = GetTitle();
    std::wstring name(title.c_str(), title.c_str() + title.GetLength());
    frame->m_containerFrame->SetActiveObject(active, name.c_str());
    if (frame->m_containerDocument) frame->m_containerDocument->SetActiveObject(active, name.c_str());
    return true;
}

void COleServerDoc::DeactivateUserInterface() {
    // Runs once per activation; uiActive_ guards repeated calls.
    if (!uiActive_) return;
    uiActive_ = false;
    COleIPFrameWnd* frame = m_inPlaceFrame;
    if (frame && frame->m_containerFrame) {
        frame->m_containerFrame->SetActiveObject(nullptr, nullptr);
        if (frame->m_containerDocument) frame->m_containerDocument->SetActiveObject(nullptr, nullptr);
        if (frame->m_combinedMenu) {
            // The shared menu is taken off the container's frame before it is taken apart.
            frame->m_containerFrame->SetMenu(nullptr, nullptr, frame->m_handle);
            // The pop-ups stay the program's: out of the shared menu before it goes.
            const int at = static_cast<int>(frame->m_menuWidths.width[0]);
            // Each removal at position at shifts the next pop-up into that position. For example,
            // at 1 with three pop-ups, position 1 is removed three times. RemoveMenu does not
            // destroy submenus, so the pop-ups survive in the program's own menu.
            for (int i = 0; i < ownMenuCount_; ++i) ::RemoveMenu(frame->m_combinedMenu, static_cast<UINT>(at), MF_BYPOSITION);
            // The container then takes its own groups out before the emptied menu is destroyed.
            frame->m_containerFrame->RemoveMenus(frame->m_combinedMenu);
            ::DestroyMenu(frame->m_combinedMenu);
            frame->m_combinedMenu = nullptr;
        }
        if (frame->m_menuDescriptor) ::OleDestroyMenuDescriptor(frame->m_menuDescriptor);
        frame->m_menuDescriptor = nullptr;
        ownMenuCount_ = 0;
        // A null border space tells the container the object needs no room for tools any longer.
        frame->m_containerFrame->SetBorderSpace(nullptr);
    }
    // FALSE tells the site there is no undo state to keep.
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(FALSE);
}

void COleServerDoc::DeactivateInPlace() {
    if (!m_inPlaceFrame) return;
    DeactivateUserInterface();
    OnInPlaceActivation(false);
    COleIPFrameWnd* frame = m_inPlaceFrame;
    // The pointer is cleared before the window goes, so anything that runs while the window is
    // destroyed sees no in-place frame.
    m_inPlaceFrame = nullptr;
    // The view goes with the frame; the document stays with its container.
    const bool autoDelete = m_autoDelete;
    m_autoDelete = false;
    frame->DestroyWindow();
    m_autoDelete = autoDelete;
    if (inPlaceSite_) {
        inPlaceSite_->OnInPlaceDeactivate();
        inPlaceSite_->Release();
        inPlaceSite_ = nullptr;
    }
    // The sinks are told after deactivation so the container can redraw its cached picture.
    NotifyChanged();
}

void COleServerDoc::OnCloseDocument() {
    // The order is in-place frame, open-frame state, server object, then the base close. When
    // Destroy is the caller, object_ is already null and DropServerObject does nothing.
    DeactivateInPlace();
    HideOpen();
    DropServerObject();
    CDocument::OnCloseDocument();
}

HMENU COleServerDoc::GetDefaultMenu() {
    CDocTemplate* tmpl = GetDocTemplate();
    // The embedding menu applies only to embedded documents; a document the user opened gets
    // nullptr.
    return m_embedded && tmpl ? tmpl->m_embeddingMenu : nullptr;
}

HACCEL COleServerDoc::GetDefaultAccelerator() {
    CDocTemplate* tmpl = GetDocTemplate();
    return m_embedded && tmpl ? tmpl->m_embeddingAccelerators : nullptr;
}

// Makes a new embedded document and its server object for a container. A document that is not a
// COleServerDoc, or one whose template has no class id, is removed and deleted. The IUnknown
// returned carries one reference.
IUnknown* CreateServerObject(CDocTemplate* tmpl) {
    if (!tmpl) return nullptr;
    CDocument* doc = tmpl->CreateNewDocument();
    if (!doc) return nullptr;
    if (!doc->IsKindOf(RUNTIME_CLASS(COleServerDoc))) {
        tmpl->RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    auto* server = static_cast<COleServerDoc*>(doc);
    // Marked embedded before the title and the object are made, so both see it as an embedding.
    server->m_embedded = true;
    tmpl->SetDefaultTitle(doc);
    IUnknown* object = server->GetServerObject();
    if (!object) {
        tmpl->RemoveDocument(doc);
        delete doc;
    }
    return object;
}

// ---- The item

IMPLEMENT_DYNAMIC(COleServerItem, CCmdTarget)

COleServerItem::COleServerItem(COleServerDoc* doc, bool autoDelete) : m_autoDelete(autoDelete), doc_(doc) {}

COleServerItem::~COleServerItem() = default;

void COleServerItem::Serialize(CArchive& ar) {
    // Only the document's embedded item writes the document's data; any other item fails the
    // archive.
    if (doc_ && doc_->GetEmbeddedItem() == this) {
        doc_->Serialize(ar);
    } else {
        ar.Fail(-1);
    }
}

bool COleServerItem::OnGetExtent(DWORD aspect, SIZE& size) {
    if (aspect != DVASPECT_CONTENT) return false;
    // The base reports 2540x2540 HIMETRIC, one inch square, and only for the content aspect.
    size = kDefaultExtent;
    return true;
}

bool COleServerItem::CopyToClipboard(bool) {
    // A link names the object's file by a moniker; an embedding has no file of its own and
    // no moniker, so the copy is offered embedded only, whatever the caller asked.
    const CLSID* clsid = doc_ ? ClassIdOfTemplate(doc_->GetDocTemplate()) : nullptr;
    if (!clsid) return false;

    // The native data in a storage of its own, as a container keeps an embedded object.
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    // TRUE lets the lock bytes free their memory on the final release; the storage holds its own
    // reference, so releasing bytes below leaves the memory alive.
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes))) return false;
    HRESULT hr = ::StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                &storage);
    bytes->Release();
    if (FAILED(hr)) return false;
    IStream* contents = nullptr;
    hr = ::WriteClassStg(storage, *clsid);
    if (SUCCEEDED(hr)) {
        hr = storage->CreateStream(kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                   &contents);
    }
    if (SUCCEEDED(hr)) {
        CArchive ar(contents, CArchive::store);
        Serialize(ar);
        contents->Release();
        if (ar.Failed()) hr = STG_E_WRITEFAULT;
    }
    // Committed so the storage is complete before anyone else reads it.
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
    if (FAILED(hr)) {
        // The storage is released only on failure; otherwise its reference passes to the
        // CopiedItem through Add.
        storage->Release();
        return false;
    }

    SIZE extent{};
    if (!OnGetExtent(DVASPECT_CONTENT, extent)) extent = kDefaultExtent;
    CString title = doc_->GetTitle();
    const std::wstring source(title.c_str(), title.c_str() + title.GetLength());

    auto* copy = new CopiedItem;
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = storage;
    // Embed Source and Object Descriptor are the registered OLE formats a container looks for to
    // embed a copy.
    bool complete = copy->Add(static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Embed Source")), medium);
    // Each medium is reset, so a failed render leaves TYMED_NULL and Add refuses it. Add is called
    // before the && complete, so it still runs for every format after an earlier failure and each
    // medium is released.
    medium = STGMEDIUM{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = MakeObjectDescriptor(*clsid, extent, source);
    if (!medium.hGlobal) medium.tymed = TYMED_NULL;
    complete = copy->Add(static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Object Descriptor")), medium) && complete;
    medium = STGMEDIUM{};
    medium.tymed = TYMED_MFPICT;
    medium.hMetaFilePict = MakeMetafilePicture();
    if (!medium.hMetaFilePict) medium.tymed = TYMED_NULL;
    complete = copy->Add(CF_METAFILEPICT, medium) && complete;
    medium = STGMEDIUM{};
    medium.tymed = TYMED_ENHMF;
    medium.hEnhMetaFile = MakeEnhancedMetafile();
    if (!medium.hEnhMetaFile) medium.tymed = TYMED_NULL;
    complete = copy->Add(CF_ENHMETAFILE, medium) && complete;

    // Half a copy (memory ran short on the way) is not put on the clipboard.
    hr = complete ? ::OleSetClipboard(copy) : E_OUTOFMEMORY;
    // The flush turns the clipboard's hold on the copy into data of its own, which lasts after the
    // program ends.
    if (SUCCEEDED(hr)) hr = ::OleFlushClipboard();
    // Drops the reference made by new; the clipboard took its own while it needed one.
    copy->Release();
    return SUCCEEDED(hr);
}

// The base refuses every new extent, so SetExtent and RequestPositionChange fail until an item
// overrides it.
bool COleServerItem::OnSetExtent(DWORD, const SIZE&) { return false; }

HENHMETAFILE COleServerItem::MakeEnhancedMetafile() {
    SIZE extent{};
    if (!OnGetExtent(DVASPECT_CONTENT, extent)) extent = kDefaultExtent;
    // The frame of an enhanced metafile is in HIMETRIC, so the extent is used as it is; the null
    // reference DC means the screen.
    const RECT frame{ 0, 0, extent.cx, extent.cy };
    HDC metafile = ::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    if (!metafile) return nullptr;
    // The records are in the reference screen's pixels: the item's logical units are
    // spread over the frame's size in those pixels.
    const int pixelsX = ::GetDeviceCaps(metafile, HORZRES), millimetresX = ::GetDeviceCaps(metafile, HORZSIZE);
    const int pixelsY = ::GetDeviceCaps(metafile, VERTRES), millimetresY = ::GetDeviceCaps(metafile, VERTSIZE);
    ::SetMapMode(metafile, MM_ANISOTROPIC);
    // A reference screen reporting zero millimetres leaves the default viewport.
    if (millimetresX > 0 && millimetresY > 0) {
        ::SetViewportExtEx(metafile, MulDiv(extent.cx, pixelsX, millimetresX * 100),
                           MulDiv(extent.cy, pixelsY, millimetresY * 100), nullptr);
    }
    CDC dc;
    dc.Attach(metafile);
    SIZE size = extent;
    // OnDraw gets the extent in HIMETRIC; the DC is detached before it is closed so the closing
    // stays here.
    OnDraw(&dc, size);
    dc.Detach();
    // Closing returns the metafile handle, which the caller owns, or nullptr on failure.
    return ::CloseEnhMetaFile(metafile);
}

// Records the drawing in a memory metafile and wraps it in a METAFILEPICT. With MM_ANISOTROPIC,
// xExt and yExt give the suggested size in HIMETRIC, so a 2540x2540 extent suggests one inch
// square.
HMETAFILEPICT COleServerItem::MakeMetafilePicture() {
    SIZE extent{};
    if (!OnGetExtent(DVASPECT_CONTENT, extent)) extent = kDefaultExtent;
    HDC metafile = ::CreateMetaFileA(nullptr);
    if (!metafile) return nullptr;
    CDC dc;
    dc.Attach(metafile);
    SIZE size = extent;
    OnDraw(&dc, size);
    dc.Detach();
    HMETAFILE records = ::CloseMetaFile(metafile);
    if (!records) return nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(::GlobalLock(block)) : nullptr;
    // On failure the records are deleted too, so no metafile handle is left behind.
    if (!picture) {
        if (block) ::GlobalFree(block);
        ::DeleteMetaFile(records);
        return nullptr;
    }
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = extent.cx;
    picture->yExt = extent.cy;
    picture->hMF = records;
    ::GlobalUnlock(block);
    return static_cast<HMETAFILEPICT>(block);
}
