// Every document the fuzz targets start from (written by the tests, cut, damaged and
// converted from older formats): what opens must save; the saved file opens again with
// no worse result and the same objects; saved again it gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "seed_files.h"
#include "engine/calc/tables.h"
#include "engine/docio/legacy_document.h"
#include "engine/core/random.h"
#include "engine/core/services/tables.h"
#include "engine/docio/sketch_io.h"
#include "fuzz/document_round_trip.h"

namespace {

#ifdef _WIN32
const std::string kSeedRoot = std::string("Z:") + FIG_SEED_ROOT;  // the Unix root under Wine
#else
const std::string kSeedRoot = FIG_SEED_ROOT;
#endif

struct SeedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The files of one target's seed folder, in name order; `skip` leading bytes are the
// target's own (the memory-failure target's request number).
std::vector<SeedFile> Seeds(const char* target, size_t skip = 0) {
    std::vector<SeedFile> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSeedRoot + "/" + target, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        if (bytes.size() < skip) continue;
        bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(skip));
        files.push_back({ std::string(target) + "/" + entry.path().filename().string(), std::move(bytes) });
    }
    std::sort(files.begin(), files.end(), [](const SeedFile& a, const SeedFile& b) { return a.name < b.name; });
    return files;
}

// Each page's objects by class, in sketch order.
std::vector<std::vector<int32_t>> ObjectClasses(EngineDocument* d) {
    std::vector<std::vector<int32_t>> pages;
    for (int32_t i = 0; i < DocumentPageCount(d); ++i) {
        pages.emplace_back();
        for (SketchObject* o = DocumentPageAt(d, i)->firstObject; o; o = o->nextInSketch)
            pages.back().push_back(o->objectClass);
    }
    return pages;
}

class SeedRoundTrip : public DocumentTest {
protected:
    // The document opened from `bytes` must save; the save must open as well as the
    // original did, with the same objects, and save again to the same bytes.
    void CheckRoundTrip(EngineDocument* document, ResultCode opened) {
        if (DocumentPageCount(document) == 0) return;  // refused by the user interface
        const std::vector<uint8_t> first = Write(document);
        ReadResult again = Read(first);
        ASSERT_NE(again.document, nullptr) << "saved file does not open: " << again.code;
        EXPECT_LE(again.code, opened == kResultOK ? kResultOK : 16);
        EXPECT_EQ(ObjectClasses(again.document), ObjectClasses(document));
        EXPECT_EQ(DocumentToolCount(again.document), DocumentToolCount(document));
        const std::vector<uint8_t> second = Write(again.document);
        EXPECT_TRUE(second == first) << "second save differs (" << first.size() << " and " << second.size()
                                     << " bytes)";
    }
    void CheckDocuments(const char* target, size_t skip = 0) {
        const std::vector<SeedFile> seeds = Seeds(target, skip);
        ASSERT_FALSE(seeds.empty()) << kSeedRoot << "/" << target;
        for (const SeedFile& seed : seeds) {
            SCOPED_TRACE(seed.name);
            ReadResult r = Read(seed.bytes);
            if (!r.document) continue;
            CheckRoundTrip(r.document, r.code);
        }
    }
};

TEST_F(SeedRoundTrip, DocumentsSaveAndSaveAgainToTheSameBytes) {
    CheckDocuments("document_read_fuzz");
    CheckDocuments("document_read_oom_fuzz", 2);
}

// Older documents open through the document reader or, bare, straight into a page.
TEST_F(SeedRoundTrip, ConvertedOlderDocumentsSaveAndSaveAgainToTheSameBytes) {
    CheckDocuments("legacy_document_fuzz");
    for (const SeedFile& seed : Seeds("legacy_document_fuzz")) {
        SCOPED_TRACE(seed.name);
        EngineDocument* d = NewDocument();
        Sketch* page = AddPage(d);
        StreamHandle h = 0;
        ASSERT_EQ(OpenMemoryStreamCopy(seed.bytes.data(), uint32_t(seed.bytes.size()), &h), kResultOK);
        Sketch* previous = nullptr;
        SetCurrentSketch(page, &previous);
        const ResultCode rc = ReadLegacyDocument(h, page, d, nullptr);
        if (!IsFatalResult(rc)) RecomputeSketch(false);
        SetCurrentSketch(previous, nullptr);
        DiscardStream(h);
        if (!IsFatalResult(rc)) CheckRoundTrip(d, rc);
    }
}

