/*
 * Renders the current sketch, or its selection, into enhanced or old-style metafiles for the
 * clipboard and for picture files, and puts a copied selection on the clipboard in several
 * formats. ComputePictureMapping copies the sketch view's port, sets print settings at picture
 * scale times screen dpi, and computes the mapping numbers. RenderSketchIntoMetafile then applies
 * those numbers to the metafile DC and draws as for printing. Two file-level flags steer that
 * drawing: gMeasureOnScreen is set only around old-style rendering, and gWholePage only while
 * SaveSketchPicture runs. The clipboard calls and the error sink can be replaced.
 */
#include "release2/platform/win32/pictures.h"

#include <cstring>
#include <initializer_list>

#include "classlib/thread_windows.h"
#include "engine/core/drawing_pass.h"
#include "engine/core/geometry.h"
#include "engine/core/memory.h"
#include "engine/core/print_state.h"
#include "engine/core/services/drawing_metrics.h"
#include "engine/core/services/preferences.h"
#include "engine/core/sketch.h"
#include "engine/docio/print_layout.h"
#include "engine/docio/streams.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/pictures.h"
#include "platform/win32/render/graphics_port.h"
#include "platform/win32/render/object_style.h"
#include "platform/win32/ui_fonts.h"

namespace release2 {

namespace {

// True only while RenderSelectionWindowsMetafile draws; the old-style metafile then gets no
// viewport extent or origin.
bool gMeasureOnScreen = false;
// Set while a picture file of the whole page is made: every shown object is drawn, as
// for printing, not only the selection.
bool gWholePage = false;

// These are the functions PutSelectionOnClipboard calls. SetClipboardCalls swaps them, and passing
// null restores these.
constexpr ClipboardCalls kSystemClipboard = { OpenClipboard, EmptyClipboard, SetClipboardData, CloseClipboard };
ClipboardCalls gClipboard = kSystemClipboard;
// When set, clipboard errors go to this sink instead of a message box.
ClipboardErrorSink gErrorSink = nullptr;

struct ErrorText {
    int32_t id;
    const char* text;
};
// Fallback texts for ShowClipboardError, used when the id has no resource string.
constexpr ErrorText kClipboardErrors[] = {
    { kClipboardOpenFailed, "Cannot open the clipboard." },
    { kClipboardEmptyFailed, "Cannot empty the clipboard." },
    { kClipboardMetafileFailed, "Unable to copy enhanced metafile to the clipboard." },
    { kClipboardWmfFailed, "Unable to copy windows metafile to the clipboard." },
    { kClipboardBitmapFailed, "Unable to copy bitmap to the clipboard." },
    { kClipboardScriptFailed, "Unable to copy script to clipboard.." },
    { kClipboardTextFailed, "Unable to copy text to clipboard." },
    { kClipboardLayoutFailed, "Unable to copy formatted text to clipboard." },
};

// A preference of zero or below falls back to scale 1; ScreenDpi likewise falls back to 96.
int32_t PictureScale() {
    const int32_t s = ThePreferences().clipboardScale;
    return s > 0 ? s : 1;
}
int32_t ScreenDpi() {
    const int32_t d = ThePreferences().resolution;
    return d > 0 ? d : 96;
}

// The sketch drawn as for printing, into a metafile DC whose mapping mode is set.
void RenderSketchIntoMetafile(GraphicsPort* port, const PictureMapping& m, PrintSettings* settings) {
    // The window extent and origin are always set; the viewport is set only for enhanced
    // metafiles.
    HDC dc = port->dc;
    SetWindowExtEx(dc, m.windowExtentX, m.windowExtentY, nullptr);
    if (!gMeasureOnScreen) SetViewportExtEx(dc, m.viewportExtentX, m.viewportExtentY, nullptr);
    SetWindowOrgEx(dc, m.windowOriginX, m.windowOriginY, nullptr);
    if (!gMeasureOnScreen) SetViewportOrgEx(dc, 0, 0, nullptr);
    Sketch* sketch = CurrentSketch();
    CurrentSketchScope scope(sketch);
    // UI fonts switch to the picture resolution and are restored at the end. The print extent and
    // page are begun before drawing, and EndPrinting closes them afterwards.
    UseUiFontsForDpi(settings->resolution);
    ComputePrintExtent(true);
    SetPrintingToPage(false);  // a picture, not paper: pens keep their picture widths
    BeginPrintPage(sketch, 0, settings);
    {
        const PrintMapScope pass(0, 0);
        PaintBackgroundScaled(port, sketch, &pass.map());
        // For a whole page, every shown object is drawn through the print path; otherwise only the
        // selection is drawn.
        if (gWholePage) DrawSketchForPrint(port, &sketch->windowRect, &pass.map());
        else DrawSketchPicture(port, &pass.map());
    }
    EndPrinting(sketch);
    RestoreUiFonts();
}

// A heap block copied to movable memory with a NUL after it; the heap block is freed.
HGLOBAL CopyBlockToGlobal(char* block, uint32_t size) {
    if (!block) return nullptr;
    // The heap block is freed whether or not the copy was made; a null result means there is no
    // global block.
    HGLOBAL g = MovableCopy(nullptr, 0, block, size, 1);
    FreeMemory(block);
    return g;
}

void FreeMetafilePict(HGLOBAL block) {
    if (!block) return;
    // The metafile inside is deleted before the block holding it is freed.
    if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block))) {
        if (pict->hMF) DeleteMetaFile(pict->hMF);
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

HWND SketchWindow() {
    GraphicsPort* port = SketchViewPort(CurrentSketch());
    return port ? port->hwnd : nullptr;
}

}  // namespace

