// Thin wrappers of device contexts and drawing objects. An object made by the
// wrapper owns its handle and deletes it; FromHandle gives a temporary, non-owning
// wrapper (deleted at idle time).
#pragma once

#include "classlib/geometry.h"
#include "classlib/runtime_class.h"

// Base of every drawing-object wrapper here: the handle lives in m_handle, and each derived class
// adds only a typed conversion, a typed FromHandle and Create* calls that hand the new handle to
// Attach.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // Null means no object is held; every conversion operator returns this value unchanged, so a
    // wrapper that failed to create converts to a null handle.
    HGDIOBJ m_handle = nullptr;
    operator HGDIOBJ() const { return m_handle; }
    // The derived classes' FromHandle overloads static_cast this result to their own type without
    // a runtime check, so the handle should be of the matching kind.
    static CGdiObject* FromHandle(HGDIOBJ h);
    // Each Create* helper returns Attach's result for the handle the API call gave, so a failed
    // creation (a null handle) reaches Attach and its result is the helper's.
    bool Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    bool DeleteObject();
    // Forwards to GetObjectA; with a null buffer that function reports the number of bytes needed,
    // so a caller can size the buffer first.
    int GetObject(int size, void* buffer) const { return ::GetObjectA(m_handle, size, buffer); }
    // Set to true by TempHandleMap::Get for each wrapper it makes, which marks the wrappers its
    // Clear later deletes.
    bool m_temporary = false;
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The result of CreatePen is discarded here, so a caller learns of failure only by finding the
    // HPEN conversion null.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    operator HPEN() const { return static_cast<HPEN>(m_handle); }
    static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
    bool CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit so that a bare COLORREF, which is an integer, never turns into a brush by implicit
    // conversion.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_handle); }
    static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
    bool CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    // Index is one of the HS_ hatch styles; the color is that of the hatch lines.
    bool CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
    // Declared with an elaborated class name because CBitmap is defined further down.
    bool CreatePatternBrush(class CBitmap* bitmap);
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    operator HFONT() const { return static_cast<HFONT>(m_handle); }
    static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_handle); }
    static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
    bool LoadBitmap(UINT id);
    bool LoadBitmap(const char* name);
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Bits may be null, in which case the API leaves the bitmap's contents undefined; planes times
    // bitCount gives the bits per pixel.
    bool CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
    }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    operator HRGN() const { return static_cast<HRGN>(m_handle); }
    static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
    bool CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    bool CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
    // The destination is this region, which must already hold a handle; a null a or b passes a
    // null handle, as RGN_COPY allows for b. It returns NULLREGION, SIMPLEREGION, COMPLEXREGION or
    // ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
    }
    bool PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y) != FALSE; }
    // Fills r with the bounding rectangle and returns the region's complexity, with the same codes
    // as CombineRgn.
    int GetRgnBox(RECT* r) const { return ::GetRgnBox(*this, r); }
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    operator HPALETTE() const { return static_cast<HPALETTE>(m_handle); }
};

