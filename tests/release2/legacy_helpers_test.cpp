// What figlate adds to the import of older documents: a caption's stored box width, and
// an old point plotted from one value, built on hidden helpers; each checked both ways.
#include "release2/engine/legacy_helpers.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/calc/value_objects.h"
#include "engine/core/construction_data.h"
#include "engine/core/marks.h"
#include "engine/core/points.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/transform_maps.h"
#include "engine/docio/document_fixture.h"
#include "engine/docio/legacy_writer.h"
#include "engine/docio/seed_files.h"
#include "engine/text/captions.h"
#include "engine/text/layout_test_util.h"
#include "engine/text/object_labels.h"
#include "layout_forms_installed.h"
#include "release2/engine/engine_forms.h"
#include "release2/text/caption_width.h"
#include "release2/text/layout_forms.h"

namespace {

// Gathers the engine, layout and caption forms into one record, so that installing it gives an
// import everything the figlate conversions in these tests need.
void AddImportForms(LaterReleaseForms* forms) {
    AddEngineForms(forms);
    AddLayoutForms(forms);
    AddCaptionForms(forms);
}

// Installs those forms for as long as it lives and resets them when destroyed. The tests keep one
// in a std::optional so each loop pass can choose figlate or not, and the forms are gone before
// the next pass starts.
struct ImportFormsInstalled {
    ImportFormsInstalled() {
        LaterReleaseForms forms{};
        AddImportForms(&forms);
        InstallLaterForms(forms);
    }
    ~ImportFormsInstalled() { ResetLaterForms(); }
};

class LegacyHelpers : public SketchTest {
protected:
    // Fetches the coordinate system through GetCoordinateSystem; the created flag is ignored. A
    // null result is reported but still returned, so the calling test stops at its first use.
    SketchObject* System() {
        bool created = false;
        SketchObject* system = GetCoordinateSystem(0, true, &created);
        EXPECT_NE(system, nullptr);
        return system;
    }
    // Counts the objects in the sketch order, so a test can tell how many objects a call added.
    int32_t Count() const { return int32_t(SketchOrder().size()); }
};

// Both passes share the same value, system and shared pointer. Only the first pass finds shared
// null, and the final count shows that the second pass reuses that parameter and makes only a new
// point and image.
TEST_F(LegacyHelpers, APlottedValueAndItsStepAcrossTheAxis) {
    SketchObject* system = System();
    SketchObject* value = Value(1);
    const int32_t before = Count();
    SketchObject* shared = nullptr;
    SketchObject* made[2] = {};
    for (bool flag : { true, false }) {
        SCOPED_TRACE(flag);
        // shared goes in as an in/out pointer: null asks for a new zero parameter, and non-null
        // hands the existing one back to the call.
        ASSERT_EQ(CreateLegacyHelperObjects(value, system, flag, &shared, made), kResultOK);
        ASSERT_NE(shared, nullptr);
        SketchObject* point = made[0];
        SketchObject* image = made[1];
        EXPECT_EQ(shared->objectClass, kClassCalculation);
        EXPECT_EQ(shared->objectKind, kKindPlainParameter);
        EXPECT_EQ(ValueDisplayOf(shared)->value, 0);
        EXPECT_EQ(point->constructionType, 73);
        // The flag decides only the order of the first two parents; the system stays last either
        // way.
        EXPECT_EQ(Parents(point), flag ? (std::vector<SketchObject*>{ value, shared, system })
                                       : (std::vector<SketchObject*>{ shared, value, system }));
        EXPECT_EQ(image->constructionType, 21);
        EXPECT_EQ(Parents(image), std::vector<SketchObject*>{ point });
        for (SketchObject* o : { shared, point, image }) EXPECT_EQ(o->hidden, kHiddenAsConsumed);
        ASSERT_EQ(point->exists, 1);
        ASSERT_EQ(image->exists, 1);
        // With the flag the value is an x and the step goes up across the horizontal
        // axis; without, it is a y and the step goes right.
        const RealPoint p = PointPosition(point), q = PointPosition(image);
        // The image is exactly 100 units from its point along one axis and 0 along the other. A
        // negative y difference is the upward step named above.
        EXPECT_DOUBLE_EQ(q.x - p.x, flag ? 0 : 100);
        EXPECT_DOUBLE_EQ(q.y - p.y, flag ? -100 : 0);
    }
    EXPECT_EQ(Count(), before + 1 + 4);  // one parameter, two pairs
}

// Makes allocation n fail, for n = 1, 2, … until a call succeeds. Every starved call must report
// out of memory, return no objects and leave the object count as it was.
TEST_F(LegacyHelpers, OutOfMemoryLeavesNothingMade) {
    SketchObject* system = System();
    SketchObject* value = Value(2);
    const int32_t before = Count();
    for (uint32_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        SketchObject* shared = nullptr;
        // made starts out holding value, so the null check below proves the call clears it on
        // failure rather than leaving it untouched.
        SketchObject* made[2] = { value, value };
        SetAllocFailureAfter(n);
        const int32_t rc = CreateLegacyHelperObjects(value, system, true, &shared, made);
        // Failure injection is reset to 0 before any check runs, so the assertions and the next
        // pass are not starved themselves.
        SetAllocFailureAfter(0);
        if (rc == kResultOK) break;
        ASSERT_EQ(rc, kResultOutOfMemory);
        EXPECT_EQ(shared, nullptr);
        EXPECT_EQ(made[0], nullptr);
        ASSERT_EQ(Count(), before);
        // Bounds the loop if the call never succeeds under injection.
        ASSERT_LT(n, 500u);
    }
}

class LegacyImport : public DocumentTest {
protected:
    // Saves the bytes as a fuzz seed, reads them and checks the result code. It returns the first
    // page, or null when there is no document or it has no pages. The static serial gives each
    // seed a name of its own across every call in the process.
    Sketch* Open(const std::vector<uint8_t>& bytes, ResultCode expected) {
        // The older reader's fuzz target takes these documents as seeds.
        static int serial = 0;
        SaveFuzzSeed("legacy_document_fuzz", std::string("figlate_import_") + std::to_string(++serial), bytes);
        ReadResult r = Read(bytes);
        EXPECT_EQ(r.code, expected);
        if (!r.document || DocumentPageCount(r.document) == 0) return nullptr;
        return DocumentPageAt(r.document, 0);
    }
    // Walks the page's object list from firstObject through nextInSketch, in sketch order.
    static std::vector<SketchObject*> Objects(const Sketch* s) {
        std::vector<SketchObject*> out;
        for (SketchObject* o = s->firstObject; o; o = o->nextInSketch) out.push_back(o);
        return out;
    }
};

// The same four-word caption wraps only with figlate's forms and a box wide enough to split it;
// width 10 is too narrow to split it at all.
TEST_F(LegacyImport, CaptionsWrapToTheirStoredBoxWidthInFiglateOnly) {
    struct Case { bool figlate; bool mac; int16_t box; const char* body; bool wraps; };
    const Case cases[] = {
        { false, false, 120, "one two three four", false },
        { true, false, 120, "one two three four", true },
        { true, true, 90, "one two three four", true },
        { true, false, 10, "one two three four", false },
        // Nothing to break: a width that would not be saved is not kept either.
        { true, false, 120, "one", false },
        { true, true, 120, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.figlate << " " << c.mac << " " << c.box);
        // Stays empty for the cases without figlate, so those cases read with no later forms
        // installed.
        std::optional<ImportFormsInstalled> later;
        if (c.figlate) later.emplace();
        LegacyWriter w(c.mac);
        LegacyObjectSpec text = LegacyCaption(w, c.mac, c.body, 40, 50, 12);
        text.boxWidth = c.box;
        text.boxHeight = 30;
        w.Add(text);
        Sketch* page = Open(w.Bytes(), kResultOlderFormat);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(Objects(page).size(), 1u);
        LayoutNode* layout = CaptionDataOf(Objects(page)[0])->layout;
        // Broken at the box's width, then fitted to the rows as a read caption is.
        const int32_t width = c.figlate ? GetLayoutWrapWidth(layout, nullptr) : 0;
        if (c.wraps) {
            EXPECT_GT(width, 10);
            EXPECT_LE(width, c.box);
            // Two or more rows show the text really broke at the stored width.
            EXPECT_GE(LayoutChildCount(FindRowsNode(layout)), 2);
        } else {
            EXPECT_EQ(width, 0);
        }
        EXPECT_EQ(Objects(page)[0]->bounds.left, 40);
        // Saved, the converted caption opens again as it was, and saves the same.
        const std::vector<uint8_t> saved = Write(page->document);
        ReadResult again = Read(saved);
        ASSERT_NE(again.document, nullptr);
        LayoutNode* reread = CaptionDataOf(DocumentPageAt(again.document, 0)->firstObject)->layout;
        EXPECT_EQ(WriteLayout(reread, 0), WriteLayout(layout, 0));
        EXPECT_EQ(Write(again.document), saved);
    }
}

// The writer numbers objects from 1 in the order added. Each plotted point (code 59) has parents
// {4, 3}, the calculation and the system. The segment joins the origin (1) to the first plotted
// point, V (5).
TEST_F(LegacyImport, APointPlottedFromOneValueIsBuiltOnHelpersInFiglate) {
    for (bool figlate : { false, true }) {
        SCOPED_TRACE(figlate);
        std::optional<ImportFormsInstalled> later;
        if (figlate) later.emplace();
        LegacyWriter w(false);
        w.Add(LegacyPoint(w, 100, 200));  // 1 the origin
        w.Add(LegacyUnitPoint(w, 1));       // 2
        w.Add(LegacySystem(w, { 1, 2 }));   // 3
        w.Add(LegacyCalculation(w, {}, { 3 }));  // 4: the value 3
        for (const char* label : { "V", "W" }) {
            LegacyObjectSpec plotted = LegacyPoint(w, 0, 0, label);
            plotted.code = 59;
            plotted.parents = { 4, 3 };
            plotted.labelShown = 1;
            w.Add(plotted);
        }
        LegacyObjectSpec segment;  // 7: depends on the first plotted point
        segment.oldClass = 2;
        segment.kind = 9;
        segment.code = 2;
        segment.data.assign(30, 0);
        segment.data[29] = 2;
        segment.parents = { 1, 5 };
        w.Add(segment);
        // Without figlate the plotted points cannot be converted, so the read reports a skipped
        // object; with it the result is the ordinary older-format code.
        Sketch* page = Open(w.Bytes(), figlate ? kResultOlderFormat : kResultSkippedObject);
        ASSERT_NE(page, nullptr);
        std::vector<SketchObject*> plotted, images, parameters, segments;
        for (SketchObject* o : Objects(page)) {
            if (o->constructionType == 73) plotted.push_back(o);
            if (o->constructionType == 21) images.push_back(o);
            // Only the helpers are both plain parameters and hidden as consumed, so this picks out
            // the shared zero.
            if (o->objectKind == kKindPlainParameter && o->hidden == kHiddenAsConsumed) parameters.push_back(o);
            if (o->objectClass == kClassStraight && o->constructionType == kTypeSegment) segments.push_back(o);
        }
        if (!figlate) {
            // Left out, and what was built on it with it.
            EXPECT_TRUE(plotted.empty());
            EXPECT_TRUE(segments.empty());
            continue;
        }
        ASSERT_EQ(plotted.size(), 2u);
        ASSERT_EQ(images.size(), 2u);
        ASSERT_EQ(parameters.size(), 1u);  // one zero for the whole import
        EXPECT_EQ(segments.size(), 1u);
        char label[kLabelBufferSize];
        // The label set in the old file carries over to the first converted point.
        GetObjectLabelText(plotted[0], label, sizeof label);
        EXPECT_STREQ(label, "V");
        for (SketchObject* p : plotted) {
            EXPECT_EQ(p->hidden, kShown);
            EXPECT_EQ(p->exists, 1);
        }
        for (SketchObject* o : images) EXPECT_EQ(o->hidden, kHiddenAsConsumed);
        EXPECT_EQ(ValueDisplayOf(parameters[0])->value, 0);
        // Saved, the page opens again as it was, and saves the same.
        const std::vector<uint8_t> saved = Write(page->document);
        ReadResult again = Read(saved);
        ASSERT_NE(again.document, nullptr);
        // Compares the two object lists pairwise in order, so the reread page must keep the count
        // and order of objects, including every hidden helper.
        std::vector<SketchObject*> before = Objects(page), after = Objects(DocumentPageAt(again.document, 0));
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after[i]->constructionType, before[i]->constructionType);
            EXPECT_EQ(after[i]->hidden, before[i]->hidden);
            EXPECT_EQ(after[i]->objectKind, before[i]->objectKind);
            EXPECT_EQ(after[i]->exists, before[i]->exists);
        }
        const std::vector<uint8_t> second = Write(again.document);
        // On the first differing byte, prints hex from up to 40 bytes before it to 24 after, taken
        // from both saves, then stops comparing.
        EXPECT_EQ(second.size(), saved.size());
        for (size_t i = 0; i < second.size() && i < saved.size(); ++i)
            if (second[i] != saved[i]) {
                std::string a, b;
                for (size_t k = (i > 40 ? i - 40 : 0); k < i + 24 && k < saved.size(); ++k) {
                    char h[4];
                    // h holds two hex digits, a blank and the terminating NUL.
                    std::snprintf(h, sizeof h, "%02x ", saved[k]);
                    a += h;
                    std::snprintf(h, sizeof h, "%02x ", second[k]);
                    b += h;
                }
                ADD_FAILURE() << "first difference at " << i << "\n" << a << "\n" << b;
                break;
            }
    }
}