bool MeasuringOnScreen() { return gMeasureOnScreen; }

// Fails when there is no current sketch, view port or window DC; the port and DC are copied from
// the view.
bool ComputePictureMapping(const ScreenRect& rect, bool enhanced, GraphicsPort* portCopy, PrintSettings* settings,
                           HDC* reference, PictureMapping* mapping) {
    Sketch* sketch = CurrentSketch();
    GraphicsPort* view = SketchViewPort(sketch);
    if (!sketch || !view || !view->windowDC) return false;
    *portCopy = *view;
    *reference = view->windowDC;
    const int32_t s = PictureScale(), d = ScreenDpi();
    InitPrintSettings(settings);
    // For example, scale 2 at 96 dpi gives a resolution of 192, and a 100 by 50 rectangle gives a
    // 200 by 100 page.
    settings->resolution = s * d;
    settings->pageWidth = int16_t(s * (rect.right - rect.left));
    settings->pageHeight = int16_t(s * (rect.bottom - rect.top));
    // The scale percent is rounded, so 87.6 becomes 88; zero or below means 100.
    const int32_t percent = settings->scalePercent > 0 ? int32_t(settings->scalePercent + 0.5) : 100;
    // The reference DC's sizes in millimetres and pixels describe the device that the frame and
    // extents are measured against.
    const PictureMappingInput in = { rect, s, d, percent,
                                     GetDeviceCaps(*reference, HORZSIZE), GetDeviceCaps(*reference, VERTSIZE),
                                     GetDeviceCaps(*reference, HORZRES), GetDeviceCaps(*reference, VERTRES) };
    if (!ComputePictureMappingNumbers(in, enhanced, mapping)) return false;
    const PictureBox& b = mapping->lineBounds;
    // The copied port clips lines and paints within the computed line bounds.
    portCopy->lineBounds = { b.left, b.top, b.right, b.bottom };
    portCopy->paintRect = portCopy->lineBounds;
    return true;
}

HENHMETAFILE RenderSelectionMetafile(const ScreenRect& rect, const char* fileName) {
    GraphicsPort port{};
    PrintSettings settings{};
    HDC reference = nullptr;
    PictureMapping m{};
    if (!ComputePictureMapping(rect, true, &port, &settings, &reference, &m)) return nullptr;
    // The frame is in hundredths of a millimetre, as the enhanced metafile header expects.
    const RECT frame = { m.frame.left, m.frame.top, m.frame.right, m.frame.bottom };
    // A null file name records the metafile in memory, which is how the clipboard path uses it.
    HDC dc = CreateEnhMetaFileA(reference, fileName, &frame, "Velmora\0");
    if (!dc) return nullptr;
    // Anisotropic mode lets the x and y extents scale separately; the old mode is restored before
    // closing.
    const int oldMode = SetMapMode(dc, MM_ANISOTROPIC);
    port.dc = dc;
    RenderSketchIntoMetafile(&port, m, &settings);
    SetMapMode(dc, oldMode);
    return CloseEnhMetaFile(dc);
}

