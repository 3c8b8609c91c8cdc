// A line of styled text drawn for a dimmed object takes a colour moved toward the
// background; other text keeps its style's colour.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/services/fonts.h"
#include "engine/core/sketch_object.h"
#include "engine/text/text_style.h"
#include "platform/win32/fonts.h"
#include "platform/win32/render/object_style.h"
#include "tests/platform/win32/render_fixture.h"

namespace {

// The clipping rectangles of an old-style metafile's text records.
int CALLBACK CollectClips(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM user) {
    const auto* p = reinterpret_cast<const int16_t*>(record->rdParm);
    if (record->rdFunction == META_EXTTEXTOUT && (p[3] & ETO_CLIPPED))
        reinterpret_cast<std::vector<RECT>*>(user)->push_back({ p[4], p[5], p[6], p[7] });
    return 1;
}

class StyledText : public RenderTest {
protected:
    StyledText() {
        static const bool fonts = BuildFontList();
        EXPECT_TRUE(fonts);
        FillTextStyle(&style_, 1);
        style_.field[kStyleFont] = 0;
        style_.field[kStyleSize] = 24;
        style_.field[kStyleScriptLevel] = 0;
        style_.field[kStyleRed] = 1;  // black
        style_.field[kStyleGreen] = 1;
        style_.field[kStyleBlue] = 1;
        savedLevel_ = GetDimLevel();
        SetDimLevel(kFixedDimLevel);
    }
    ~StyledText() override { RestoreDimLevel(savedLevel_); }
    void Draw(const SketchObject* object) {
        canvas_.Fill(kWhite);
        const StyledTextLine line = { &port_, "MMMM", 4, &style_, 0, 10, 10, object };
        DrawStyledTextLine(&line);
    }
    TextStyle style_{};
    int32_t savedLevel_ = 0;
};

TEST_F(StyledText, ADimmedObjectsTextMovesTowardTheBackground) {
    SketchObject object{};
    Draw(&object);
    EXPECT_GT(canvas_.Count(kBlack), 0);

    object.markFlags = kMarkDimmed;
    Draw(&object);
    EXPECT_EQ(canvas_.Count(kBlack), 0);
    const RECT drawn = canvas_.Extent(kWhite);
    EXPECT_FALSE(IsRectEmpty(&drawn));  // still drawn, only lighter
}

// A label drawn into an old-style metafile, whose DC cannot measure, plays back as the
// screen shows it. (It was measured on the metafile's DC and clipped to what came back:
// nothing, or a character or two, was left.)
TEST_F(StyledText, AnOldStyleMetafileKeepsTheWholeLine) {
    Draw(nullptr);
    const RECT screen = canvas_.Extent(kWhite);
    ASSERT_GT(screen.right - screen.left, 40);
    HDC metafile = CreateMetaFileA(nullptr);
    ASSERT_NE(metafile, nullptr);
    GraphicsPort port{};
    port.dc = metafile;
    const StyledTextLine line = { &port, "MMMM", 4, &style_, 0, 10, 10, nullptr };
    DrawStyledTextLine(&line);
    HMETAFILE played = CloseMetaFile(metafile);
    ASSERT_NE(played, nullptr);
    // The line is clipped to its measured box, widened for a slant: no wider than the
    // screen's ink and a quarter of the height.
    std::vector<RECT> clips;
    EnumMetaFile(nullptr, played, CollectClips, reinterpret_cast<LPARAM>(&clips));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NEAR(clips[0].left, 10, 1);
    EXPECT_NEAR(clips[0].top, 10, 1);
    EXPECT_GE(clips[0].right, screen.right);
    EXPECT_LE(clips[0].right, screen.right + 24 / 4 + 4);
    EXPECT_GE(clips[0].bottom, screen.bottom);
    EXPECT_LE(clips[0].bottom, screen.bottom + 10);
    canvas_.Fill(kWhite);
    PlayMetaFile(canvas_.dc(), played);
    DeleteMetaFile(played);
    const RECT ink = canvas_.Extent(kWhite);
    EXPECT_NEAR(ink.left, screen.left, 1);
    EXPECT_NEAR(ink.top, screen.top, 1);
    EXPECT_NEAR(ink.right, screen.right, 1);
    EXPECT_NEAR(ink.bottom, screen.bottom, 1);
}

}  // namespace
