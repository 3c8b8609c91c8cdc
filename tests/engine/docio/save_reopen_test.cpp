// What a page holds after it is saved, opened and saved again: the same texts, boxes,
// labels and fonts, and the same bytes. Each page is also a seed of the body fuzz target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "seed_files.h"
#include "stream_bytes.h"
#include "engine/core/sketch_fixture.h"
#include "engine/calc/edit_record.h"
#include "engine/calc/parameters.h"
#include "engine/core/action_button_data.h"
#include "engine/core/memory.h"
#include "engine/core/units.h"
#include "engine/core/services/fonts.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/sketch_records.h"
#include "engine/docio/streams.h"
#include "engine/text/plain_caption.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/calc/value_objects.h"
#include "engine/core/object_parents.h"
#include "engine/core/services/measurements.h"

namespace {

class SaveReopenTest : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        ASSERT_TRUE(InitStreamTable());
    }
    void TearDown() override {
        for (Sketch* s : opened_) FreeSketch(s);
        SketchTest::TearDown();
    }
    static std::vector<uint8_t> Save(Sketch* s) {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
        EXPECT_EQ(WriteSketch(h, s, true, false), kResultOK);
        EXPECT_EQ(CloseStream(h), kResultOK);
        return TakeStreamVector(h);
    }
    Sketch* Open(const std::vector<uint8_t>& bytes, ResultCode expected = kResultOK) {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStreamCopy(bytes.data(), uint32_t(bytes.size()), &h), kResultOK);
        Sketch* back = nullptr;
        EXPECT_EQ(ReadSketch(h, &back, nullptr, kCurrentPageFormat), expected);
        DiscardStream(h);
        if (back) opened_.push_back(back);
        return back;
    }
    // Opens `bytes` and saves them; opened and saved once more they must not change.
    Sketch* OpenAndCheckSaves(const std::vector<uint8_t>& bytes, ResultCode expected = kResultOK) {
        Sketch* back = Open(bytes, expected);
        if (!back) return nullptr;
        const std::vector<uint8_t> first = Save(back);
        Sketch* again = Open(first);
        if (again) {
            EXPECT_TRUE(Save(again) == first) << "the second save differs";
        }
        return back;
    }
    static size_t Find(const std::vector<uint8_t>& bytes, uint32_t tag, size_t nth = 0) {
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8 + GetLE32(bytes.data() + at))
            if (GetLE32(bytes.data() + at + 4) == tag && nth-- == 0) return at;
        return std::string::npos;
    }
    static size_t Count(const std::vector<uint8_t>& bytes, uint32_t tag) {
        size_t n = 0;
        while (Find(bytes, tag, n) != std::string::npos) ++n;
        return n;
    }
    static SketchObject* NewCaption(const char* text) { return MakePlainCaption(text); }
    static std::string Label(const SketchObject* o) {
        char text[kLabelBufferSize];
        GetObjectLabelText(o, text, sizeof text);
        return text;
    }

private:
    std::vector<Sketch*> opened_;
};

// A caption's box is measured in the size it was saved with, not the default one (its
// label, read before its style, lays the text out once in the default style).
TEST_F(SaveReopenTest, CaptionsOpenMeasuredInTheirOwnTextSize) {
    SketchObject* c = NewCaption("Big");
    ASSERT_EQ(SetObjectLabel(c, "Note", false), 0);
    TextStyle style = c->textStyle;
    style.field[kStyleSize] = 29;
    SetCaptionStyle(c, &style);
    RelayoutObjectText(c, false);
    const int32_t height = c->bounds.bottom - c->bounds.top;
    const std::vector<uint8_t> page = Save(sketch);
    SaveFuzzSeed("sketch_body_fuzz", "caption_size_29", page);
    Sketch* back = OpenAndCheckSaves(page);
    ASSERT_NE(back, nullptr);
    SketchObject* read = back->firstObject;
    EXPECT_EQ(read->textStyle.field[kStyleSize], 29);
    EXPECT_EQ(read->bounds.bottom - read->bounds.top, height);
}