HMETAFILE RenderSelectionWindowsMetafile(const ScreenRect& rect, RECT* frame) {
    GraphicsPort port{};
    PrintSettings settings{};
    HDC reference = nullptr;
    PictureMapping m{};
    if (!ComputePictureMapping(rect, false, &port, &settings, &reference, &m)) return nullptr;
    if (frame) *frame = { m.frame.left, m.frame.top, m.frame.right, m.frame.bottom };
    // The old-style metafile is recorded in memory, with no reference DC.
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return nullptr;
    port.dc = dc;
    // The flag is cleared again right after the metafile is closed.
    gMeasureOnScreen = true;
    RenderSketchIntoMetafile(&port, m, &settings);
    HMETAFILE metafile = CloseMetaFile(dc);
    gMeasureOnScreen = false;
    return metafile;
}

HGLOBAL MakeMetafilePict(const ScreenRect& rect) {
    RECT frame{};
    HMETAFILE metafile = RenderSelectionWindowsMetafile(rect, &frame);
    if (!metafile) return nullptr;
    // The metafile is wrapped with extents from the frame, in hundredths of a millimetre; if this
    // fails, the metafile is deleted.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    auto* pict = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    if (!pict) {
        if (block) GlobalFree(block);
        DeleteMetaFile(metafile);
        return nullptr;
    }
    pict->mm = MM_ANISOTROPIC;
    pict->xExt = frame.right - frame.left;
    pict->yExt = frame.bottom - frame.top;
    pict->hMF = metafile;
    GlobalUnlock(block);
    return block;
}

// Writes the placeable header and then the metafile's bits. Any failure before the file is opened
// returns kResultOutOfMemory.
int32_t WritePlaceableMetafile(const ScreenRect& rect, const char* path) {
    HMETAFILE metafile = RenderSelectionWindowsMetafile(rect, nullptr);
    if (!metafile) return kResultOutOfMemory;
    ResultCode rc = kResultOutOfMemory;
    // The first call gets the size; the second copies the bits and must return that same size.
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    HGLOBAL bits = size ? GlobalAlloc(GMEM_FIXED, size) : nullptr;
    uint8_t header[kPlaceableHeaderBytes];
    HDC desktop = GetDC(GetDesktopWindow());
    // The header's units per inch come from the desktop's horizontal pixels per inch, or 96
    // without a desktop DC.
    const int32_t unitsPerInch = desktop ? GetDeviceCaps(desktop, LOGPIXELSX) : 96;
    if (desktop) ReleaseDC(GetDesktopWindow(), desktop);
    const int32_t s = PictureScale();
    if (bits && GetMetaFileBitsEx(metafile, size, bits) == size &&
        BuildPlaceableHeader(s * (rect.right - rect.left), s * (rect.bottom - rect.top), unitsPerInch, header)) {
        StreamHandle stream = 0;
        rc = OpenFileStreamForWrite(path, &stream);
        if (rc == kResultOK) {
            rc = StreamWrite(stream, header, sizeof header);
            if (rc == kResultOK) rc = StreamWrite(stream, bits, size);
            // The stream is closed even after a failed write; a close error is returned only when
            // both writes succeeded.
            const ResultCode closed = CloseStream(stream);
            if (rc == kResultOK) rc = closed;
        }
    }
    if (bits) GlobalFree(bits);
    DeleteMetaFile(metafile);
    return rc;
}

int32_t SaveSketchPicture(const char* path, bool enhanced) {
    Sketch* sketch = CurrentSketch();
    // No sketch or an empty window rectangle returns kResultOutOfMemory.
    if (!sketch || ScreenRectIsEmpty(sketch->windowRect)) return kResultOutOfMemory;
    const ScreenRect area = sketch->windowRect;
    gWholePage = true;
    int32_t rc = kResultOK;
    if (!enhanced) {
        rc = WritePlaceableMetafile(area, path);
    } else if (HENHMETAFILE metafile = RenderSelectionMetafile(area, path)) {
        // The enhanced metafile is already written at path, so only the handle is released.
        DeleteEnhMetaFile(metafile);
    } else {
        rc = kResultOutOfMemory;
    }
    gWholePage = false;
    return rc;
}

void SetClipboardCalls(const ClipboardCalls* calls) { gClipboard = calls ? *calls : kSystemClipboard; }
void SetClipboardErrorSink(ClipboardErrorSink sink) { gErrorSink = sink; }