// Under figlate's forms a starved import is out of memory or the whole document, to the
// saved byte: a caption wrapped at its box width whose rows could not all be split, and a
// plotted value whose hidden helper could not make its value text, are not opened as if
// whole.
TEST_F(LegacyImport, StarvedImportsGiveTheWholeDocumentOrOutOfMemory) {
    // figlate's forms stay installed for the whole test; one file exercises a wrapped caption and
    // the other a plotted value.
    ImportFormsInstalled later;
    LegacyWriter caption(false);
    LegacyObjectSpec text = LegacyCaption(caption, false, "one two three four", 40, 50, 12);
    text.boxWidth = 120;
    text.boxHeight = 30;
    caption.Add(text);
    LegacyWriter plot(false);
    plot.Add(LegacyPoint(plot, 100, 200));
    plot.Add(LegacyUnitPoint(plot, 1));
    plot.Add(LegacySystem(plot, { 1, 2 }));
    plot.Add(LegacyCalculation(plot, {}, { 3 }));
    LegacyObjectSpec plotted = LegacyPoint(plot, 0, 0, "V");
    plotted.code = 59;
    plotted.parents = { 4, 3 };
    plot.Add(plotted);
    for (const std::vector<uint8_t>& file : { caption.Bytes(), plot.Bytes() }) {
        SetRandomSeed(1);  // the page gets a fresh random id: the same in every read
        ReadResult whole = Read(file);
        ASSERT_EQ(whole.code, kResultOlderFormat);
        // The unstarved read gives the bytes that every starved read that succeeds must reproduce.
        const std::vector<uint8_t> expected = Write(whole.document);
        bool succeeded = false;
        for (uint32_t n = 1; n < 4000 && !succeeded; ++n) {
            SCOPED_TRACE(n);
            const uint64_t failed = FailedAllocCount();
            EngineDocument* r = nullptr;
            SetRandomSeed(1);
            const ResultCode rc = ReadFailingAt(file, n, &r);
            // When the failed count did not rise, allocation n was never reached, so this read ran
            // whole and the loop ends after it.
            succeeded = FailedAllocCount() == failed;  // past the last request
            // A read that runs out of memory must hand back no document at all.
            if (rc == kResultOutOfMemory) {
                EXPECT_EQ(r, nullptr);
                continue;
            }
            EXPECT_EQ(rc, kResultOlderFormat);
            ASSERT_NE(r, nullptr);
            // A starved read that still reports success must have absorbed the failure without
            // changing what was opened.
            EXPECT_TRUE(Write(r) == expected) << "a starved import opened another document";
            FreeEngineDocument(r);
        }
        // Fails when 4000 attempts never got past the read's last allocation.
        EXPECT_TRUE(succeeded);
    }
}

}  // namespace