// A calculation hidden after its text was laid out (by the Hide command, or by Properties,
// which shows a hidden object while its sheet is open) writes the box it reads back.
TEST_F(SaveReopenTest, HiddenCalculationsWriteTheBoxTheyReadBack) {
    SketchObject* shown = NewParameter(2.5);
    ASSERT_NE(shown, nullptr);
    SketchObject* hidden = NewParameter(1234.5678);
    ASSERT_NE(hidden, nullptr);
    ASSERT_GT(hidden->bounds.right - hidden->bounds.left, 20);
    ASSERT_EQ(ChangeObjectHidden(hidden, kHiddenByUser, false), kResultOK);
    const std::vector<uint8_t> page = Save(sketch);
    SaveFuzzSeed("sketch_body_fuzz", "hidden_calculation", page);
    Sketch* back = OpenAndCheckSaves(page);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->firstObject->nextInSketch->hidden, kHiddenByUser);
    EXPECT_TRUE(Save(back) == page) << "the page opened writes another box";
}

// A label stored as derived from the parents (level 2) is written as it was read: left
// out, the next open names the object anew from the sequence.
TEST_F(SaveReopenTest, LabelsDerivedFromParentsAreWrittenAsRead) {
    SketchObject* p = FreePoint();
    ASSERT_EQ(SetObjectLabel(p, "t[6]", false), 0);
    p->label.level = kLabelFromParents;
    const std::vector<uint8_t> page = Save(sketch);
    SaveFuzzSeed("sketch_body_fuzz", "label_level_2", page);
    Sketch* back = OpenAndCheckSaves(page);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Label(back->firstObject), "t[6]");
    EXPECT_EQ(back->firstObject->label.level, kLabelFromParents);
}

// No save stores a label below level 2 (none, or a provisional numbered name); one that a
// damaged or foreign file stores so is read as no label, which is how the save writes it.
// Kept, a table's would be left out of the save, and the open after that would give the
// table its own derived label again.
TEST_F(SaveReopenTest, LabelsStoredBelowTheWrittenLevelReadAsNone) {
    SketchObject* value = NewParameter(2.5);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(Build(kTypeMeasurementTable, { value }), nullptr);
    const std::vector<uint8_t> page = Save(sketch);
    const size_t at = Find(page, kTagLabel, Count(page, kTagLabel) - 1);  // the table's
    ASSERT_NE(at, std::string::npos);
    std::vector<uint8_t> none = page;
    none.erase(none.begin() + std::ptrdiff_t(at), none.begin() + std::ptrdiff_t(at + 8 + GetLE32(page.data() + at)));
    const std::vector<uint8_t> unlabelled = Save(Open(none));
    for (uint8_t level : { 0, 1 }) {
        SCOPED_TRACE(int(level));
        std::vector<uint8_t> stored = page;
        stored[at + 8] = level;
        if (level == 1) SaveFuzzSeed("sketch_body_fuzz", "table_label_level_1", stored);
        Sketch* back = OpenAndCheckSaves(stored);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(Save(back) == unlabelled) << "read otherwise than with no label";
    }
}

// A distance parameter's change settings are given in the sketch's unit, up to the limits,
// and stored in pixels: settings at the limits in inches are far beyond them in pixels,
// and open again as they were given.
TEST_F(SaveReopenTest, DistanceParameterSettingsGivenInInchesReopenAsGiven) {
    sketch->settings.distanceUnit = kDistanceInches;
    SketchObject* p = NewParameter(2, kKindDistanceParameter);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->objectKind, kKindDistanceParameter);
    SetParameterMotion(p, { -kMotionLimit, kMotionLimit / 2, kMotionRateLimit, 2, 0.5, 1, 0 });
    ParameterMotion given{};
    GetParameterMotion(p, &given, true);
    ASSERT_LT(given.min, -kMotionLimit);
    const std::vector<uint8_t> page = Save(sketch);
    SaveFuzzSeed("sketch_body_fuzz", "distance_parameter_limits_in_inches", page);
    Sketch* back = OpenAndCheckSaves(page);
    ASSERT_NE(back, nullptr);
    ParameterMotion read{};
    GetParameterMotion(back->firstObject, &read, true);
    EXPECT_EQ(read.min, given.min);
    EXPECT_EQ(read.max, given.max);
    EXPECT_EQ(read.rate, given.rate);
    EXPECT_EQ(read.step, given.step);
}