// Pages and partial sketches as the clipboard and the body reader hold them.
TEST_F(SeedRoundTrip, SketchBodiesSaveAndSaveAgainToTheSameBytes) {
    for (const char* target : { "sketch_body_fuzz", "paste_fuzz" }) {
        for (const SeedFile& seed : Seeds(target)) {
            SCOPED_TRACE(seed.name);
            for (const FormatInfo& f : { kCurrentPageFormat, kCurrentPartialFormat }) {
                auto read = [&](const std::vector<uint8_t>& bytes) {
                    StreamHandle h = 0;
                    EXPECT_EQ(OpenMemoryStreamCopy(bytes.data(), uint32_t(bytes.size()), &h), kResultOK);
                    Sketch* sketch = nullptr;
                    ReadSketch(h, &sketch, nullptr, f);
                    DiscardStream(h);
                    return sketch;
                };
                auto write = [&](Sketch* sketch) {
                    StreamHandle h = 0;
                    EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
                    EXPECT_EQ(WriteSketch(h, sketch, f.sketchKind == 1, false), kResultOK);
                    EXPECT_EQ(CloseStream(h), kResultOK);
                    return TakeStreamVector(h);
                };
                Sketch* sketch = read(seed.bytes);
                if (!sketch) continue;
                int32_t givens = 0;
                Sketch* previous = nullptr;
                SetCurrentSketch(sketch, &previous);
                PtrListSize(sketch->givenList, &givens);
                SetCurrentSketch(previous, nullptr);
                if (f.sketchKind == 2 && givens == 0) {
                    FreeSketch(sketch);
                    continue;
                }
                const std::vector<uint8_t> first = write(sketch);
                FreeSketch(sketch);
                Sketch* again = read(first);
                ASSERT_NE(again, nullptr);
                const std::vector<uint8_t> second = write(again);
                FreeSketch(again);
                EXPECT_TRUE(second == first) << "format " << f.sketchKind << ": second save differs";
            }
        }
    }
}

// A document opened while memory fails at any one request either fails with out of
// memory or is the whole document: saved, it gives the bytes of the document opened with
// memory to spare. (A value's text the recompute after reading could not make was lost,
// the page opening as if whole.) The one smaller document allowed is a table too large
// for memory that keeps its header rows, with warning 4; the reader marks it, as a table
// of one entry is back to its rows once the recompute adds the entry again. Answers how
// many opens cut a table so.
class StarvedOpens : public SeedRoundTrip {
protected:
    int32_t CheckStarvedOpens(const std::vector<uint8_t>& file) {
        SetRandomSeed(1);
        const uint64_t before = AllocRequestCount();
        ReadResult full = Read(file);
        const uint64_t requests = AllocRequestCount() - before;
        EXPECT_NE(full.document, nullptr);
        if (!full.document) return 0;
        const std::vector<uint8_t> whole = Write(full.document);
        int32_t cuts = 0;
        for (uint32_t n = 1; n <= requests; ++n) {
            SCOPED_TRACE(n);
            SetRandomSeed(1);  // pages stored without an id get the same fresh one
            EngineDocument* starved = nullptr;
            const ResultCode code = ReadFailingAt(file, n, &starved);
            if (!starved) {
                EXPECT_EQ(code, kResultOutOfMemory);
                continue;
            }
            const bool cut = code == KeepWorstError(full.code, kResultRecordLong) &&
                             fuzz_round_trip::TableCut(full.document, starved);
            const bool same = code == full.code && Write(starved) == whole;
            FreeEngineDocument(starved);
            if (cut) {
                ++cuts;
                continue;
            }
            EXPECT_EQ(code, full.code);
            EXPECT_TRUE(same) << "request " << n << " lost part of the document";
        }
        return cuts;
    }
};

TEST_F(StarvedOpens, GiveTheWholeDocumentOrOutOfMemory) {
    std::vector<uint8_t> file;
    for (SeedFile& seed : Seeds("document_read_fuzz"))
        if (seed.name.ends_with("/every_kind")) file = std::move(seed.bytes);
    ASSERT_FALSE(file.empty());
    CheckStarvedOpens(file);
}

// A table of one entry (its metric and header rows and one row of values) whose grid
// finds no memory keeps the header rows, and the recompute after reading adds an entry
// of the current values: as many rows as before, and still a cut table.
TEST_F(StarvedOpens, ATableOfOneEntryCutForMemoryIsTheAllowedLoss) {
    for (const bool tracking : { true, false }) {
        SCOPED_TRACE(tracking);
        EngineDocument* d = NewDocument();
        Sketch* page = AddPage(d);
        Sketch* previous = nullptr;
        SetCurrentSketch(page, &previous);
        auto point = [](double x, double y) {
            const ObjectTemplate t = { kTypeFree, 0, 0, kClassPoint, 1, kKindPoint, 0 };
            SketchObject* p = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
            SetPointPosition(p, x, y, 1, nullptr, false);
            return p;
        };
        auto build = [](int32_t type, std::initializer_list<SketchObject*> parents) {
            PtrList list = 0;
            for (SketchObject* o : parents) EXPECT_TRUE(PtrListAppend(&list, o));
            return ConstructObject(type, nullptr, list, 0, true, false, nullptr);
        };
        SketchObject* table = build(kTypeMeasurementTable, { build(kTypeDistance, { point(0, 0), point(30, 40) }) });
        ASSERT_NE(table, nullptr);
        RecomputeSketch(false);
        if (!tracking) SetTableCollectFlag(table, 0);
        ASSERT_EQ(TableDataOf(table)->rowCount, 3);
        SetCurrentSketch(previous, nullptr);
        const std::vector<uint8_t> file = Write(d);
        SaveFuzzSeed("document_read_fuzz", tracking ? "table_of_one_entry" : "table_of_one_frozen_entry", file);
        EXPECT_GT(CheckStarvedOpens(file), 0);
    }
}

}  // namespace