const char* ClipboardErrorText(int32_t stringId) {
    for (const ErrorText& e : kClipboardErrors)
        if (e.id == stringId) return e.text;
    return "";
}

// A set sink replaces the message. Otherwise the text is the resource string, else the built-in
// text, else empty.
void ShowClipboardError(int32_t stringId) {
    if (gErrorSink) {
        gErrorSink(stringId);
        return;
    }
    char text[256] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), UINT(stringId), text, sizeof text) <= 0)
        lstrcpynA(text, ClipboardErrorText(stringId), sizeof text);
    MessageBoxOverAll(SketchWindow(), text, "", MB_OK);
}

// Returns true only when the clipboard took the sketch's own object format.
bool PutSelectionOnClipboard(bool renderPicture, const ScreenRect& rect, SketchObject* picture, char* text,
                             uint32_t textSize, char* layoutText, uint32_t layoutSize, uint8_t* objectData,
                             uint32_t objectSize, const void* header, uint32_t headerSize) {
    PictureHandles images{};
    HGLOBAL metafilePict = nullptr;
    // A picture object supplies its own handles. Otherwise, when asked, the selection is rendered
    // both as an enhanced metafile and as a METAFILEPICT.
    if (picture) {
        CopyPictureHandles(picture, &images);
    } else if (renderPicture) {
        images.metafile = RenderSelectionMetafile(rect, nullptr);
        metafilePict = MakeMetafilePict(rect);
    }
    RegisterClipboardFormats();
    HANDLE objects = nullptr;
    // The objects are wrapped only when the header fits in 64 bytes; objectData is freed either
    // way, so the caller gives it up.
    if (objectData && headerSize <= 64) {
        // The u32 header length, the header, then the objects.
        uint8_t head[4 + 64];
        // For example, a 12-byte header gives a 16-byte head ahead of the objects.
        std::memcpy(head, &headerSize, 4);
        if (headerSize) std::memcpy(head + 4, header, headerSize);
        objects = MovableCopy(head, 4 + headerSize, objectData, objectSize, 0);
    }
    FreeMemory(objectData);
    // The text blocks are given up too, because CopyBlockToGlobal frees them.
    HANDLE plain = CopyBlockToGlobal(text, textSize);
    HANDLE layout = CopyBlockToGlobal(layoutText, layoutSize);

    HANDLE metafile = images.metafile, dib = images.dib, pict = metafilePict;
    // Frees only what is still ours; set nulls each handle the clipboard took.
    auto freeAll = [&] {
        if (metafile) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(metafile));
        if (dib) GlobalFree(dib);
        FreeMetafilePict(static_cast<HGLOBAL>(pict));
        for (HANDLE g : { objects, plain, layout })
            if (g) GlobalFree(g);
        metafile = dib = pict = objects = plain = layout = nullptr;
    };
    // On an open or empty failure everything prepared is freed, and the clipboard is closed only
    // if it was opened.
    if (!gClipboard.open(nullptr)) {
        ShowClipboardError(kClipboardOpenFailed);
        freeAll();
        return false;
    }
    if (!gClipboard.empty()) {
        ShowClipboardError(kClipboardEmptyFailed);
        gClipboard.close();
        freeAll();
        return false;
    }
    bool objectsTaken = false;
    // A format the clipboard takes is its own; one it refuses stays ours and is freed below.
    auto set = [&](UINT format, HANDLE* data, int32_t refused) {
        if (!*data) return false;
        if (!gClipboard.set(format, *data)) {
            ShowClipboardError(refused);
            return false;
        }
        *data = nullptr;
        return true;
    };
    // An enhanced metafile takes precedence over the DIB; when there is a metafile, the DIB is
    // left for freeAll.
    if (metafile) set(CF_ENHMETAFILE, &metafile, kClipboardMetafileFailed);
    else set(CF_DIB, &dib, kClipboardBitmapFailed);
    set(CF_METAFILEPICT, &pict, kClipboardWmfFailed);
    objectsTaken = set(SketchClipboardFormat(), &objects, kClipboardScriptFailed);
    set(CF_TEXT, &plain, kClipboardTextFailed);
    set(LayoutClipboardFormat(), &layout, kClipboardLayoutFailed);
    gClipboard.close();
    freeAll();
    // Runs after the clipboard is closed, whatever formats were taken.
    UpdatePasteAvailability();
    return objectsTaken;
}

}  // namespace release2