// A style naming a font beyond the file's font table opens in the default font, with
// the warning of a record not understood; the save then lists that font by name once.
TEST_F(SaveReopenTest, FontsBeyondTheFontTableBecomeTheDefaultFont) {
    SketchObject* c = NewCaption("Face");
    TextStyle style = c->textStyle;
    style.field[kStyleFont] = 3;
    SetCaptionStyle(c, &style);
    std::vector<uint8_t> page = Save(sketch);
    ASSERT_EQ(Count(page, kTagFont), 1u);
    const size_t entry = Find(page, kTagTextStyle);
    ASSERT_NE(entry, std::string::npos);
    PutLE16(page.data() + entry + 8, 9);  // the style's file font number
    SaveFuzzSeed("sketch_body_fuzz", "font_beyond_the_table", page);
    Sketch* back = OpenAndCheckSaves(page, kResultLongerRecord);
    ASSERT_NE(back, nullptr);
    int16_t standard = 0;
    FindFontNumber(&standard, nullptr);
    EXPECT_EQ(back->firstObject->textStyle.field[kStyleFont], standard);
    const std::vector<uint8_t> saved = Save(back);
    ASSERT_EQ(Count(saved, kTagFont), 1u);
    EXPECT_GT(GetLE32(saved.data() + Find(saved, kTagFont)), 5u) << "a font record without a name";
}

// A style record too short to decode still takes its place in the table, in the default
// font (as an unknown font number does), with the warning of a record not understood;
// the save then lists that font once, and saves again unchanged.
TEST_F(SaveReopenTest, ShortStyleRecordsTakeTheDefaultFont) {
    SketchObject* c = NewCaption("Short");
    TextStyle style = c->textStyle;
    style.field[kStyleSize] = 20;
    SetCaptionStyle(c, &style);
    std::vector<uint8_t> page = Save(sketch);
    const size_t entry = Find(page, kTagTextStyle);
    ASSERT_NE(entry, std::string::npos);
    // Keep 6 of its 20 bytes.
    PutLE32(page.data() + entry, 6);
    page.erase(page.begin() + std::ptrdiff_t(entry + 8 + 6), page.begin() + std::ptrdiff_t(entry + 8 + 20));
    SaveFuzzSeed("sketch_body_fuzz", "style_record_short", page);
    Sketch* back = OpenAndCheckSaves(page, kResultLongerRecord);
    ASSERT_NE(back, nullptr);
    int16_t standard = 0;
    FindFontNumber(&standard, nullptr);
    EXPECT_EQ(back->firstObject->textStyle.field[kStyleFont], standard);
    EXPECT_EQ(Count(Save(back), kTagFont), 1u);
}

}  // namespace

namespace {

// Every button type keeps its fields through a save; a link to page keeps its page word
// (a page index in files), which would otherwise send the reopened link nowhere. Each
// page is a body seed.
TEST_F(SaveReopenTest, ActionButtonsOfEveryTypeKeepTheirFieldsAndPageWord) {
    // The page grows by one button (and its targets) a type.
    for (int32_t type = kButtonHide; type <= kLastButtonType; ++type) {
        SCOPED_TRACE(type);
        SketchObject* p = FreePoint();
        SketchObject* target = p;
        if (type == kButtonPresentation) {
            ActionButtonInit hide{ kButtonHide, 0, 7, 0, 10, 10, nullptr };
            target = ConstructObject(kTypeActionButton, &hide, List({ p }), 0, true, false, nullptr);
            ASSERT_NE(target, nullptr);
        }
        char* link = nullptr;
        if (type == kButtonLinkToTarget) {
            link = static_cast<char*>(AllocMemory(20, 0));
            std::strcpy(link, "pages/two.html");
        }
        ActionButtonInit init{ type, 4, int16_t(type == kButtonLinkToPage ? 1 : 3), 250, 40, 50, link };
        const bool hasTargets = type != kButtonLinkToPage && type != kButtonLinkToTarget;
        SketchObject* b = ConstructObject(kTypeActionButton, &init, hasTargets ? List({ target }) : 0, 0, true,
                                          false, nullptr);
        ASSERT_NE(b, nullptr);
        const std::vector<uint8_t> page = Save(sketch);
        SaveFuzzSeed("sketch_body_fuzz", ("action_button_type_" + std::to_string(type)).c_str(), page);
        Sketch* back = OpenAndCheckSaves(page);
        ASSERT_NE(back, nullptr);
        const ActionButtonData* read = nullptr;
        for (SketchObject* o = back->firstObject; o != nullptr; o = o->nextInSketch)
            if (const ActionButtonData* d = ActionButtonOf(o); d != nullptr && d->buttonType == type && d->buttonId == 4) read = d;
        ASSERT_NE(read, nullptr);
        // It stands where it stood, its frame laid out again round its caption.
        for (SketchObject* o = back->firstObject; o != nullptr; o = o->nextInSketch) {
            if (ActionButtonOf(o) != read) continue;
            EXPECT_EQ(o->bounds.left, 40);
            EXPECT_EQ(o->bounds.top, 50);
            EXPECT_GT(o->bounds.right, 40 + read->captionWidth);
        }
        EXPECT_EQ(read->buttonId, 4);
        EXPECT_EQ(read->buttonOptions, type == kButtonLinkToPage ? 1 : 3);
        EXPECT_EQ(read->buttonParam, 250);
        EXPECT_EQ(read->runningCount, 0);
        EXPECT_EQ(read->pendingNext, kNotPending);
        if (type == kButtonLinkToTarget) {
            EXPECT_STREQ(read->linkTarget, "pages/two.html");
        } else {
            EXPECT_EQ(read->linkTarget, nullptr);
        }
    }
}

}  // namespace

