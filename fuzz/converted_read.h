// Pages read as the later release reads a page written in another character set: its
// texts converted at the page's end record and the page recomputed after that.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/services/later_release.h"
#include "engine/core/sketch.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/streams.h"
#include "engine/docio/transfer_context.h"
#include "engine/text/code_tables.h"
#include "release2/platform/platform_forms.h"

#include "document_round_trip.h"

namespace fuzz_round_trip {

// The page written to memory, as SaveToMemory.
inline void* SavePage(Sketch* page, uint32_t* length) {
    return SaveToMemory(length, [page](StreamHandle h) { return WritePageSketch(h, page, false); });
}

// The page in `bytes` read by the later release as written in `charset`; null when
// memory ran out. Any other failure aborts: the bytes are a page this program wrote.
inline Sketch* ReadPageAs(const void* bytes, uint32_t length, EngineDocument* document, int32_t charset) {
    StreamHandle h = 0;
    if (OpenMemoryStreamCopy(bytes, length, &h) != kResultOK) return nullptr;
    LaterReleaseForms forms = {};
    AddPlatformForms(&forms);
    InstallLaterForms(forms);
    FormatInfo format = kCurrentPageFormat;
    format.charset = charset;
    Sketch* page = nullptr;
    const ResultCode rc = ReadSketch(h, &page, document, format);
    ResetLaterForms();
    DiscardStream(h);
    if (!page && rc != kResultOutOfMemory) std::abort();
    return page;
}

inline bool SameObjects(const Sketch* a, const Sketch* b) {
    const SketchObject* x = a->firstObject;
    const SketchObject* y = b->firstObject;
    for (; x && y; x = x->nextInSketch, y = y->nextInSketch)
        if (x->objectClass != y->objectClass) return false;
    return !x && !y;
}

// Each page of the document, read as written in `charset`, saves; the saved page opens
// in the program's own set with the same objects and saves again to the same bytes.
// Converting an opened page in place would not do: objects whose shown text is made
// from their own label (an equation shows its name) take a converted label only through
// the recompute of the page as read.
inline void CheckPagesReadAs(EngineDocument* document, int32_t charset) {
    for (int32_t i = 0; i < DocumentPageCount(document); ++i) {
        uint32_t length = 0;
        void* written = SavePage(DocumentPageAt(document, i), &length);
        if (!written) continue;
        Sketch* converted = ReadPageAs(written, length, document, charset);
        FreeMemory(written);
        if (!converted) continue;
        uint32_t firstLength = 0;
        void* first = SavePage(converted, &firstLength);
        Sketch* again = first ? ReadPageAs(first, firstLength, document, kCharsetWindows) : nullptr;
        if (again) {
            if (!SameObjects(converted, again)) std::abort();
            uint32_t secondLength = 0;
            void* second = SavePage(again, &secondLength);
            if (second && (secondLength != firstLength || std::memcmp(first, second, firstLength) != 0)) std::abort();
            FreeMemory(second);
            FreeSketch(again);
        }
        FreeMemory(first);
        FreeSketch(converted);
    }
}

}  // namespace fuzz_round_trip