// Wraps one HDC, which every drawing call below passes straight to the API. Object selection,
// clipping and mapping all act on that handle.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;
    HDC m_handle = nullptr;
    HDC m_measureDC = nullptr;
    operator HDC() const { return m_handle; }
    HDC GetSafeHdc() const { return m_handle; }
    static CDC* FromHandle(HDC h);
    bool Attach(HDC h);
    HDC Detach();
    // A null dc passes a null handle, which makes a memory DC compatible with the screen.
    bool CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_handle : nullptr)); }
    bool DeleteDC();
    bool m_temporary = false;

    // The typed overloads cast the returned previous object to the argument's type; GDI hands back
    // the earlier object of the same kind (a pen for a pen).
    CGdiObject* SelectObject(CGdiObject* obj);
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
    CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
    CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
    CBitmap* SelectObject(CBitmap* bm) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bm))); }
    // Returns the previously selected raw handle, with no wrapper made for it.
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_handle, h); }
    // Returns the saved level, or 0 on failure; RestoreDC takes that level or a negative count
    // relative to the current one.
    int SaveDC() { return ::SaveDC(m_handle); }
    bool RestoreDC(int saved) { return ::RestoreDC(m_handle, saved) != FALSE; }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_handle, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_handle, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_handle, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_handle, mode); }
    int SetMapMode(int mode) { return ::SetMapMode(m_handle, mode); }
    // p starts zeroed, so if the call fails the returned previous origin is (0,0).
    CPoint SetViewportOrg(int x, int y) { POINT p{}; ::SetViewportOrgEx(m_handle, x, y, &p); return p; }
    void DPtoLP(POINT* p, int count = 1) const { ::DPtoLP(m_handle, p, count); }
    void LPtoDP(POINT* p, int count = 1) const { ::LPtoDP(m_handle, p, count); }
    // A RECT's four LONGs lie like two POINTs, (left, top) then (right, bottom), so a count of 2
    // converts both corners.
    void DPtoLP(RECT* r) const { DPtoLP(reinterpret_cast<POINT*>(r), 2); }
    void LPtoDP(RECT* r) const { LPtoDP(reinterpret_cast<POINT*>(r), 2); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_handle, index); }
    int GetClipBox(RECT* r) const { return ::GetClipBox(m_handle, r); }
    // A null rgn passes a null handle, which removes the clipping region from the DC.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_handle, rgn ? static_cast<HRGN>(*rgn) : nullptr); }
    int IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_handle, r->left, r->top, r->right, r->bottom); }
    // Reports m_printing only; nothing in CDC itself sets that flag.
    bool IsPrinting() const { return m_printing; }
    bool m_printing = false;

    // Returns the previous current position, which is (0,0) if the call fails.
    CPoint MoveTo(int x, int y) { POINT p{}; ::MoveToEx(m_handle, x, y, &p); return p; }
    bool LineTo(int x, int y) { return ::LineTo(m_handle, x, y) != FALSE; }
    bool Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_handle, l, t, r, b) != FALSE; }
    bool Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    bool Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_handle, l, t, r, b) != FALSE; }
    bool Polygon(const POINT* p, int n) { return ::Polygon(m_handle, p, n) != FALSE; }
    bool Polyline(const POINT* p, int n) { return ::Polyline(m_handle, p, n) != FALSE; }
    // Brush must not be null: it is dereferenced to reach its HBRUSH.
    void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_handle, r, *brush); }
    void FillSolidRect(const RECT* r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(const RECT* r, CBrush* brush) { ::FrameRect(m_handle, r, *brush); }
    void InvertRect(const RECT* r) { ::InvertRect(m_handle, r); }
    void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_handle, r); }
    bool DrawEdge(RECT* r, UINT edge, UINT flags) { return ::DrawEdge(m_handle, r, edge, flags) != FALSE; }
    // A null src passes a null source DC, which only raster operations that use no source accept.
    bool BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_handle, x, y, w, h, src ? src->m_handle : nullptr, sx, sy, rop) != FALSE;
    }
    bool PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_handle, x, y, w, h, rop) != FALSE; }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_handle, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_handle, x, y, c); }
    // Length is a count of bytes, since this is the ANSI call.
    bool TextOut(int x, int y, const char* text, int length) { return ::TextOutA(m_handle, x, y, text, length) != FALSE; }
    bool TextOut(int x, int y, const char* text);
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const char* text) const;
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_handle, flags); }

protected:
    HWND m_ownerWindow = nullptr;
};

// The device context of one WM_PAINT pass (BeginPaint ... EndPaint).
class CPaintDC : public CDC {
    // m_paint starts zeroed; its rcPaint gives the area that this pass must redraw.
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_paint{};
};

// A window's client-area device context, released with the object.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
};

// A window's whole-window device context, released with the object.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;
};

// A device-independent bitmap of BITS_PER_PIXEL, its rows top-down, whose pixels the
// caller reads and writes at *BITS; null, with *BITS null, when it cannot be had.
HBITMAP CreateTopDownSection(HDC dc, int width, int height, int bitsPerPixel, void** bits);