namespace {

// A Move button whose stored targets are no points, or a presentation of no buttons, is
// damage: pressing would take their class data as a point's or a button's.
TEST_F(SaveReopenTest, ButtonTargetsOfTheWrongClassAreDamage) {
    SketchObject* c = NewCaption("not a point");
    ActionButtonInit show{ kButtonShow, 0, 0, 0, 0, 0, nullptr };
    ASSERT_NE(ConstructObject(kTypeActionButton, &show, List({ c }), 0, true, false, nullptr), nullptr);
    const std::vector<uint8_t> fits = Save(sketch);
    ASSERT_NE(Open(fits), nullptr);
    for (int32_t type : { kButtonMove, kButtonScroll, kButtonPresentation }) {
        SCOPED_TRACE(type);
        const size_t at = Find(fits, 2310);
        ASSERT_NE(at, std::string::npos);
        std::vector<uint8_t> bytes = fits;
        PutLE16(bytes.data() + at + 8, uint16_t(type));
        SaveFuzzSeed("sketch_body_fuzz", "button_wrong_targets_" + std::to_string(type), bytes);
        EXPECT_EQ(Open(bytes, kResultDamaged), nullptr);
    }
}

// A Move button's last parent without a partner takes no part in the moves: whatever it
// is, the button reads.
TEST_F(SaveReopenTest, AMoveButtonsUnpairedLastParentMayBeAnything) {
    SketchObject* c = NewCaption("not a point");
    ActionButtonInit move{ kButtonMove, 0, 1, 0, 0, 0, nullptr };
    ASSERT_NE(ConstructObject(kTypeActionButton, &move, List({ FreePoint(), FreePoint(), c }), 0, true, false, nullptr),
              nullptr);
    const std::vector<uint8_t> page = Save(sketch);
    Sketch* back = Open(page);
    ASSERT_NE(back, nullptr);
    const SketchObject* read = nullptr;
    for (SketchObject* o = back->firstObject; o != nullptr; o = o->nextInSketch)
        if (ActionButtonOf(o) != nullptr) read = o;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ActionButtonOf(read)->buttonType, kButtonMove);
}

}  // namespace

