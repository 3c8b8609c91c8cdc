#include "release2/platform/document_charsets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/services/coord_systems.h"
#include "engine/core/services/document_io.h"
#include "engine/core/services/later_release.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/streams.h"
#include "engine/docio/transfer_context.h"
#include "engine/text/code_tables.h"
#include "release2/platform/platform_forms.h"
#include "engine/text/layout.h"
#include "engine/text/object_labels.h"
#include "tests/engine/core/sketch_fixture.h"
#include "tests/engine/text/plain_caption.h"

namespace {

class DocumentCharsets : public SketchTest {
protected:
    static char* Heap(const std::string& s) {
        auto* p = static_cast<char*>(AllocMemory(s.size() + 1, 0));
        std::memcpy(p, s.c_str(), s.size() + 1);
        return p;
    }
    // The page as saved.
    static std::string Save(Sketch* s) {
        StreamHandle out = 0;
        EXPECT_EQ(OpenMemoryStream(0, &out), kResultOK);
        EXPECT_EQ(WritePageSketch(out, s, false), kResultOK);
        CloseStream(out);
        uint32_t length = 0;
        void* bytes = TakeStreamBytes(out, &length);
        std::string kept(static_cast<const char*>(bytes), length);
        FreeMemory(bytes);
        return kept;
    }
    // The page read from `bytes` as written in `charset`.
    static Sketch* Open(const std::string& bytes, int32_t charset) {
        StreamHandle in = 0;
        EXPECT_EQ(OpenMemoryStreamCopy(bytes.data(), uint32_t(bytes.size()), &in), kResultOK);
        FormatInfo format = kCurrentPageFormat;
        format.charset = charset;
        Sketch* read = nullptr;
        EXPECT_FALSE(IsFatalResult(ReadSketch(in, &read, nullptr, format)));
        DiscardStream(in);
        return read;
    }
    std::string Label(SketchObject* o) {
        char buffer[kLabelBufferSize];
        uint32_t length = 0;
        GetObjectLabel(o, o->label.level, buffer, &length);
        return std::string(buffer, length);
    }
};

}  // namespace

TEST_F(DocumentCharsets, MacTextsOfTheSketchAndItsLabelsBecomeWindowsText) {
    sketch->title = Heap("Page \xB9");
    SketchObject* a = PointAt(10, 10);
    SketchObject* b = PointAt(20, 20);
    SketchObject* c = PointAt(30, 30);
    ASSERT_EQ(SetObjectLabel(a, "\xDB" "A", false), 0);
    // 60 pi signs would be 120 letters: too long, the label stays.
    ASSERT_EQ(SetObjectLabel(b, std::string(60, '\xB9').c_str(), false), 0);
    ASSERT_EQ(SetObjectLabel(c, "plain", false), 0);

    ConvertDocumentTexts(sketch, kCharsetWindows);  // already the program's set: no pass
    EXPECT_STREQ(sketch->title, "Page \xB9");
    EXPECT_EQ(Label(a), "\xDB" "A");

    ConvertDocumentTexts(sketch, kCharsetMac);
    EXPECT_STREQ(sketch->title, "Page pi");
    EXPECT_EQ(Label(a), "\xA4" "A");
    EXPECT_EQ(Label(b), std::string(60, '\xB9'));
    EXPECT_EQ(Label(c), "plain");
}

