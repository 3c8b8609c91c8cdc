// A wrapped caption saved and read again, by figlate and by figmantle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/sketch_fixture.h"
#include "engine/docio/codec_checks.h"
#include "engine/docio/record_codecs.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/streams.h"
#include "engine/core/services/geometry_codecs.h"
#include "engine/text/captions.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/text/plain_caption.h"
#include "layout_forms_installed.h"
#include "release2/text/wrap_width.h"
#include "tests/engine/docio/stream_bytes.h"
#include "tests/engine/text/layout_test_util.h"

namespace {

class WrapCaptionRecord : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        ASSERT_TRUE(InitStreamTable());
    }

    SketchObject* ReadBack(const std::vector<uint8_t>& bytes) {
        SketchObject* back = MakePlainCaption(nullptr);
        EXPECT_EQ(ReadCodecRecord(TransferCaptionData, back, bytes.data(), uint32_t(bytes.size()), kCurrentPageFormat),
                  kResultOK);
        return back;
    }
};

std::string Rows(LayoutNode* tree) { return WriteLayout(tree, kWritePlainText); }

std::vector<uint8_t> WritePage(Sketch* s) {
    StreamHandle h;
    EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
    EXPECT_EQ(WriteSketch(h, s, true, false), kResultOK);
    EXPECT_EQ(CloseStream(h), kResultOK);
    return TakeStreamVector(h);
}

Sketch* ReadPage(const std::vector<uint8_t>& bytes) {
    StreamHandle h;
    EXPECT_EQ(OpenMemoryStreamCopy(bytes.data(), uint32_t(bytes.size()), &h), kResultOK);
    Sketch* back = nullptr;
    EXPECT_FALSE(IsFatalResult(ReadSketch(h, &back, nullptr, kCurrentPageFormat)));
    DiscardStream(h);
    return back;
}

SketchObject* FirstCaption(Sketch* s) {
    for (SketchObject* o = s ? s->firstObject : nullptr; o; o = o->nextInSketch)
        if (o->objectClass == kClassCaption) return o;
    return nullptr;
}

TEST_F(WrapCaptionRecord, FiglateKeepsTheWidthFigmantleTheRows) {
    const LayoutDrawState state = TestDrawState();
    std::vector<uint8_t> bytes;
    {
        LaterLayoutInstalled later;
        SketchObject* c = MakePlainCaption("aaa bbb ccc dd");
        LayoutNode*& layout = CaptionDataOf(c)->layout;
        ASSERT_TRUE(SetLayoutWrapWidth(&layout, 50, 1));
        MeasureLayout(layout, &state);
        FitLayoutWrapWidth(layout, &state);
        ASSERT_EQ(Rows(layout), "aaa bbb\r\nccc dd");
        ASSERT_EQ(GetLayoutWrapWidth(layout, nullptr), 43);
        bytes = WriteThroughCodec(TransferCaptionData, c, kCurrentPageFormat);
        SketchObject* back = ReadBack(bytes);
        LayoutNode* read = CaptionDataOf(back)->layout;
        MeasureLayout(read, &state);
        EXPECT_EQ(Rows(read), "aaa bbb\r\nccc dd");
        EXPECT_EQ(GetLayoutWrapWidth(read, nullptr), 43);
        EXPECT_EQ(WriteLayout(read), WriteLayout(layout));
    }
    // figmantle: the same rows, hard, and nothing wrapped to write back.
    SketchObject* back = ReadBack(bytes);
    LayoutNode* read = CaptionDataOf(back)->layout;
    MeasureLayout(read, &state);
    EXPECT_EQ(Rows(read), "aaa bbb\r\nccc dd");
    EXPECT_EQ(GetLayoutWrapWidth(read, nullptr), 0);
    EXPECT_EQ(WriteLayout(read).find("<F"), std::string::npos);
}

// A labelled caption in a style of its own: its label record comes before its style, and
// laying it out there, in the style of new captions, fitted its width to narrower rows
// than its own style gives, so that each open broke it into more rows.
TEST_F(WrapCaptionRecord, ALabelledCaptionInItsOwnStyleOpensAsItWasSaved) {
    LaterLayoutInstalled later;
    SketchObject* c = MakePlainCaption("one two three four");
    ASSERT_NE(c, nullptr);
    TextStyle style = c->textStyle;
    style.field[kStyleSize] = 24;
    SetCaptionStyle(c, &style);
    ASSERT_EQ(SetObjectLabel(c, "Note", false), 0);
    LayoutNode*& layout = CaptionDataOf(c)->layout;
    ASSERT_TRUE(SetLayoutWrapWidth(&layout, 150, 1));
    RelayoutObjectText(c, false);
    const std::string rows = Rows(layout);
    ASSERT_NE(rows.find("\r\n"), std::string::npos);

    // Opened, a wrapped caption's width is fitted to its rows; from then on it saves as it
    // opened.
    Sketch* once = ReadPage(WritePage(sketch));
    ASSERT_NE(FirstCaption(once), nullptr);
    EXPECT_EQ(Rows(CaptionDataOf(FirstCaption(once))->layout), rows);
    const std::vector<uint8_t> saved = WritePage(once);
    Sketch* twice = ReadPage(saved);
    ASSERT_NE(FirstCaption(twice), nullptr);
    EXPECT_EQ(Rows(CaptionDataOf(FirstCaption(twice))->layout), rows);
    EXPECT_EQ(WritePage(twice), saved);
    FreeSketch(twice);
    FreeSketch(once);
}

}  // namespace
