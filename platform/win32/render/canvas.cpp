// The off-screen canvas of a port: making and unmaking the back buffer and the traces
// layer (with the reclaim of other views' buffers and the low-memory message), the
// start of each paint pass, the strips exposed by scrolling, and the engine's request
// to repaint what is dirty now.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "classlib/thread_windows.h"
#include "engine/core/services/later_release.h"
#include "engine/core/geometry.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/clock.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/views.h"
#include "engine/core/sketch.h"
#include "platform/win32/shell.h"
#include "platform/rules/colors.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/render/traces.h"

namespace {

// Default allocator routines: a GDI memory DC and a bitmap compatible with the window DC.
// SetCanvasAllocator can replace them.
HDC SystemCreateDC(HDC compatibleWith) { return CreateCompatibleDC(compatibleWith); }
HBITMAP SystemCreateBitmap(HDC compatibleWith, int32_t width, int32_t height) {
    return CreateCompatibleBitmap(compatibleWith, width, height);
}

// The allocator RebuildOffscreenCanvas uses. It returns to the system pair when SetCanvasAllocator
// is given null.
CanvasAllocator gAllocator{ SystemCreateDC, SystemCreateBitmap };
// Called by ReclaimCanvasMemory with pass 1 or 2 and the port's DC. Null means nothing can be
// reclaimed.
CanvasReclaimFn gReclaim = nullptr;
SketchPortLookupFn gPortLookup = nullptr;

constexpr uint32_t kWarningInterval = 60000;  // ms
IdleTask gWarningTask{};
// Tick of the last queued warning. gWarnedBefore lets the very first warning through even when the
// tick count is still within the interval of zero.
uint32_t gLastWarning = 0;
bool     gWarnedBefore = false;

constexpr UINT kLowMemoryText    = 216;
constexpr UINT kLowMemoryCaption = 217;

// Channel sum, 0 to 765; for example RGB(0x80,0x80,0x80) gives 384. It is compared with kDarkBelow
// and kWhiteSum.
int32_t ColorSum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// The buffer must hold 120 chars. The fallback is copied, truncated to 119 characters plus
// terminator, when the resource is absent or empty.
void LoadText(UINT id, const char* fallback, char* buffer) {
    if (LoadStringA(GetAppInstance(), id, buffer, 120) <= 0) lstrcpynA(buffer, fallback, 120);
}

// Runs later from the idle queue, where WarnLowMemory puts it. The alert-showing flag is raised
// while the box is open and then restored to its earlier value rather than cleared.
int32_t ShowLowMemoryWarning(IdleTask*, int32_t) {
    char text[120], caption[120];
    LoadText(kLowMemoryText,
             "You are very low on memory. Please save your work and either close some windows or "
             "restart Velmora.",
             text);
    LoadText(kLowMemoryCaption, "Low On Memory", caption);
    const bool previous = SetAlertShowing(true);
    MessageBoxOverAll(AlertOwnerWindow(), text, caption, MB_OK);
    SetAlertShowing(previous);
    return 0;
}

// Gives a memory DC the window DC's mapping so the same logical coordinates land on the same
// pixels in buffer and window. The mapping mode goes first because GDI ignores window and viewport
// extents unless the mode is isotropic or anisotropic.
void CopyMapping(HDC from, HDC to) {
    SetMapMode(to, GetMapMode(from));
    SIZE size;
    POINT origin;
    GetWindowExtEx(from, &size);
    SetWindowExtEx(to, size.cx, size.cy, nullptr);
    GetViewportExtEx(from, &size);
    SetViewportExtEx(to, size.cx, size.cy, nullptr);
    GetWindowOrgEx(from, &origin);
    SetWindowOrgEx(to, origin.x, origin.y, nullptr);
    GetViewportOrgEx(from, &origin);
    SetViewportOrgEx(to, origin.x, origin.y, nullptr);
}

void FillWithColor(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    // If the brush can't be made, nothing is filled.
    if (!brush) return;
    HGDIOBJ previous = SelectObject(dc, brush);
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    SelectObject(dc, previous);
    DeleteObject(brush);
}

RECT ToRect(const ScreenRect& r) { return { r.left, r.top, r.right, r.bottom }; }

// Clamps to the 16-bit range, so 40000 becomes 32767 and -40000 becomes -32768.
int16_t ClampShort(LONG v) { return static_cast<int16_t>(std::clamp<LONG>(v, -32768, 32767)); }
ScreenRect ToScreenRect(const RECT& r) {
    return { ClampShort(r.left), ClampShort(r.top), ClampShort(r.right), ClampShort(r.bottom) };
}

RECT ClientRectLogical(HWND hwnd, HDC dc) {
    RECT r{};
    if (hwnd) GetClientRect(hwnd, &r);
    // DPtoLP treats the RECT as its two corner POINTs. With no window the rectangle stays empty;
    // with no DC it stays in device units.
    if (dc) DPtoLP(dc, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The whole buffer in the logical units of its DC.
ScreenRect BufferRectLogical(GraphicsPort* port) {
    RECT r = port->bufferRect;
    DPtoLP(port->dc, reinterpret_cast<POINT*>(&r), 2);
    return ToScreenRect(r);
}

// Deletes a memory DC with the bitmap selected into it, putting back what it displaced.
void DeleteBuffer(HDC* dc, HGDIOBJ* slot) {
    // SelectObject puts the displaced bitmap back and returns the buffer's own bitmap, which is
    // deleted. With an empty slot only the DC goes.
    if (*slot) DeleteObject(SelectObject(*dc, *slot));
    DeleteDC(*dc);
    *dc = nullptr;
    *slot = nullptr;
}

// A null sketch counts as having no traces.
bool SketchHasTraces(const Sketch* sketch) { return sketch && !ScreenRectIsEmpty(sketch->tracedArea); }

}  // namespace

// The previous allocator is returned so a caller can put it back; null restores the system pair.
CanvasAllocator SetCanvasAllocator(const CanvasAllocator* allocator) {
    const CanvasAllocator before = gAllocator;
    gAllocator = allocator ? *allocator : CanvasAllocator{ SystemCreateDC, SystemCreateBitmap };
    return before;
}

void SetCanvasReclaimHandler(CanvasReclaimFn reclaim) { gReclaim = reclaim; }
void SetSketchPortLookup(SketchPortLookupFn lookup) { gPortLookup = lookup; }

// Null when there is no sketch or no lookup registered.
GraphicsPort* SketchViewPort(Sketch* sketch) { return sketch && gPortLookup ? gPortLookup(sketch) : nullptr; }

void PortClientRectLogical(GraphicsPort* port, RECT* rect) { *rect = ClientRectLogical(port->hwnd, port->dc); }

void PortClientRectLogical(GraphicsPort* port, ScreenRect* rect) {
    *rect = ToScreenRect(ClientRectLogical(port->hwnd, port->dc));
}

void ReleaseOffscreenCanvas(GraphicsPort* port, HDC* tracesDC, HBITMAP* tracesBitmap) {
    // port->dc is moved back to the window DC first so that it never names a DC deleted below.
    if (port->dc && (port->dc == port->backDC || port->dc == port->tracesDC)) port->dc = port->windowDC;
    if (port->backDC) DeleteBuffer(&port->backDC, &port->backBitmapSlot);
    if (port->tracesDC) {
        // With both out-parameters, the caller takes the traces DC and its bitmap and must delete
        // both, and the port forgets them. The bitmap is reported only when one was selected in.
        if (tracesDC && tracesBitmap) {
            // Handed over with the bitmap still selected, so that its marks can be copied.
            *tracesDC = port->tracesDC;
            *tracesBitmap = port->tracesBitmapSlot
                                ? static_cast<HBITMAP>(GetCurrentObject(port->tracesDC, OBJ_BITMAP))
                                : nullptr;
            port->tracesDC = nullptr;
            port->tracesBitmapSlot = nullptr;
        } else {
            DeleteBuffer(&port->tracesDC, &port->tracesBitmapSlot);
        }
    }
    port->backBitmapSlot = port->tracesBitmapSlot = nullptr;
}

// The traces layer always goes, and the back buffer only without keepBackBuffer. The result is
// true only when a bitmap was actually released, which is what a reclaim pass reports.
bool FreeOffscreenBuffers(GraphicsPort* port, bool keepBackBuffer) {
    bool freed = false;
    if (port->dc && (port->dc == port->tracesDC || (!keepBackBuffer && port->dc == port->backDC)))
        port->dc = port->windowDC;
    if (port->tracesDC) {
        freed = port->tracesBitmapSlot != nullptr;
        DeleteBuffer(&port->tracesDC, &port->tracesBitmapSlot);
    }
    if (!keepBackBuffer && port->backDC) {
        freed = freed || port->backBitmapSlot != nullptr;
        DeleteBuffer(&port->backDC, &port->backBitmapSlot);
    }
    return freed;
}

bool ReclaimCanvasMemory(GraphicsPort* port) {
    if (!gReclaim) return false;
    // Stop after the first pass that freed something.
    for (int32_t pass = 1; pass <= 2; ++pass)
        if (gReclaim(pass, port->dc)) return true;
    // Also false with no handler registered, which ends the allocation retry loops in
    // RebuildOffscreenCanvas.
    return false;
}

void WarnLowMemory() {
    const uint32_t now = TickCount();
    // At most one warning per interval, and none while one is still queued. Unsigned subtraction
    // survives TickCount wrapping: last 0xFFFFFF00 and now 0x100 give 0x200.
    if (gWarnedBefore && now - gLastWarning <= kWarningInterval) return;
    if (gWarningTask.queued) return;
    AddIdleTask(&gWarningTask, ShowLowMemoryWarning, kIdleEveryPass);
    gLastWarning = now;
    gWarnedBefore = true;
}

IdleTask* LowMemoryWarningTask() { return &gWarningTask; }

// Makes the back buffer and traces layer match the client size, keeping them when the size is
// unchanged. A failed final allocation queues the low-memory warning, and the port then draws
// straight to the window.
void RebuildOffscreenCanvas(GraphicsPort* port) {
    // Saved so it can be put back when the old traces are copied into the rebuilt layer.
    const ScreenRect savedDirty = port->tracesDirty;
    // While fading, a resize hands the old traces over to be copied into the new layer; otherwise
    // they are dropped with the buffers.
    const bool fading = port->fadeCounter > 0;
    RECT client{};
    if (port->hwnd) GetClientRect(port->hwnd, &client);
    const int32_t width = client.right - client.left, height = client.bottom - client.top;

    HDC oldTracesDC = nullptr;
    HBITMAP oldTracesBitmap = nullptr;
    const RECT oldBuffer = port->bufferRect;
    // A buffer sized for another client rectangle is released whole. An equal one is kept and only
    // its mapping refreshed.
    if (port->backDC && !EqualRect(&client, &port->bufferRect)) {
        if (fading) {
            ReleaseOffscreenCanvas(port, &oldTracesDC, &oldTracesBitmap);
        } else {
            ReleaseOffscreenCanvas(port, nullptr, nullptr);
        }
    }

    if (!port->backDC) {
        HDC dc;
        // Each failure is retried after a reclaim that freed something. When reclaim reports
        // nothing, the loop ends with dc null.
        while (!(dc = gAllocator.createDC(port->windowDC)) && ReclaimCanvasMemory(port)) {}
        port->backDC = dc;
        if (!dc) WarnLowMemory();
    }
    if (port->backDC) {
        CopyMapping(port->windowDC, port->backDC);
        if (!port->backBitmapSlot) {
            HBITMAP bitmap;
            while (!(bitmap = gAllocator.createBitmap(port->windowDC, width, height)) &&
                   ReclaimCanvasMemory(port)) {}
            // A reclaim of the second pass may have taken this port's own DC too.
            if (bitmap && port->backDC) {
                port->backBitmapSlot = SelectObject(port->backDC, bitmap);
                port->bufferRect = client;
            } else {
                if (bitmap) DeleteObject(bitmap);
                if (port->backDC) DeleteDC(port->backDC);
                port->backDC = nullptr;
                WarnLowMemory();
            }
        }
    }
    if (port->backDC) {
        // The traces DC is not retried after reclaim. If it or its bitmap fails, the port keeps a
        // back buffer without traces.
        if (!port->tracesDC) port->tracesDC = gAllocator.createDC(port->windowDC);
        if (port->tracesDC) {
            CopyMapping(port->windowDC, port->tracesDC);
            if (!port->tracesBitmapSlot) {
                // bufferRect was set to the client rectangle when the back bitmap was made, so
                // both bitmaps share one size.
                const RECT& b = port->bufferRect;
                HBITMAP bitmap = gAllocator.createBitmap(port->windowDC, b.right - b.left, b.bottom - b.top);
                if (bitmap) {
                    port->tracesBitmapSlot = SelectObject(port->tracesDC, bitmap);
                    port->tracesBitsPerPixel = 0;  // the display's depth may have changed
                    ClearTracesLayer(port);
                } else {
                    DeleteDC(port->tracesDC);
                    port->tracesDC = nullptr;
                    WarnLowMemory();
                }
            }
        } else {
            WarnLowMemory();
        }
    }

    if (oldTracesDC) {
        // On this second call the buffers already match the client size, so it takes the ordinary
        // ending that selects and paints the back buffer. The old marks are copied into the new
        // traces layer afterwards.
        RebuildOffscreenCanvas(port);
        if (fading && port->tracesDC && oldTracesBitmap) {
            POINT corner{ oldBuffer.left, oldBuffer.top };
            DPtoLP(port->dc, &corner, 1);
            // Copies only the overlap of old and new sizes. Client rectangles start at 0, so
            // bufferRect.right is the new width: old 800x600 into new 640x700 copies 640x600.
            const int32_t w = std::min<LONG>(oldBuffer.right - oldBuffer.left, port->bufferRect.right);
            const int32_t h = std::min<LONG>(oldBuffer.bottom - oldBuffer.top, port->bufferRect.bottom);
            BitBlt(port->tracesDC, corner.x, corner.y, w, h, oldTracesDC, corner.x, corner.y, SRCCOPY);
            port->tracesDirty = savedDirty;
            // The fade restarts over the copied marks, with the dirty area saved before the
            // rebuild.
            port->fadeCounter = kFadeSteps;
        }
        // The handed-over DC and bitmap are deleted whether or not they were copied.
        DeleteDC(oldTracesDC);
        if (oldTracesBitmap) DeleteObject(oldTracesBitmap);
        return;
    }

    if (port->backDC) {
        port->dc = port->backDC;
        // An empty paint pass fills the new buffer with the background, the mask layer and any
        // traces.
        BeginCanvasPaint(port, nullptr);
        EndCanvasPaint(port, nullptr);
    } else {
        port->dc = port->windowDC;
    }
}

// Covers rect, or the whole buffer when rect is null. Without a back buffer it only fills the
// window DC.
void BeginCanvasPaint(GraphicsPort* port, const ScreenRect* rect) {
    const COLORREF background = CurrentBackground();
    const int32_t sum = ColorSum(background);
    // Dark backgrounds combine marks with OR-like modes (R2_MERGEPEN, SRCPAINT), keeping the
    // lighter bits. Light ones use AND-like modes (R2_MASKPEN, SRCAND), keeping the darker bits.
    const bool dark = sum < kDarkBelow;
    if (!port->backDC) {
        port->dc = port->windowDC;
        const RECT r = rect ? ToRect(*rect) : ToRect(BufferRectLogical(port));
        FillWithColor(port->windowDC, r, background);
        return;
    }
    port->dc = port->backDC;
    const ScreenRect area = rect ? *rect : BufferRectLogical(port);
    const RECT r = ToRect(area);
    FillWithColor(port->backDC, r, background);
    // The mask layer is stamped unless the sum equals kWhiteSum or is zero (black).
    if (sum != kWhiteSum && sum != 0) StampMaskLayer(port, &area, dark, nullptr);
    port->ropMode = dark ? R2_MERGEPEN : R2_MASKPEN;
    // Traces are copied only with a fade counter of at least 1 and a current sketch whose traced
    // area is non-empty.
    if (port->tracesDC && SketchHasTraces(CurrentSketch()) && port->fadeCounter >= 1)
        BitBlt(port->backDC, r.left, r.top, r.right - r.left, r.bottom - r.top, port->tracesDC, r.left, r.top,
               dark ? SRCPAINT : SRCAND);
}

// Both arguments are ignored; the pass only releases the shared drawing objects.
void EndCanvasPaint(GraphicsPort*, const ScreenRect*) { ReleaseSharedDrawingObjects(); }

void BeginRedrawPass(GraphicsPort* port, const ScreenRect* rect) {
    // A form registered in LaterForms replaces the default pass entirely.
    if (auto form = LaterForms().drawing.beginRedraw) return form(port, rect);
    BeginCanvasPaint(port, rect);
}

void EndRedrawPass(GraphicsPort* port, const ScreenRect* rect) {
    if (auto form = LaterForms().drawing.endRedraw) return form(port, rect);
    EndCanvasPaint(port, rect);
}

// Redraws the objects of layer head 2 in the blank colour with a copying pen, covering the
// background under them. The list is circular: the walk stops when the next link returns to the
// head. With scaling, classes without a scaled routine are skipped. port->ropMode is left at
// R2_COPYPEN, and both callers set it again straight after.
void StampMaskLayer(GraphicsPort* port, const ScreenRect* rect, bool dark, const OutputScale* scaling) {
    Sketch* sketch = CurrentSketch();
    if (!port->backDC || !sketch) return;
    SketchObject* head = sketch->layerHeads[2];
    if (!head) return;
    const COLORREF blank = dark ? RGB(0, 0, 0) : RGB(255, 255, 255);
    DCSelection selection(port->dc);
    selection.Brush(CreateSolidBrush(blank));
    selection.Pen(CreatePen(PS_SOLID, 0, blank));
    selection.Rop(R2_COPYPEN);
    port->ropMode = R2_COPYPEN;  // the interiors' routines draw their bare shape
    for (SketchObject* object = head; object;
         object = object->nextInLayer == head ? nullptr : object->nextInLayer) {
        if (object->exists != 1 || object->hidden != kShown) continue;
        if (!ScreenRectsOverlap(object->bounds, *rect)) continue;
        const ObjectClassRecord& row = ObjectClassTable[object->objectClass];
        if (scaling) {
            if (row.drawScaled) row.drawScaled(port, object, scaling);
        } else if (row.draw) {
            row.draw(port, object);
        }
    }
}

// Fills paintRect unless the background's sum equals kWhiteSum, stamps the mask layer at scale,
// and stretches the traces from view pixels.
void PaintBackgroundScaled(GraphicsPort* port, Sketch* sketch, const OutputScale* scaling) {
    const RECT out = port->paintRect;
    const COLORREF background = sketch->settings.palette[kColorSlotBackground] & 0xFFFFFF;
    const int32_t sum = ColorSum(background);
    const bool dark = sum < kDarkBelow;
    if (sum != kWhiteSum) FillWithColor(port->dc, out, background);
    const ScreenRect area = ToScreenRect(out);
    StampMaskLayer(port, &area, dark, scaling);
    port->ropMode = dark ? R2_MERGEPEN : R2_MASKPEN;
    if (!port->tracesDC || !SketchHasTraces(sketch)) return;
    // Back to view pixels: divided by the output scale, less the page offset.
    const double factor = scaling && scaling->factor > 0 ? scaling->factor : 1.0;
    const double offsetX = scaling ? scaling->offsetX : 0, offsetY = scaling ? scaling->offsetY : 0;
    // With factor 2 and offset 10, output x 100 maps to view x 100/2 - 10 = 40.
    auto back = [&](LONG v, double offset) { return static_cast<LONG>(RoundToScreen(v / factor - offset)); };
    const RECT source = { back(out.left, offsetX), back(out.top, offsetY), back(out.right, offsetX),
                          back(out.bottom, offsetY) };
    StretchBlt(port->dc, out.left, out.top, out.right - out.left, out.bottom - out.top, port->tracesDC,
               source.left, source.top, source.right - source.left, source.bottom - source.top,
               dark ? SRCPAINT : SRCAND);
}

// Clears the strips uncovered by a scroll in the back buffer, and in the traces layer when there
// are traces. It marks them dirty and flushes the redraw. The current sketch is switched for the
// duration and restored.
int32_t FillScrolledStrips(Sketch* sketch, GraphicsPort* port, int32_t dx, int32_t dy) {
    if (!port->backDC || (dx == 0 && dy == 0)) return 0;
    Sketch* previous = nullptr;
    SetCurrentSketch(sketch, &previous);
    const RECT client = ClientRectLogical(port->hwnd, port->dc);
    const int32_t width = client.right - client.left, height = client.bottom - client.top;
    // Strips are flushed apart only for a diagonal scroll under half the client in each direction.
    // With width 400, dx -150 qualifies (300 < 400) but -250 does not.
    const bool separate = dx != 0 && dy != 0 && std::abs(dx) * 2 < width && std::abs(dy) * 2 < height;
    const COLORREF background = CurrentBackground();
    const bool traces = SketchHasTraces(sketch) && port->tracesDC;

    auto fillStrip = [&](const RECT& strip) {
        FillWithColor(port->backDC, strip, background);
        if (traces) FillWithColor(port->tracesDC, strip, background);
        const ScreenRect dirty = ToScreenRect(strip);
        UnionDirtyRect(&dirty);
    };
    if (dx != 0) {
        RECT strip = client;
        if (dx < 0) {
            // A negative dx uncovers the right edge: with client right 500 and dx -10, the strip
            // spans 490 to 500.
            strip.left = strip.right + dx;
        } else {
            strip.right = strip.left + dx;
        }
        fillStrip(strip);
        if (separate) FlushPendingRedraw(1);
    }
    if (dy != 0) {
        RECT strip = client;
        if (dy < 0) {
            strip.top = strip.bottom + dy;
        } else {
            strip.bottom = strip.top + dy;
        }
        if (separate) {  // the corner went with the vertical strip
            if (dx < 0) {
                strip.right = client.right + dx;
            } else {
                strip.left = client.left + dx;
            }
        }
        fillStrip(strip);
        // Flushes the vertical-motion strip, or both strips together when they were not flushed
        // apart.
        FlushPendingRedraw(1);
    } else if (!separate) {
        FlushPendingRedraw(1);
    }
    // After traces were cleared in the strips, the fade counter is reset to its full count.
    if (traces) port->fadeCounter = kFadeSteps;
    SetCurrentSketch(previous, nullptr);
    return 1;
}

// The port caches the contrast and selection colours for the current background and highlight.
// DrawActionButtonFace reads both for its frame and selection outline.
void ChooseSelectionColor(GraphicsPort* port) {
    const SelectionColors colors = SelectionColorsFor(CurrentBackground(), CurrentHighlight());
    port->contrastColor = colors.contrast;
    port->selectionColor = colors.selection;
}