TEST_F(DocumentCharsets, LayoutRunsConvertOnlyWhenChanged) {
    LayoutNode* tree = LayoutFromPlainText("r\xB9 \xDB", 4, 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(ConvertLayoutTexts(tree, kCharsetMac, kCharsetWindows));
    std::string text;
    ForEachLayoutNode(tree, [&](LayoutNode* n) {
        int32_t length = 0;
        if (n->kind == kLayoutTextRun) {
            const char* run = GetTextRun(n, &length);
            text.append(run, size_t(length));
        }
        return true;
    });
    EXPECT_EQ(text, "rpi \xA4");
    LayoutNode* plain = LayoutFromPlainText("plain", 5, 0);
    EXPECT_FALSE(ConvertLayoutTexts(plain, kCharsetMac, kCharsetWindows));
    FreeLayoutNode(plain);

    // Out of memory: the run is kept and nothing reports a change.
    LayoutNode* other = LayoutFromPlainText("\xB9", 1, 0);
    SetAllocFailureAfter(1, true);
    EXPECT_FALSE(ConvertLayoutTexts(other, kCharsetMac, kCharsetWindows));
    SetAllocFailureAfter(0);
    FreeLayoutNode(other);
    FreeLayoutNode(tree);
}

// The sketch reader converts only in the later release and only for a document in
// another character set; the format stores none, so current documents are never passed.
TEST_F(DocumentCharsets, ReaderConvertsThroughTheLaterReleaseOnly) {
    ASSERT_TRUE(InitStreamTable());
    SketchObject* a = PointAt(10, 10);
    ASSERT_EQ(SetObjectLabel(a, "x\xDB", false), 0);
    StreamHandle out = 0;
    ASSERT_EQ(OpenMemoryStream(0, &out), kResultOK);
    ASSERT_EQ(WritePageSketch(out, sketch, false), kResultOK);
    CloseStream(out);
    uint32_t length = 0;
    void* bytes = TakeStreamBytes(out, &length);
    ASSERT_NE(bytes, nullptr);

    LaterReleaseForms forms = {};
    AddPlatformForms(&forms);
    struct Case { bool later; int32_t charset; const char* label; };
    const Case cases[] = { { false, 2, "x\xDB" }, { true, 3, "x\xDB" }, { true, 2, "x\xA4" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.later) InstallLaterForms(forms);
        StreamHandle in = 0;
        ASSERT_EQ(OpenMemoryStreamCopy(bytes, length, &in), kResultOK);
        FormatInfo format = kCurrentPageFormat;
        format.charset = c.charset;
        Sketch* read = nullptr;
        EXPECT_FALSE(IsFatalResult(ReadSketch(in, &read, nullptr, format)));
        DiscardStream(in);
        ResetLaterForms();
        ASSERT_NE(read, nullptr);
        SketchObject* point = read->firstObject;
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(Label(point), c.label);
        FreeSketch(read);
    }
    FreeMemory(bytes);
}

// A caption whose text the conversion changes is measured again: the box saved is the
// converted text's, so the page saved, opened and saved again gives the same bytes.
TEST_F(DocumentCharsets, ConvertedCaptionsAreLaidOutAgain) {
    ASSERT_TRUE(InitStreamTable());
    SketchObject* c = MakePlainCaption("r\xB9\xB9\xB9");  // each pi becomes two letters
    ASSERT_NE(c, nullptr);
    const int32_t macWidth = c->bounds.right - c->bounds.left;
    const std::string mac = Save(sketch);
    LaterReleaseForms forms = {};
    AddPlatformForms(&forms);
    InstallLaterForms(forms);
    Sketch* converted = Open(mac, kCharsetMac);
    ASSERT_NE(converted, nullptr);
    const SketchObject* caption = converted->firstObject;
    EXPECT_GT(caption->bounds.right - caption->bounds.left, macWidth);
    const std::string first = Save(converted);
    Sketch* again = Open(first, kCharsetWindows);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->firstObject->bounds.right, caption->bounds.right);
    EXPECT_TRUE(Save(again) == first) << "the second save differs";
    ResetLaterForms();
    FreeSketch(again);
    FreeSketch(converted);
}

// An equation shows its own name, made from its label when the page is recomputed. The
// reader converts the label at the page's end and recomputes after that, so the equation
// saved shows the converted name, and opened again it saves the same bytes.
TEST_F(DocumentCharsets, AnEquationReadFromTheMacSetSavesItsConvertedName) {
    ASSERT_TRUE(InitStreamTable());
    SketchObject* system = CreateCoordSystem(0, 0, 0, kGridSquare);
    ASSERT_NE(system, nullptr);
    constexpr int32_t kTypeLineEquation = 54;
    SketchObject* line = Build(kTypeLine, { PointAt(340, 200), PointAt(400, 260) });
    SketchObject* equation = Build(kTypeLineEquation, { line, system });
    ASSERT_NE(equation, nullptr);
    ASSERT_EQ(SetObjectLabel(equation, "q\x83", false), 0);  // Mac E acute
    RecomputeSketch(false);
    const std::string mac = Save(sketch);

    LaterReleaseForms forms = {};
    AddPlatformForms(&forms);
    InstallLaterForms(forms);
    Sketch* converted = Open(mac, kCharsetMac);
    ASSERT_NE(converted, nullptr);
    const std::string first = Save(converted);
    EXPECT_NE(first.find("<T2xq\xC9>"), std::string::npos) << "the name shown is not the converted label";
    EXPECT_EQ(first.find("q\x83"), std::string::npos) << "the Mac name is still saved";
    Sketch* again = Open(first, kCharsetWindows);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Save(again) == first) << "the second save differs";
    ResetLaterForms();
    FreeSketch(again);
    FreeSketch(converted);
}

TEST(TraceFadingForms, LaterReleaseFadesInQuarterStepsUntilEveryCycleHasRun) {
    LaterReleaseForms forms = {};
    AddPlatformForms(&forms);
    EXPECT_EQ(forms.platform.traceFadeStepsToClear(), 32 * 4 + 1);
    Sketch sketch{};
    sketch.settings.traceFade = 1;
    EXPECT_EQ(forms.platform.traceFadeTicks(&sketch), 8);
}