namespace {

std::string PlainText(LayoutNode* node) {
    LayoutWriteContext context{};
    context.options = kWritePlainText | kWriteShownAlternativeOnly;
    const int32_t n = SerializeLayout(node, nullptr, &context);
    std::string text(size_t(n), '\0');
    SerializeLayout(node, text.data(), &context);
    return text;
}

std::string Shown(SketchObject* m) {
    UpdateMeasurement(m, ParentItemsOf(m));
    return PlainText(ValueDisplayOf(m)->caption.layout);
}

// A measurement names its parents as they are after the open: the text shown before a
// save is the one shown after it, for circles named from their parents, by the sequence
// and as images alike.
TEST_F(SaveReopenTest, MeasurementTextsOutliveASaveAndOpen) {
    SketchObject* a = PointAt(100, 100);
    SketchObject* b = PointAt(160, 100);
    ASSERT_EQ(SetObjectLabel(a, "A", false), 0);
    ASSERT_EQ(SetObjectLabel(b, "B", false), 0);
    SketchObject* named = Build(kTypeCircleByPoint, { a, b });
    SketchObject* lettered = Build(kTypeCircleByPoint, { b, a });
    SetLabelShown(lettered, true, nullptr, false);
    SketchObject* o = PointAt(0, 0), *p = PointAt(10, 0), *q = PointAt(0, 10);
    SketchObject* image = Build(32, { lettered, a, p, o, q });
    ASSERT_NE(image, nullptr);
    std::vector<SketchObject*> measured;
    for (SketchObject* circle : { named, lettered, image }) {
        measured.push_back(Build(50, { circle }));
        ASSERT_NE(measured.back(), nullptr);
    }
    // Showing the image's label after it was measured makes its label the same text by
    // another road.
    SetLabelShown(image, true, nullptr, false);
    std::vector<std::string> before;
    for (SketchObject* m : measured) before.push_back(Shown(m));
    EXPECT_EQ(before[0].rfind("Radius ", 0), 0u) << before[0];
    Sketch* back = OpenAndCheckSaves(Save(sketch));
    ASSERT_NE(back, nullptr);
    Sketch* held = nullptr;
    SetCurrentSketch(back, &held);
    std::vector<std::string> after;
    for (SketchObject* m = back->firstObject; m; m = m->nextInSketch)
        if (m->constructionType == 50) after.push_back(Shown(m));
    SetCurrentSketch(held, nullptr);
    EXPECT_EQ(after, before);
}

}  // namespace

namespace {

// No key writes a power of ten into an expression, and no function code lies beyond the
// known ones: a stored calculation or function holding one is damage, not an expression
// whose value differs from its text ("7 [power] 5" would be 7e5, written "75").
TEST_F(SaveReopenTest, StoredTokensNoKeyWritesAreDamage) {
    constexpr ExpressionToken kPlus = kClassOperator | kOpAdd;
    constexpr ExpressionToken kTimes = kClassOperator | kOpMultiply;
    constexpr ExpressionToken kSine = kClassFunction | kFnSin;
    struct Case {
        const char* name;
        int32_t form;
        std::vector<ExpressionToken> tokens;
        size_t replaced;
        ExpressionToken by;
    };
    const Case cases[] = {
        { "calculation_power_of_ten", kFormCalculation, { 7, kPlus, 5 }, 1, kTokenExponent },
        { "function_power_of_ten", kFormYofX, { 3, kPlus, 6, kTimes, kTokenVariable }, 1, kTokenExponent },
        { "function_unknown_code", kFormYofX, { kSine, 4, kTokenClose, kPlus, kTokenVariable }, 0,
          ExpressionToken(kClassFunction | kFunctionCount) },
    };
    for (const Case& k : cases) {
        CalculationEditRecord r = EditRecord(k.form, k.tokens);
        const ObjectTemplate t = { kTypeFree, 0, 0, kClassCalculation, 1, kKindPlainCalculation, 0 };
        SketchObject* o = k.form == kFormCalculation ? ConstructObjectEx(&t, &r, 0, 0, nullptr, nullptr, false)
                                                     : ConstructObject(kTypeFunction, &r, 0, 0, true, false, nullptr);
        ReleaseCalculationEditRecord(&r);
        ASSERT_NE(o, nullptr);
    }
    const std::vector<uint8_t> fits = Save(sketch);
    ASSERT_NE(OpenAndCheckSaves(fits), nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> stored;
        for (ExpressionToken token : k.tokens) {
            stored.push_back(uint8_t(token & 0xff));
            stored.push_back(uint8_t(token >> 8));
        }
        const auto at = std::search(fits.begin(), fits.end(), stored.begin(), stored.end());
        ASSERT_NE(at, fits.end());
        std::vector<uint8_t> bytes = fits;
        PutLE16(bytes.data() + (at - fits.begin()) + 2 * k.replaced, k.by);
        SaveFuzzSeed("sketch_body_fuzz", k.name, bytes);
        EXPECT_EQ(Open(bytes, kResultDamaged), nullptr);
    }
}

}  // namespace
