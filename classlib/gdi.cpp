/*
 * Wraps GDI objects and device contexts around raw handles. FromHandle wraps a handle the program
 * does not own in a per-thread temporary object, which FreeTemporaryGdiObjects later discards.
 * Owned objects delete their handle on destruction. Paint, client and window DCs instead hand
 * theirs back to the window they came from. m_measureDC follows m_handle and is the DC used for
 * measuring text.
 */
#include "classlib/gdi.h"

#include "classlib/handle_maps.h"
#include "classlib/wnd.h"

#include <cstring>

namespace {
thread_local TempHandleMap<CGdiObject, HGDIOBJ> tempGdi;
thread_local TempHandleMap<CDC, HDC> tempDC;
}  // namespace

void FreeTemporaryGdiObjects() {
    // Handles are nulled first, so a destructor run while clearing finds nothing to delete.
    tempGdi.Clear([](CGdiObject* o) { o->m_handle = nullptr; });
    tempDC.Clear([](CDC* dc) { dc->m_handle = dc->m_measureDC = nullptr; });
}

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CGdiObject::~CGdiObject() {
    // Temporary wrappers never delete the handle they wrap.
    if (!m_temporary) DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    // On one thread, the same handle yields the same wrapper until the map is cleared. A failed
    // allocation gives null.
    return tempGdi.Get(h, [h] {
        CGdiObject* o = new (std::nothrow) CGdiObject;
        if (o) o->m_handle = h;
        return o;
    });
}

bool CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return false;
    // Attaching frees any handle held before. A null handle is refused and leaves the current one,
    // which is how a failed Create call returns false.
    DeleteObject();
    m_handle = h;
    return true;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_handle;
    m_handle = nullptr;
    return h;
}

bool CGdiObject::DeleteObject() {
    if (!m_handle) return false;
    // Detaching first leaves m_handle null even when the deletion itself fails.
    HGDIOBJ h = Detach();
    return ::DeleteObject(h) != FALSE;
}

bool CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap)));
}

bool CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }

bool CBitmap::LoadBitmap(const char* name) {
    return Attach(::LoadBitmapA(ResourceModule(), name));
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc->m_handle, width, height));
}

CDC::~CDC() {
    // A DC tied to a window is released by its own class, never deleted here.
    if (!m_temporary && m_handle && !m_ownerWindow) DeleteDC();
}

CDC* CDC::FromHandle(HDC h) {
    if (!h) return nullptr;
    return tempDC.Get(h, [h] {
        CDC* dc = new (std::nothrow) CDC;
        if (dc) dc->m_handle = dc->m_measureDC = h;
        return dc;
    });
}

bool CDC::Attach(HDC h) {
    if (!h) return false;
    // Unlike CGdiObject::Attach, a DC already held is replaced without being freed.
    m_handle = m_measureDC = h;
    return true;
}

HDC CDC::Detach() {
    HDC h = m_handle;
    m_handle = m_measureDC = nullptr;
    return h;
}

bool CDC::DeleteDC() {
    if (!m_handle) return false;
    return ::DeleteDC(Detach()) != FALSE;
}

CGdiObject* CDC::SelectObject(CGdiObject* obj) {
    if (!obj) return nullptr;
    // The previous selection comes back as a temporary wrapper, or null if the selection failed.
    return CGdiObject::FromHandle(::SelectObject(m_handle, obj->m_handle));
}

// An opaque ExtTextOut with no text paints r in the background colour; that colour stays set on
// the DC afterwards.
void CDC::FillSolidRect(const RECT* r, COLORREF color) {
    ::SetBkColor(m_handle, color);
    ::ExtTextOutA(m_handle, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    RECT r = { x, y, x + cx, y + cy };
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // For cx 10 the top edge is the rectangle from x 0 to 9. The right and bottom edges use
    // extents of -1, so their rectangles run back from x+cx and y+cy.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

bool CDC::TextOut(int x, int y, const char* text) {
    return TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

CSize CDC::GetTextExtent(const char* text, int length) const {
    // Zeroed first, so a failed measurement returns a size of 0 by 0.
    SIZE s{};
    ::GetTextExtentPoint32A(m_measureDC, text, length, &s);
    return s;
}

CSize CDC::GetTextExtent(const char* text) const {
    return GetTextExtent(text, static_cast<int>(std::strlen(text)));
}

CPaintDC::CPaintDC(CWnd* wnd) {
    m_ownerWindow = wnd->m_handle;
    // The destructor calls EndPaint with the same PAINTSTRUCT, then detaches so the handle is not
    // deleted.
    Attach(::BeginPaint(m_ownerWindow, &m_paint));
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_ownerWindow, &m_paint);
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) {
    // With no window, GetDC(nullptr) gives the screen DC. The owner then becomes the desktop,
    // which keeps the base destructor from deleting the DC and tells ReleaseDC to pass null.
    m_ownerWindow = wnd ? wnd->m_handle : nullptr;
    Attach(::GetDC(m_ownerWindow));
    if (!m_ownerWindow) m_ownerWindow = ::GetDesktopWindow();
}

CClientDC::~CClientDC() { ::ReleaseDC(m_ownerWindow == ::GetDesktopWindow() ? nullptr : m_ownerWindow, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) {
    m_ownerWindow = wnd ? wnd->m_handle : nullptr;
    Attach(::GetWindowDC(m_ownerWindow));
    if (!m_ownerWindow) m_ownerWindow = ::GetDesktopWindow();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_ownerWindow == ::GetDesktopWindow() ? nullptr : m_ownerWindow, Detach()); }

HBITMAP CreateTopDownSection(HDC dc, int width, int height, int bitsPerPixel, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down; bits stays null when creation fails.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (!bitmap) *bits = nullptr;
    return bitmap;
}
