// Making custom tools, the tool library and its menu, the tool folder, and playing a
// tool step by step into the front sketch.
#include "engine/interact/custom_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/copy_map.h"
#include "engine/core/geometry.h"
#include "engine/core/idle_tasks.h"
#include "engine/core/marks.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/memory.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/tool_list.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/sketch_records.h"
#include "engine/docio/streams.h"
#include "engine/docio/transfer_context.h"
#include "engine/interact/command_executors.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/custom_tool_library.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/motion.h"
#include "engine/interact/mouse.h"
#include "engine/interact/object_commands.h"
#include "engine/interact/object_properties.h"
#include "engine/interact/tool_playback.h"
#include "engine/interact/toolbox.h"
#include "engine/interact/undo.h"
#include "engine/text/layout.h"
#include "engine/text/object_labels.h"
#include "tests/engine/docio/stream_bytes.h"
#include "tests/support/alerts_double.h"
#include "tests/support/calculator_double.h"
#include "tests/support/clock_double.h"
#include "tests/support/custom_tool_doubles.h"
#include "tests/support/dialogs_double.h"
#include "tests/support/document_services_double.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/views_double.h"
#include "custom_tools_fixture.h"

// ---- Making --------------------------------------------------------------------------------------

TEST_F(CustomTools, SelectionDefinesGivensAndSteps) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    SketchObject* rim = PointAt(200, 50);
    SketchObject* circle = Build(kTypeCircleByPoint, { b, rim });

    struct Case { const char* name; std::vector<SketchObject*> selection; ResultCode rc; int32_t givens, objects; };
    const Case cases[] = {
        { "two points and their segment", { a, b, ab }, kResultOK, 2, 3 },
        { "a midpoint alone", { mid }, kResultNoToolDefined, 0, 0 },
        { "a circle through a given point", { b, rim, circle }, kResultOK, 2, 3 },
        { "the segment's endpoints and its midpoint (segment unselected)", { a, b, mid }, kResultOK, 2, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeselectAll();
        for (SketchObject* o : c.selection) SelectSketchObject(o);
        ScriptNewToolNames({ "T" });
        Sketch* tool = nullptr;
        EXPECT_EQ(MakeToolFromSelection(&tool), c.rc);
        if (!tool) continue;
        tools.push_back(tool);
        EXPECT_EQ(Givens(tool), c.givens);
        EXPECT_EQ(Objects(tool), c.objects);
        for (int32_t g = 0; g < Givens(tool); ++g) EXPECT_EQ(KindOfGiven(tool, g), kKindPoint);
        EXPECT_STREQ(tool->title, "T");
        for (SketchObject* o : SketchOrder()) EXPECT_EQ(o->traversalStamp, 0u);
    }
    // The unselected segment was an intermediate step: it is not selected afterwards.
    EXPECT_FALSE(IsSelected(ab));
    EXPECT_TRUE(IsSelected(mid));
}

TEST_F(CustomTools, TheImplicitParentIsTakenInAsAGiven) {
    bool created = false;
    SketchObject* system = GetCoordinateSystem(0, true, &created);
    ASSERT_NE(system, nullptr);
    const ObjectTemplate t = { kTypeFree, 0, 0, kClassCalculation, 1, kKindFunction, 0 };
    SketchObject* function = ConstructObjectEx(&t, nullptr, 0, 0, nullptr, nullptr, false);
    ASSERT_NE(function, nullptr);
    SketchObject* plot = Build(kTypeFunctionPlot, { function, system });
    ASSERT_NE(plot, nullptr);
    Select({ function, plot });
    Sketch* tool = MakeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Givens(tool), 2);
    EXPECT_EQ(Objects(tool), 3);
}

TEST_F(CustomTools, ObjectsThatDoNotExistAreIncludedOnlyWhenTheUserSaysSo) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    SketchObject* other = Build(kTypeCircleByPoint, { a, b });
    mid->exists = 0;
    other->exists = 0;
    for (bool yes : { true, false }) {
        SCOPED_TRACE(yes);
        ResetAlertDoubles();
        ScriptQuestionAnswers({ yes });
        Select({ a, b, ab });
        Sketch* tool = MakeTool();
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(AskedQuestions().size(), 1u);  // once for both
        EXPECT_EQ(AskedQuestions()[0].code, kQuestionIncludeMissing);
        EXPECT_EQ(Objects(tool), yes ? 5 : 3);
    }
}

TEST_F(CustomTools, CancellingTheNameMakesNothingAndGivesTheViewItsToolBack) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Select({ a, b, ab });
    Sketch* first = MakeTool("First");
    ShowToolInScriptView(first, nullptr);
    ScriptNewToolNames({});
    Sketch* tool = nullptr;
    EXPECT_EQ(MakeToolFromSelection(&tool), kResultCancelled);
    EXPECT_EQ(tool, nullptr);
    EXPECT_EQ(GetPlaybackTool(nullptr), first);
    EXPECT_TRUE(ShownAlerts().empty());
}

TEST_F(CustomTools, KindsMeetInTheLattice) {
    struct Case { int32_t a, b, met; };
    const Case cases[] = {
        { kKindObject, kKindPoint, kKindPoint },
        { kKindSegment, kKindStraight, kKindSegment },
        { kKindPoint, kKindSegment, kKindNoAgreement },
        { kKindCurve, kKindCircleUnion, kKindCircle },            // only the circle is a curve
        { kKindObject, kKindCircleUnion, kKindCircleUnion },      // both members fit
        { kKindCircleUnion, 72, kKindCircleUnion },               // the union inside the other
        { kKindDistanceUnion, kKindCircleUnion, kKindNoAgreement },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(CombineToolKinds(c.a, c.b), c.met);
        EXPECT_EQ(CombineToolKinds(c.b, c.a), c.met);
    }
}

TEST_F(CustomTools, MakingSurvivesAllocationFailureAtEveryStep) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Build(kTypeMidpoint, { ab });
    for (uint32_t n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        Select({ a, b, ab });
        [[maybe_unused]] const auto [rc, tool, failed] = MakeToolFailingAt(n);
        for (SketchObject* o : SketchOrder()) EXPECT_EQ(o->traversalStamp, 0u);
        if (!failed) {
            EXPECT_EQ(rc, kResultOK);
            break;
        }
        EXPECT_TRUE(rc == kResultOK || rc == kResultOutOfMemory) << rc;
    }
}

// A tool that comes from outside is not trusted: its given kinds are recomputed from its
// steps before it is used. (The document reader already refuses most stored parents of
// the wrong kind; the kind table of a tool in memory is damaged here by hand.)
TEST_F(CustomTools, ALooseGivenKindIsTightenedBeforeUse) {
    SketchObject* centre = PointAt(0, 0);
    SketchObject* rim = PointAt(50, 0);
    SketchObject* circle = Build(kTypeCircleByPoint, { centre, rim });
    Select({ centre, rim, circle });
    Sketch* tool = MakeTool("Circle");
    ASSERT_NE(tool, nullptr);
    for (int32_t i = 0; i < tool->givenKindCount; ++i) tool->givenKinds[i].kind = kKindObject;
    EngineDocument* d = NewDocument("d");
    GiveTool(d, tool);
    EXPECT_EQ(KindOfGiven(tool, 0), kKindObject);
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
    EXPECT_EQ(KindOfGiven(tool, 0), kKindPoint);
    EXPECT_EQ(KindOfGiven(tool, 1), kKindPoint);
    EndToolInProgress();

    // The same when a table is missing entries: it is rebuilt for every given.
    tool->givenKindCount = 1;
    ShowToolInScriptView(nullptr, nullptr);
    ShowToolInScriptView(tool, d);
    EXPECT_EQ(tool->givenKindCount, 2);
    EXPECT_EQ(KindOfGiven(tool, 1), kKindPoint);
}

// ---- The library and its menu ---------------------------------------------------------------------

TEST_F(CustomTools, RemovingToolsKeepsTheCurrentOne) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    EngineDocument* d = NewDocument("d");
    for (const char* name : { "One", "Two", "Three" }) {
        Select({ a, b, ab });
        GiveTool(d, MakeTool(name));
    }
    ToolList* list = DocumentToolList(d);
    EXPECT_FALSE(UniqueToolName(list, "Two"));
    EXPECT_TRUE(UniqueToolName(list, "two"));
    ASSERT_EQ(ToolSelectFromLibrary(list, 2), 1);
    bool wasCurrent = true;
    RemoveToolFromLibrary(list, 0, &wasCurrent);  // an earlier entry
    EXPECT_FALSE(wasCurrent);
    ToolList* current = nullptr;
    int32_t index = -1;
    ASSERT_TRUE(GetCurrentCustomTool(&current, &index));
    EXPECT_EQ(index, 1);
    char name[64];
    ToolListName(current, index, name, sizeof name);
    EXPECT_STREQ(name, "Three");
    RemoveToolFromLibrary(list, 1, &wasCurrent);
    EXPECT_TRUE(wasCurrent);
    EXPECT_FALSE(GetCurrentCustomTool(&current, &index));
}

TEST_F(CustomTools, CreateNewToolAddsTheToolToTheFrontDocumentAndMakesItCurrent) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    EngineDocument* front = NewDocument("front");
    gEngine.frontDocument = front;

    Select({ mid });
    EXPECT_EQ(CreateNewToolCommand(), kResultNoToolDefined);
    ASSERT_EQ(ShownAlerts().size(), 1u);
    EXPECT_EQ(ShownAlerts()[0].code, kResultNoToolDefined);
    EXPECT_EQ(ToolListCount(DocumentToolList(front)), 0);

    Select({ a, b, ab });
    ScriptNewToolNames({ "Side" });
    EXPECT_EQ(CreateNewToolCommand(), kResultOK);
    ASSERT_EQ(ToolListCount(DocumentToolList(front)), 1);
    EXPECT_TRUE(IsDocumentModified(front));
    ToolList* current = nullptr;
    int32_t index = -1;
    ASSERT_TRUE(GetCurrentCustomTool(&current, &index));
    EXPECT_EQ(current, DocumentToolList(front));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(CurrentToolId(), kToolCustom);
    EndToolInProgress();
}

TEST_F(CustomTools, AToolWhoseFileIsMissingIsRefused) {
    ToolList* list = CreateToolList(0, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ToolListAdd(&list, nullptr, 0));  // an empty slot
    EXPECT_EQ(ToolSelectFromLibrary(list, 0), 0);
    ASSERT_EQ(ShownAlerts().size(), 1u);
    EXPECT_EQ(ShownAlerts()[0].code, kResultToolUnavailable);
    EXPECT_FALSE(GetCurrentCustomTool(nullptr, nullptr));
    FreeToolList(list);
}

TEST_F(CustomTools, GrowingAMovedListKeepsTheCurrentTool) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    EngineDocument* d = NewDocument("d");
    Select({ a, b, ab });
    GiveTool(d, MakeTool("First"));
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
    for (int32_t i = 0; i < 12; ++i) {  // past the list's first capacity: it moves
        Select({ a, b, ab });
        char name[16];
        std::snprintf(name, sizeof name, "T%d", i);
        GiveTool(d, MakeTool(name));
    }
    ToolList* current = nullptr;
    ASSERT_TRUE(GetCurrentCustomTool(&current, nullptr));
    EXPECT_EQ(current, DocumentToolList(d));
}

TEST_F(CustomTools, TheMenuListsEachGroupUnderItsHeading) {
    // Copy menu with nothing open and no tool folder.
    ToolMenuModel copy{ 1, nullptr, nullptr };
    uint32_t counter = 100;
    RecordedPopupEntries().clear();
    ASSERT_EQ(BuildCustomToolMenu(RecordingPopupMenu(), &copy, &counter), 1);
    ASSERT_EQ(RecordedPopupEntries().size(), 1u);
    EXPECT_EQ(RecordedPopupEntries()[0].text, "No Tools Available");
    EXPECT_FALSE(RecordedPopupEntries()[0].enabled);
    FreeToolMenuEntry(&copy);

    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    EngineDocument* front = NewDocument("front");
    EngineDocument* other = NewDocument("triangles.yrn");
    gEngine.frontDocument = front;
    Select({ a, b, ab });
    GiveTool(front, MakeTool("Tool #1"));
    Select({ a, b, ab });
    GiveTool(other, MakeTool("Side"));
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(front), 0), 1);
    DeselectAll();

    ToolMenuModel model{ 0, nullptr, nullptr };
    RecordedPopupEntries().clear();
    ASSERT_EQ(BuildCustomToolMenu(RecordingPopupMenu(), &model, &counter), 1);
    std::vector<std::string> shape;
    for (const PopupEntry& e : RecordedPopupEntries()) {
        std::string row = e.kind == 0 ? "-" : e.text;
        if (e.kind == kPopupCommand && !e.enabled) row += " (grey)";
        if (e.checked) row += " (checked)";
        if (e.menu) row = ">" + row;
        shape.push_back(row);
    }
    const std::vector<std::string> expected = {
        "Create New Tool... (grey)", "Tool Options...", "Show Script View",
        "-", "--This Document--", "Tool #1 (checked)",
        "-", "--Other Documents--", "Triangles", ">Side",
    };
    EXPECT_EQ(shape, expected);

    // Choosing the other document's tool makes it current.
    uint32_t sideId = 0;
    for (const PopupEntry& e : RecordedPopupEntries())
        if (e.text == "Side") sideId = e.id;
    ChooseCustomToolFromMenu(sideId, &model, false);
    ToolList* current = nullptr;
    ASSERT_TRUE(GetCurrentCustomTool(&current, nullptr));
    EXPECT_EQ(current, DocumentToolList(other));
    EXPECT_EQ(CurrentToolId(), kToolCustom);
    FreeToolMenuEntry(&model);

    // The copy menu copies a tool into the target by a stored round trip.
    ToolMenuModel into{ 1, nullptr, front };
    RecordedPopupEntries().clear();
    ASSERT_EQ(BuildCustomToolMenu(RecordingPopupMenu(), &into, &counter), 1);
    for (const PopupEntry& e : RecordedPopupEntries())
        if (e.text == "Side") sideId = e.id;
    ChooseCustomToolFromMenu(sideId, &into, false);
    FreeToolMenuEntry(&into);
    ToolList* frontTools = DocumentToolList(front);
    ASSERT_EQ(ToolListCount(frontTools), 2);
    char name[64];
    ToolListName(frontTools, 1, name, sizeof name);
    EXPECT_STREQ(name, "Side");
    EXPECT_TRUE(ToolListTestFlags(frontTools, 1, 1));
}

// ---- The tool folder --------------------------------------------------------------------------------

TEST_F(CustomTools, TheFolderScanListsFilesWithToolsAndSkipsDamagedOnes) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    EngineDocument* d = NewDocument("d");
    Select({ a, b, ab });
    GiveTool(d, MakeTool("Side"));
    ScratchFolder folder;
    const std::string good = folder.Path("A very long name of a tool document in a folder.yrn");
    StreamHandle out = 0;
    ASSERT_EQ(OpenFileStreamForWrite(good.c_str(), &out), kResultOK);
    ASSERT_EQ(WriteEngineDocument(out, d, false), kResultOK);
    ASSERT_EQ(CloseStream(out), kResultOK);
    const std::string damaged = folder.Path("damaged.yrn");
    std::ofstream(damaged, std::ios::binary) << "not a document at all";

    CustomToolFolderScan(damaged.c_str(), "damaged.yrn");
    CustomToolFolderScan(folder.Path("missing.yrn").c_str(), "missing.yrn");
    CustomToolFolderScan(good.c_str(), "A very long name of a tool document in a folder.yrn");
    EXPECT_TRUE(ShownAlerts().empty());
    ASSERT_EQ(ToolFolderFileCount(), 1);
    const char* name = nullptr;
    ToolList* list = ToolFolderFileTools(0, &name);
    EXPECT_EQ(std::strlen(name), 35u);
    EXPECT_EQ(ToolListCount(list), 1);
    EXPECT_TRUE(CustomToolsAvailable(true));
    EXPECT_EQ(ToolSelectFromLibrary(list, 0), 1);
    EXPECT_EQ(CurrentToolId(), kToolCustom);
    EXPECT_EQ(GetPlaybackTool(nullptr), ToolListEntries(list)[0].sketch);

    ToolMenuModel model{ 0, nullptr, nullptr };
    uint32_t counter = 100;
    RecordedPopupEntries().clear();
    ASSERT_EQ(BuildCustomToolMenu(RecordingPopupMenu(), &model, &counter), 1);
    std::vector<std::string> texts;
    for (const PopupEntry& e : RecordedPopupEntries()) texts.push_back(e.text);
    const std::vector<std::string> tail(texts.end() - 3, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{ "--Tool Folder--", "A very long name of a tool document", "Side" }));
    FreeToolMenuEntry(&model);
}

// ---- Playback ----------------------------------------------------------------------------------------

TEST_F(CustomTools, MatchingTheSelectionAgainstTheGivens) {
    SketchObject* centre = PointAt(0, 0);
    SketchObject* rim = PointAt(50, 0);
    SketchObject* circle = Build(kTypeCircleByPoint, { centre, rim });
    SketchObject* on = Build(kTypePointOnPath, { circle }, nullptr, Reals(1, 0));
    SketchObject* radius = Build(kTypeSegment, { centre, on });
    Select({ circle, on, radius });  // givens: the circle and the point on it... no: circle only
    Sketch* tool = MakeTool("Radius");
    ASSERT_NE(tool, nullptr);
    ShowToolInScriptView(tool, nullptr);

    SketchObject* p = PointAt(300, 300);
    SketchObject* q = PointAt(310, 300);
    struct Case { const char* name; std::vector<SketchObject*> selection; int32_t match; const char* start; };
    const Case cases[] = {
        { "nothing", {}, 0, "To apply to selections, first select" },
        { "two points", { p, q }, -1, "To apply to selections, first select" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select({});
        for (SketchObject* o : c.selection) SelectSketchObject(o);
        RefreshGivenMatch();
        EXPECT_EQ(PlaybackMatchIndex(), c.match);
        EXPECT_EQ(Status().rfind(c.start, 0), 0u) << Status();
    }
}

TEST_F(CustomTools, AToolInUseShowsTheGivenToClickNext) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Select({ a, b, ab });
    EngineDocument* d = NewDocument("d");
    GiveTool(d, MakeTool("Side"));
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
    EXPECT_EQ(PlaybackMode(), kPlaybackInUse);
    EXPECT_EQ(PlaybackMatchIndex(), 0);
    EXPECT_EQ(Status().rfind("To use this tool, click or construct a point to match Given Point", 0), 0u) << Status();
    ToolScriptRow row{};
    ASSERT_TRUE(DescribeToolScriptRow(2, &row));
    EXPECT_EQ(row.highlight, kRowCurrent);
    EndToolInProgress();
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
}

// A step's Properties, asked for from the Script View while the tool is in use in the
// front page, end that use in the page, whichever sketch the request finds current: none
// (as between two messages of the user interface), another page, or the tool itself.
TEST_F(CustomTools, AStepsPropertiesEndTheToolInUseInItsOwnPage) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Select({ a, b, ab, Build(kTypeMidpoint, { ab }) });
    const size_t objects = SketchOrder().size();
    EngineDocument* d = NewDocument("d");
    GiveTool(d, MakeTool("Mid"));
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
    Sketch* tool = GetPlaybackTool(nullptr);
    ToolScriptRow row{};
    ASSERT_TRUE(DescribeToolScriptRow(ToolScriptHeaderRows() + 1, &row));
    ASSERT_NE(row.object, nullptr);
    Sketch* other = CreateSketch(0, nullptr);
    ASSERT_NE(other, nullptr);

    struct Case { const char* current; Sketch* sketch; };
    for (const Case& c : { Case{ "none", nullptr }, Case{ "another page", other }, Case{ "the tool", tool } }) {
        SCOPED_TRACE(c.current);
        ResetDialogDoubles();
        SetCurrentSketch(sketch, nullptr);
        EndToolInProgress();
        ASSERT_TRUE(StartCurrentTool());
        ASSERT_TRUE(ToolRunActive());
        ResetHoverPosition();
        SketchMouseHover(0, { 0, 0 }, 0);
        ASSERT_TRUE(a->stateFlags & kObjectHot);  // the point to match the first given

        SetCurrentSketch(c.sketch, nullptr);
        ToolStepProperties(row.object);
        EXPECT_EQ(CurrentSketch(), c.sketch);
        EXPECT_FALSE(ToolRunActive());
        ASSERT_EQ(RanDialogs().size(), 1u);
        EXPECT_EQ(RanDialogs()[0].kind, kDialogProperties);

        SetCurrentSketch(sketch, nullptr);
        EXPECT_FALSE(a->stateFlags & kObjectHot);
        EXPECT_EQ(SketchOrder().size(), objects);
        for (SketchObject* o : SketchOrder()) EXPECT_FALSE(IsExcludedFromHits(o));
        EXPECT_EQ(other->firstObject, nullptr);
        EXPECT_EQ(other->lastObject, nullptr);
        EXPECT_EQ(Objects(tool), 4);
    }
    SetCurrentSketch(sketch, nullptr);
    FreeSketch(other);
}

TEST_F(CustomTools, OneStepIsAppliedAndSelected) {
    Sketch* tool = ShowMidpointTool();
    EXPECT_EQ(ToolScriptRowCount(), Givens(tool) + 3 + 2);
    SketchObject* p = PointAt(200, 200);
    SketchObject* q = PointAt(300, 200);
    Select({ p, q });
    RefreshGivenMatch();
    EXPECT_EQ(PlaybackMatchIndex(), 2);
    bool next = false;
    char text[256];
    ToolPlaybackState(&next, text, sizeof text);
    EXPECT_TRUE(next);
    EXPECT_STREQ(text, "");  // the apply buttons instead

    const int32_t segments = CountClass(kClassStraight);
    ApplyNextToolStep(false);
    EXPECT_EQ(PlaybackMode(), kPlaybackStepping);
    ASSERT_EQ(CountClass(kClassStraight), segments + 1);
    SketchObject* made = SketchOrder().back();
    EXPECT_TRUE(IsSelected(made));
    EXPECT_EQ(Parents(made), (std::vector<SketchObject*>{ p, q }));
    ToolScriptRow row{};
    ASSERT_TRUE(DescribeToolScriptRow(ToolScriptHeaderRows() + 1, &row));
    EXPECT_EQ(row.highlight, kRowDone);
    ASSERT_TRUE(DescribeToolScriptRow(ToolScriptHeaderRows() + 2, &row));
    EXPECT_EQ(row.highlight, kRowCurrent);
    StopToolPlayback();
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
}

TEST_F(CustomTools, TheRowsFollowTheGivensAndTheirGroups) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Select({ a, b, ab });
    Sketch* tool = MakeTool("Side");
    ShowToolInScriptView(tool, nullptr);
    ASSERT_EQ(ToolScriptRowCount(), 2 + 3 + 1);
    for (int32_t row = 1; row <= ToolScriptRowCount(); ++row) {
        SCOPED_TRACE(row);
        ToolScriptRow r{};
        ASSERT_TRUE(DescribeToolScriptRow(row, &r));
        LayoutNode* layout = ToolScriptRowLayout(row);
        EXPECT_EQ(layout == nullptr, r.separator != 0);
        if (layout) FreeLayoutNode(layout);
    }
    SketchObject* first = nullptr;
    SketchObject* second = nullptr;
    bool draggable = false;
    first = ToolScriptRowIsGiven(2, &draggable);
    EXPECT_TRUE(draggable);
    second = ToolScriptRowIsGiven(3, &draggable);
    ASSERT_TRUE(first && second);
    int32_t rows = 0;
    MoveGivenToward(first, second, &rows);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(RowOfObject(first), 3);
    EXPECT_EQ(RowOfObject(second), 2);

    // Assumed, the given forms a group of its own: two rows more.
    second->label.useInTools = 1;
    GivenPropertiesChanged(second, true);
    EXPECT_EQ(ToolScriptRowCount(), 2 + 5 + 1);
    ToolScriptRow r{};
    ASSERT_TRUE(DescribeToolScriptRow(1, &r));
    EXPECT_EQ(r.templateItem, 107);  // "Assuming:"
    ASSERT_TRUE(DescribeToolScriptRow(3, &r));
    EXPECT_EQ(r.separator, kSeparatorBetweenGroups);
    EXPECT_EQ(RowOfObject(first), 5);
    // Dragged across the border it takes the other group's flag: one group again.
    MoveGivenToward(first, second, &rows);
    EXPECT_EQ(rows, 2 + 3 + 1);
    EXPECT_EQ(ShownAlerts().size(), 1u);  // a tool of the tool folder warns once
}

TEST_F(CustomTools, ScrollingCountsEachRowsHeight) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    Select({ a, b, ab });
    ShowToolInScriptView(MakeTool("Side"), nullptr);  // rows: heading, 2 givens, separator, heading, step
    // Text rows rise 8 and fall 3 pixels; the minimum of 5 makes them 13 high. Row 4 is
    // the separator (no text): 4 pixels.
    const RowMetricsFn metrics = [](int32_t row, int32_t* ascent, int32_t* descent, void*) {
        if (row == 4) return false;
        *ascent = 8;
        *descent = 3;
        return true;
    };
    struct Case { int32_t from, pixels, row; };
    const Case cases[] = {
        { 1, 12, 1 }, { 1, 13, 2 }, { 1, 39, 4 }, { 1, 43, 5 }, { 1, 1000, 6 },
        { 6, -13, 5 }, { 5, -4, 4 }, { 3, -1000, 1 }, { 0, 13, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.pixels);
        EXPECT_EQ(RowAtScrollOffset(c.from, c.pixels, 5, metrics, nullptr), c.row);
    }
    int32_t measured = 0;
    const RowWidthFn width = [](int32_t row, void* user) {
        ++*static_cast<int32_t*>(user);
        return row * 10;
    };
    EXPECT_EQ(WidestToolRow(width, &measured), 60);
    EXPECT_EQ(WidestToolRow(width, &measured), 60);
    EXPECT_EQ(measured, 6);  // measured once for the shown tool
}

namespace {

// Every row of the shown tool's Script View, as layout text.
std::vector<std::string> ScriptRows() {
    std::vector<std::string> rows;
    for (int32_t row = 1; row <= ToolScriptRowCount(); ++row) {
        LayoutNode* layout = ToolScriptRowLayout(row);
        std::string text;
        if (layout) {
            text.resize(size_t(SerializeLayout(layout, nullptr, nullptr)) + 1);
            SerializeLayout(layout, text.data(), nullptr);
            text.resize(std::strlen(text.c_str()));
            FreeLayoutNode(layout);
        }
        rows.push_back(text);
    }
    return rows;
}

}  // namespace

// A given stands for the kind its steps need, here any path: the Script View names it by
// that kind, and keeps doing so after the tool is used, with a click or step by step.
TEST_F(CustomTools, AGivenKeepsItsKindAndNameAfterEachUse) {
    SketchObject* circle = SelectCircleAndPointOnIt();
    EngineDocument* d = NewDocument("d");
    GiveTool(d, MakeTool("On Circle"));
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
    Sketch* tool = GetPlaybackTool(nullptr);
    const std::vector<std::string> rows = ScriptRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NE(rows[1].find("Path Object A"), std::string::npos) << rows[1];
    EXPECT_NE(rows[4].find("Path Object A"), std::string::npos) << rows[4];  // "point on Path Object A"
    ASSERT_EQ(KindOfGiven(tool, 0), kKindPathObject);

    // With a click on the circle (left of its centre).
    const auto pointsOnCircle = [&] {
        int32_t n = 0;
        for (SketchObject* o : SketchOrder())
            n += o->constructionType == kTypePointOnPath && !IsExcludedFromHits(o) && Parents(o)[0] == circle;
        return n;
    };
    ResetHoverPosition();
    Click(40, 100);
    ASSERT_EQ(pointsOnCircle(), 2);
    EndToolInProgress();
    EXPECT_EQ(ScriptRows(), rows);
    EXPECT_EQ(KindOfGiven(tool, 0), kKindPathObject);

    // Step by step on the selected circle.
    SetCurrentTool(kToolTranslateArrow);
    Select({ circle });
    RefreshGivenMatch();
    ASSERT_EQ(PlaybackMatchIndex(), 1);
    ApplyNextToolStep(true);
    ASSERT_EQ(pointsOnCircle(), 3);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    EXPECT_EQ(ScriptRows(), rows);
    EXPECT_EQ(KindOfGiven(tool, 0), kKindPathObject);
}

// A tool whose given stands for any path, the pointer coming over empty space onto a
// circle: while the circle is offered, the point that followed the pointer is not drawn
// where the pointer left it, so the first click adds the tool's point to what is drawn and
// takes nothing away. Off the circle the point follows the pointer again.
TEST_F(CustomTools, AnOfferedPathLeavesNoPointBehindThePointer) {
    SketchObject* circle = SelectCircleAndPointOnIt();
    ASSERT_TRUE(SelectCustomToolSketch(MakeTool("On Circle")));
    const auto drawnPoints = [&] {
        std::vector<SketchObject*> out;
        for (SketchObject* o : SketchOrder())
            if (o->objectClass == kClassPoint && o->exists == 1 && o->hidden == kShown) out.push_back(o);
        return out;
    };
    const std::vector<SketchObject*> before = drawnPoints();
    ASSERT_EQ(before.size(), 3u);

    Hover(300, 200);
    ASSERT_EQ(drawnPoints().size(), 4u);
    EXPECT_EQ(PointPosition(drawnPoints().back()).x, 300);
    Hover(40, 100);
    ASSERT_TRUE(circle->stateFlags & kObjectHot);
    EXPECT_EQ(drawnPoints(), before);
    Hover(300, 210);
    ASSERT_FALSE(circle->stateFlags & kObjectHot);
    ASSERT_EQ(drawnPoints().size(), 4u);
    EXPECT_EQ(PointPosition(drawnPoints().back()).y, 210);
    Hover(40, 100);
    EXPECT_EQ(drawnPoints(), before);

    Down(40, 100);
    Up(40, 100);
    const std::vector<SketchObject*> after = drawnPoints();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(after.back()->constructionType, kTypePointOnPath);
    EXPECT_EQ(Parents(after.back()), (std::vector<SketchObject*>{ circle }));
    EXPECT_EQ(UndoDepth(), 1);
}

// A tool whose given stands for any path, used with two clicks in empty space: the
// segment built for the given takes the given's label "A" and shows it where the Display
// command would, drawn with the click that made it, and the label keeps that place while
// the pointer goes over the segment and its ends with the tool still current, at idle
// and when the sketch is recomputed. Its place on the path is the one a file keeps.
TEST_F(CustomTools, AGivensLabelCopiedToABuiltMatchIsPlacedAtOnceAndStays) {
    SelectCircleAndPointOnIt();
    ASSERT_TRUE(SelectCustomToolSketch(MakeTool("On Circle")));
    Click(500, 150);
    Hover(600, 150);
    sketch->dirtyRect = kEmptyScreenRect;
    Click(600, 150);
    SketchObject* segment = nullptr;
    for (SketchObject* o : SketchOrder())
        if (o->constructionType == kTypeSegment && o->exists == 1 && !IsExcludedFromHits(o)) segment = o;
    ASSERT_NE(segment, nullptr);
    char text[16];
    GetObjectLabelText(segment, text, sizeof text);
    ASSERT_STREQ(text, "A");
    ASSERT_TRUE(segment->label.shown);
    ScreenRect placed{};
    ASSERT_TRUE(GetLabelRect(segment, &placed)) << "the label is shown unmeasured";
    EXPECT_TRUE(ScreenRectContains(placed, sketch->dirtyRect)) << "the label is not drawn with the click";
    const double parameter = segment->label.pathParameter;

    const ScreenPoint over[] = { { 550, 150 }, { 600, 150 }, { 500, 150 }, { 300, 300 }, { 525, 150 } };
    for (const ScreenPoint p : over) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        Hover(p.x, p.y);
        ScreenRect now{};
        ASSERT_TRUE(GetLabelRect(segment, &now));
        EXPECT_EQ(std::tie(now.left, now.top, now.right, now.bottom),
                  std::tie(placed.left, placed.top, placed.right, placed.bottom));
    }
    ToolIdle();
    RecomputeSketch(false);
    ScreenRect after{};
    ASSERT_TRUE(GetLabelRect(segment, &after));
    EXPECT_EQ(std::tie(after.left, after.top, after.right, after.bottom),
              std::tie(placed.left, placed.top, placed.right, placed.bottom));
    EXPECT_EQ(segment->label.pathParameter, parameter);

    // The same label on a segment between the same places, shown by the Display command.
    EndToolInProgress();
    SetCurrentTool(kToolTranslateArrow);
    SketchObject* shown = Build(kTypeSegment, { PointAt(500, 150), PointAt(600, 150) });
    ASSERT_EQ(SetObjectLabel(shown, "A", false), 0);
    Select({ shown });
    ASSERT_EQ(ShowLabelsCommand(1), kResultOK);
    ScreenRect expected{};
    ASSERT_TRUE(GetLabelRect(shown, &expected));
    EXPECT_EQ(std::tie(placed.left, placed.top, placed.right, placed.bottom),
              std::tie(expected.left, expected.top, expected.right, expected.bottom));
    EXPECT_EQ(parameter, shown->label.pathParameter);
}

// A tool opened from a saved document knows its givens as the tool that was saved does:
// their Properties offer to match sketch objects automatically.
TEST_F(CustomTools, AToolReadFromADocumentKnowsItsGivens) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    Select({ a, b, Build(kTypeSegment, { a, b }) });
    EngineDocument* saved = NewDocument("saved");
    GiveTool(saved, MakeTool("Side"));
    StreamHandle h = 0;
    ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
    ASSERT_EQ(WriteEngineDocument(h, saved, false), kResultOK);
    ASSERT_EQ(CloseStream(h), kResultOK);
    uint32_t size = 0;
    void* bytes = TakeStreamBytes(h, &size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(OpenMemoryStreamCopy(bytes, size, &h), kResultOK);
    FreeMemory(bytes);
    EngineDocument* read = nullptr;
    bool copy = false;
    char* message = nullptr;
    ASSERT_EQ(ReadEngineDocument(h, &read, &copy, this, &message, false), kResultOK);
    DiscardStream(h);
    FreeMemory(message);
    ASSERT_NE(read, nullptr);
    documents.push_back(read);

    for (EngineDocument* d : { saved, read }) {
        SCOPED_TRACE(d == saved ? "saved" : "read");
        ShowToolInScriptView(ToolListEntries(DocumentToolList(d))[0].sketch, d);
        for (int32_t row : { 2, 3 }) {
            bool draggable = false;
            SketchObject* given = ToolScriptRowIsGiven(row, &draggable);
            ASSERT_NE(given, nullptr);
            CurrentSketchScope scope(GetPlaybackTool(nullptr));
            ASSERT_TRUE(PropertiesPreparePages(given, kPageObject));
            EXPECT_EQ(PropertiesPageSet.pages[kPageLabel][4].value.integer, 82);  // "Automatically Match Sketch Object"
            PropertiesFinishPages(false);
        }
    }
}

// A given stands for what the tool's steps ask of it, whatever its stand-in is stored as
// (a point, or a value): any path for a point put on a circle, a distance for a circle's
// radius, a straight object for a perpendicular, any object that can be translated, a
// path that can be translated for a point put on its image (an image whose kind, as the
// given's, is known only from the steps). A document holding such tools opens again with
// each tool, the kinds its givens stand for and its steps.
TEST_F(CustomTools, ToolsWhoseGivensStandForOtherKindsOpenAgain) {
    SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(100, 100), PointAt(160, 100) });
    SketchObject* on = Build(kTypePointOnPath, { circle }, nullptr, Reals(1, 0));
    SketchObject* centre = PointAt(300, 100);
    SketchObject* distance = Build(kTypeDistance, { PointAt(0, 300), PointAt(50, 300) });
    SketchObject* byRadius = Build(kTypeCircleByRadius, { centre, distance });
    SketchObject* line = Build(kTypeLine, { PointAt(0, 400), PointAt(50, 410) });
    SketchObject* foot = PointAt(30, 480);
    SketchObject* perpendicular = Build(kTypePerpendicular, { foot, line });
    SketchObject* from = PointAt(400, 400);
    SketchObject* to = PointAt(420, 430);
    SketchObject* translated = Build(kTypeTranslateByVector, { circle, from, to });
    SketchObject* onTranslated = Build(kTypePointOnPath, { translated }, nullptr, Reals(1, 0));
    struct Case {
        const char* name;
        std::vector<SketchObject*> selection;  // in the order selected
        std::vector<int32_t> givenKinds;
    };
    const Case cases[] = {
        { "On Circle", { circle, on }, { kKindPathObject } },
        { "By Radius", { centre, distance, byRadius }, { kKindPoint, kKindDistanceUnion } },
        { "Perpendicular", { line, foot, perpendicular }, { kKindStraight, kKindPoint } },
        { "Translated", { circle, from, to, translated }, { kKindPreImage, kKindPoint, kKindPoint } },
        { "On Translated", { circle, from, to, translated, onTranslated },
          { CombineToolKinds(kKindPathObject, kKindPreImage), kKindPoint, kKindPoint } },
    };
    EngineDocument* saved = NewDocument("saved");
    for (const Case& c : cases) {
        DeselectAll();
        for (SketchObject* o : c.selection) SelectSketchObject(o);
        Sketch* tool = MakeTool(c.name);
        ASSERT_NE(tool, nullptr) << c.name;
        ASSERT_EQ(GivenKinds(tool), c.givenKinds) << c.name;
        GiveTool(saved, tool);
    }
    const std::vector<uint8_t> file = SaveDocument(saved);
    SaveToolFileSeed("given_kinds", file);
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i)
        SaveToolBodySeed("given_kinds_" + std::to_string(i), ToolBody(ToolOf(saved, i)));
    ResultCode rc = kResultOK;
    EngineDocument* read = OpenDocument(file, &rc);
    ASSERT_EQ(rc, kResultOK);
    ASSERT_EQ(ToolListCount(DocumentToolList(read)), int32_t(std::size(cases)));
    const auto steps = [](Sketch* tool) {
        std::vector<int32_t> types;
        for (SketchObject* o = tool->firstObject; o; o = o->nextInSketch)
            if (o->constructionType != kTypeFree) types.push_back(o->constructionType);
        return types;
    };
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        Sketch* tool = ToolOf(read, i);
        EXPECT_STREQ(tool->title, cases[i].name);
        EXPECT_EQ(GivenKinds(tool), cases[i].givenKinds);
        EXPECT_EQ(steps(tool), steps(ToolOf(saved, i)));
    }
    // Opened and saved again it holds the same. (A value given's stand-in takes the
    // reader's expression form for givens when it is first read, so the bytes are
    // compared from the first reopening on.)
    const std::vector<uint8_t> again = SaveDocument(read);
    EngineDocument* twice = OpenDocument(again, &rc);
    ASSERT_EQ(rc, kResultOK);
    EXPECT_TRUE(SaveDocument(twice) == again) << "saved differently";
}

// The kinds of a tool's givens are known only once its body has been read: the reader
// checks its steps' parents that are givens then, by the kinds those givens stand for.
// A given whose steps ask it to be two things at once (a path and a point) is damage, as
// a step built on a step of the wrong kind is; a given no step uses stands for any object.
// The body: givens a circle and a point, steps two points on the circle and a segment
// from the given point to the first of them; the cases change the segment's or the
// second point's parents in the file.
TEST_F(CustomTools, AToolBodyIsCheckedByTheKindsItsGivensStandFor) {
    SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(100, 100), PointAt(160, 100) });
    SketchObject* point = PointAt(300, 300);
    SketchObject* first = Build(kTypePointOnPath, { circle }, nullptr, Reals(1, 0));
    SketchObject* second = Build(kTypePointOnPath, { circle }, nullptr, Reals(0, 1));
    Select({ circle, point, first, second, Build(kTypeSegment, { point, first }) });
    EngineDocument* saved = NewDocument("saved");
    GiveTool(saved, MakeTool("Chord"));
    const std::vector<uint8_t> file = SaveDocument(saved);

    // The parents records of the tool's steps, in order: the points', then the segment's.
    std::vector<size_t> parentsAt;
    for (size_t at = 4; at + 8 <= file.size(); at += 8 + GetLE32(file.data() + at))
        if (GetLE32(file.data() + at + 4) == kTagParents) parentsAt.push_back(at + 8);
    ASSERT_EQ(parentsAt.size(), 3u);
    const auto number = [&](size_t record, uint32_t i) { return GetLE32(file.data() + parentsAt[record] + 4 + 4 * i); };
    const uint32_t givenCircle = number(0, 0), givenPoint = number(2, 0), firstOn = number(2, 1);
    const uint32_t secondOn = firstOn + 1;
    struct Case {
        const char* change;
        size_t record;
        std::vector<uint32_t> parents;
        ResultCode rc;
        std::vector<int32_t> givenKinds;  // when it opens
    };
    const Case cases[] = {
        { "as saved", 2, { givenPoint, firstOn }, kResultOK, { kKindPathObject, kKindPoint } },
        { "a segment from the circle", 2, { givenCircle, firstOn }, kResultDamaged, {} },
        { "a point on a point on the circle", 1, { firstOn }, kResultDamaged, {} },
        { "the given point unused", 2, { secondOn, firstOn }, kResultOK, { kKindPathObject, kKindObject } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::vector<uint8_t> changed = file;
        for (uint32_t i = 0; i < c.parents.size(); ++i) PutLE32(changed.data() + parentsAt[c.record] + 4 + 4 * i, c.parents[i]);
        ResultCode rc = kResultOK;
        EngineDocument* read = OpenDocument(changed, &rc);
        EXPECT_EQ(rc, c.rc);
        if (c.rc != kResultOK) {
            EXPECT_EQ(read, nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(GivenKinds(ToolOf(read, 0)), c.givenKinds);
    }
}

// Reading a tool works out the kinds of its givens, which takes memory: wanting it, the
// document does not open, with the code of memory, never that of damage.
TEST_F(CustomTools, OpeningAToolWithMemoryFailingEndsInOutOfMemory) {
    SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(100, 100), PointAt(160, 100) });
    Select({ circle, Build(kTypePointOnPath, { circle }, nullptr, Reals(1, 0)) });
    EngineDocument* saved = NewDocument("saved");
    GiveTool(saved, MakeTool("On Circle"));
    const std::vector<uint8_t> file = SaveDocument(saved);
    for (uint32_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        ResultCode rc = kResultOK;
        EngineDocument* read = OpenDocument(file, &rc, n);
        if (rc == kResultOK) {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(GivenKinds(ToolOf(read, 0)), std::vector<int32_t>{ kKindPathObject });
            break;
        }
        ASSERT_EQ(rc, kResultOutOfMemory);
        EXPECT_EQ(read, nullptr);
        ASSERT_LT(n, 100000u);
    }
}

// A damaged tool may hold givens and nothing else: there is no step to apply.
TEST_F(CustomTools, AToolWithoutStepsAppliesNothing) {
    Sketch* tool = CreateSketch(0, nullptr);
    ASSERT_NE(tool, nullptr);
    tools.push_back(tool);
    {
        CurrentSketchScope scope(tool);
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(PtrListAppend(&tool->givenList, PointAt(10.0 * i, 0)));
    }
    ShowToolInScriptView(tool, nullptr);
    Select({ PointAt(200, 200), PointAt(300, 200) });
    const size_t objects = SketchOrder().size();
    bool next = true;
    char text[256];
    ToolPlaybackState(&next, text, sizeof text);
    EXPECT_FALSE(next);
    for (bool all : { false, true }) ApplyNextToolStep(all);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    EXPECT_EQ(SketchOrder().size(), objects);
}

TEST_F(CustomTools, AHiddenIntermediateIsHiddenAgainByOneUndoableHide) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    ab->hidden = kHiddenByUser;
    Select({ a, b, mid });
    Sketch* tool = MakeTool("Hidden Side");
    ShowToolInScriptView(tool, nullptr);
    SketchObject* p = PointAt(200, 200);
    SketchObject* q = PointAt(300, 200);
    Select({ p, q });
    ApplyNextToolStep(false);
    SketchObject* side = SketchOrder().back();
    ASSERT_EQ(side->objectClass, kClassStraight);
    EXPECT_EQ(side->hidden, kShown);  // shown while stepping
    ApplyNextToolStep(false);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    EXPECT_NE(side->hidden, kShown);
    EXPECT_EQ(UndoRecordNameIndex(sketch->undoPosition), kUndoNameHide);
    EXPECT_TRUE(IsSelected(SketchOrder().back()));  // the midpoint, a result
    EXPECT_FALSE(HasMarkCategory(kMarkCategoryToolPlayback, side));
    ASSERT_EQ(UndoReplay(1), kResultOK);
    EXPECT_EQ(side->hidden, kShown);
}

namespace {

// A tool body as the playback fuzz target found it, record by record: givens a segment
// and a point; steps a hidden midpoint of the segment, a segment from it to the point, a
// second hidden midpoint of the segment and a locus. The midpoints' hidden words are out
// of range (read as hidden, with warning 4); the comment, the font and style records and
// the givens' geometry came with other tags and are passed over.
struct BodyRecord {
    uint32_t tag;
    std::vector<uint8_t> payload;
};
const BodyRecord kStepsSharingACopyAsFound[] = {
    { 1002, { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00, 0x5d, 0x37, 0x01, 0x00, 0x00, 0x4f, 0x00, 0x00,
              0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
    { 1811940428, { 0x48, 0x61, 0x00, 0x66, 0x20, 0x57, 0x61, 0x79, 0x00, 0x00 } },
    { 7472305, { 0x00, 0x41, 0x00, 0x00, 0x69, 0x61, 0x6c, 0x00, 0x00, 0x00 } },
    { 9001, { 0x00, 0x00, 0x0c, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x09, 0x5e, 0x01, 0x00,
              0x01, 0x00 } },
    // 1: the segment given
    { 2000, { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00 } },
    { 2005, { 0x00, 0x00, 0x06, 0x00, 0x00, 0x08, 0x85, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x98, 0x6e, 0x12, 0xc1,
              0x51, 0x5c, 0x61, 0x41, 0x01, 0x00, 0x41, 0x00 } },
    { 2008, { 0x00, 0x00 } },
    { 4278192281, { 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
    { 2007, {} },
    // 2: the point given
    { 2000, { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00 } },
    { 2005, { 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x6e, 0x12, 0x98, 0xc1,
              0x51, 0x5c, 0x61, 0x41, 0x01, 0x00, 0x42, 0x00 } },
    { 2008, { 0x00, 0x00 } },
    { 67111065, { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
    { 2007, {} },
    // 3: a midpoint of 1, hidden 235
    { 2000, { 0x01, 0x00, 0xeb, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0a, 0x00, 0x01, 0x00, 0xff, 0x00, 0x00, 0x00 } },
    { 2002, { 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00 } },
    { 2007, {} },
    // 4: a segment from 3 to 2
    { 2000, { 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x0e, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x00 } },
    { 2002, { 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00 } },
    { 2007, {} },
    // 5: a midpoint of 1 again, hidden 66
    { 2000, { 0x01, 0x00, 0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0b, 0x00, 0x01, 0x00, 0xff, 0x00, 0x00, 0x00 } },
    { 2002, { 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00 } },
    { 2007, {} },
    // 6: a locus of 1 over 1, driven by 2 through 4 and 5
    { 2000, { 0x23, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x21, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80 } },
    { 2002, { 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00,
              0x00, 0x00, 0x05, 0x00, 0x00, 0x00 } },
    { 2306, { 0x00, 0x00, 0x00, 0x00, 0x34, 0xd5, 0x07, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x08, 0x85, 0x00, 0x05,
              0x00, 0x00, 0x00, 0x00, 0x00, 0x98, 0x6e, 0x12, 0xc1, 0x51, 0x5c, 0x61, 0x00, 0x04 } },
    { 2007, {} },
    { 1204, { 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00 } },
    { 1003, {} },
};

// Plays the matched tool, step by step or all at once, until the use ends. Ten calls at
// most: a use that never ends fails the test rather than hanging it.
void PlayMatchedTool(bool all) {
    for (int32_t steps = 0; steps < 10 && (steps == 0 || PlaybackMode() == kPlaybackStepping); ++steps)
        ApplyNextToolStep(all);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
}

}  // namespace

// Two steps of a tool can have one copy: a step whose clone finds an equal object in the
// sketch takes that object, here a second hidden midpoint of the segment given taking the
// first one's copy. Stepped or played at once on a segment and a point, the use ends; the
// copy, shown while stepping, is hidden again once, by one undoable Hide, and the page
// opens again. The tool comes as the playback fuzz target found it, and as the program
// makes it from a page holding two equal midpoints (as a page read from a file may: the
// reader keeps both), kept in a document that opens again.
TEST_F(CustomTools, StepsSharingACopyEndAndHideItOnce) {
    std::vector<uint8_t> found;
    for (const BodyRecord& r : kStepsSharingACopyAsFound) {
        uint8_t head[8];
        PutLE32(head, uint32_t(r.payload.size()));
        PutLE32(head + 4, r.tag);
        found.insert(found.end(), head, head + 8);
        found.insert(found.end(), r.payload.begin(), r.payload.end());
    }
    SaveToolBodySeed("steps_sharing_a_copy_found", found);
    Sketch* fromFuzzer = nullptr;
    {
        StreamHandle h = 0;
        ASSERT_EQ(OpenMemoryStreamCopy(found.data(), uint32_t(found.size()), &h), kResultOK);
        EXPECT_EQ(ReadSketch(h, &fromFuzzer, nullptr, kCurrentPartialFormat), kResultLongerRecord);
        DiscardStream(h);
        ASSERT_NE(fromFuzzer, nullptr);
        tools.push_back(fromFuzzer);
    }

    // Givens two points; steps their segment, its midpoint twice, both hidden, and a
    // segment from the second midpoint to the first given.
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* first = Build(kTypeMidpoint, { ab });
    const ObjectTemplate midpoint = ObjectTemplateOf(first);
    SketchObject* second = ConstructObjectEx(&midpoint, nullptr, List({ ab }), 0, nullptr, nullptr, false);
    ASSERT_NE(second, nullptr);
    RecomputeObject(second, nullptr, true);
    first->hidden = second->hidden = kHiddenByUser;
    Select({ a, b, ab, first, second, Build(kTypeSegment, { second, a }) });
    EngineDocument* saved = NewDocument("saved");
    GiveTool(saved, MakeTool("Twice"));
    const std::vector<uint8_t> file = SaveDocument(saved);
    SaveToolSeeds("steps_sharing_a_copy", file, ToolOf(saved, 0));
    ResultCode rc = kResultOK;
    EngineDocument* read = OpenDocument(file, &rc);
    ASSERT_EQ(rc, kResultOK);
    ASSERT_NE(read, nullptr);

    struct Case {
        const char* tool;
        Sketch* sketch;
        EngineDocument* owner;
        bool all;
    };
    const Case cases[] = {
        { "as found, step by step", fromFuzzer, nullptr, false },
        { "as found, all at once", fromFuzzer, nullptr, true },
        { "as made, step by step", ToolOf(read, 0), read, false },
        { "as made, all at once", ToolOf(read, 0), read, true },
    };
    // The found tool is used on a segment and a point, the made one on two points (its
    // first step takes the segment between them, which is there).
    SketchObject* p = PointAt(200, 300);
    SketchObject* q = PointAt(400, 300);
    SketchObject* pq = Build(kTypeSegment, { p, q });
    SketchObject* point = PointAt(300, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ShowToolInScriptView(c.sketch, c.owner);
        const size_t before = SketchOrder().size();
        const UndoRecord* start = sketch->undoPosition;
        if (c.owner) Select({ p, q });
        else Select({ pq, point });
        RefreshGivenMatch();
        ASSERT_EQ(PlaybackMatchIndex(), 2);
        PlayMatchedTool(c.all);
        EXPECT_TRUE(ShownAlerts().empty());
        // The one midpoint of the use, hidden once.
        std::vector<SketchObject*> midpoints;
        for (SketchObject* o : SketchOrder())
            if (o->constructionType == kTypeMidpoint && Parents(o)[0] == pq) midpoints.push_back(o);
        ASSERT_EQ(midpoints.size(), 1u);
        EXPECT_NE(midpoints[0]->hidden, kShown);
        EXPECT_EQ(UndoRecordNameIndex(sketch->undoPosition), kUndoNameHide);
        UndoEntry hidden{};
        ASSERT_TRUE(UndoRecordEntry(sketch->undoPosition, 0, &hidden));
        EXPECT_EQ(UndoObjectListCount(hidden), 1);
        EXPECT_EQ(UndoObjectListItem(hidden, 0), midpoints[0]);
        StreamHandle h = 0;
        ASSERT_EQ(OpenMemoryStream(0, &h), kResultOK);
        ASSERT_EQ(WriteSketch(h, sketch, true, false), kResultOK);
        ASSERT_EQ(CloseStream(h), kResultOK);
        const std::vector<uint8_t> page = TakeStreamVector(h);
        ASSERT_EQ(OpenMemoryStreamCopy(page.data(), uint32_t(page.size()), &h), kResultOK);
        Sketch* back = nullptr;
        EXPECT_EQ(ReadSketch(h, &back, nullptr, kCurrentPageFormat), kResultOK);
        DiscardStream(h);
        if (back) FreeSketch(back);
        ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
        EXPECT_EQ(midpoints[0]->hidden, kShown);
        while (sketch->undoPosition != start) ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
        EXPECT_EQ(SketchOrder().size(), before);
    }
}

// The chain of the copies a use's end hides, built from a map made by hand: each entry a
// copy with its flags and a source, shown or hidden. Steps flagged to hide at the end that
// have one copy, next to each other or apart, chain it once, and the chain ends after it;
// a given or a shown step standing for that copy keeps it out. The walk stops after a few
// links, so a copy linked to itself fails the test rather than hanging it.
TEST_F(CustomTools, StepsSharingACopyChainItToHideOnce) {
    SketchObject* shared = PointAt(0, 0);
    SketchObject* other = PointAt(100, 0);
    struct Entry {
        SketchObject* copy;
        uint16_t flags;
        bool sourceShown;
    };
    struct Case {
        const char* name;
        int32_t givens;
        std::vector<Entry> entries;
        std::vector<SketchObject*> chain;
    };
    const Case cases[] = {
        { "two hidden steps in a row", 0,
          { { shared, kEntryHideAtEnd, false }, { shared, kEntryHideAtEnd, false } }, { shared } },
        { "two hidden steps apart", 0,
          { { shared, kEntryHideAtEnd, false }, { other, kEntryHideAtEnd, false }, { shared, kEntryHideAtEnd, false } },
          { shared, other } },
        { "and a shown step", 0,
          { { shared, kEntryHideAtEnd, false }, { shared, kEntryHideAtEnd, false }, { shared, 0, true } }, {} },
        { "and a given", 1,
          { { shared, kEntryGiven, false }, { shared, kEntryHideAtEnd, false }, { shared, kEntryHideAtEnd, false } },
          {} },
    };
    ASSERT_TRUE(MarkObject(kMarkCategoryToolPlayback, shared, false));
    ASSERT_TRUE(MarkObject(kMarkCategoryToolPlayback, other, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t n = int32_t(c.entries.size());
        CopyMap map{};
        ASSERT_TRUE(InitCopyMap(&map, c.givens, n - c.givens, 0));
        map.sources = static_cast<SketchObject**>(AllocMemory(n * sizeof(SketchObject*), kAllocZero));
        ASSERT_NE(map.sources, nullptr);
        for (int32_t i = 0; i < n; ++i) {
            map.entries[i].copy = c.entries[i].copy;
            map.entries[i].flags = c.entries[i].flags;
            map.sources[i] = PointAt(10 * i, 50);
            map.sources[i]->hidden = c.entries[i].sourceShown ? kShown : kHiddenByUser;
        }
        const HideChain chain = ChainCopiesToHide(sketch, &map);
        std::vector<SketchObject*> walked;
        for (SketchObject* o = chain.first; o && walked.size() <= c.entries.size(); o = o->tempLink)
            walked.push_back(o);
        EXPECT_EQ(walked, c.chain);
        EXPECT_EQ(chain.count, int32_t(c.chain.size()));
        EXPECT_EQ(chain.last, c.chain.empty() ? nullptr : c.chain.back());
        if (chain.last) {
            EXPECT_EQ(chain.last->tempLink, nullptr);
            EXPECT_EQ(chain.kind, kKindPoint);
        }
        FreeCopyMap(&map, false);
    }
    ClearMark(kMarkCategoryToolPlayback);
}

// A hidden step of a tool whose clone finds an equal object in the page takes that object.
// What the use made for the step is hidden when the use ends; an object the page had
// before keeps the state the user gave it, shown or hidden, however the tool is used, and
// undo and redo of the use leave it so. The tool: given a segment and its end, a hidden
// midpoint of the segment and the circle about it through the end.
TEST_F(CustomTools, AHiddenStepTakingAnObjectOfThePageLeavesItAsItWas) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    SketchObject* ab = Build(kTypeSegment, { a, b });
    SketchObject* mid = Build(kTypeMidpoint, { ab });
    mid->hidden = kHiddenByUser;
    Select({ ab, a, Build(kTypeCircleByPoint, { mid, a }) });
    EngineDocument* d = NewDocument("d");
    GiveTool(d, MakeTool("About The Middle"));
    Sketch* tool = ToolOf(d, 0);
    ASSERT_EQ(GivenKinds(tool), (std::vector<int32_t>{ kKindSegment, kKindPoint }));
    SaveToolBodySeed("hidden_step_taking_a_page_object", ToolBody(tool));

    enum Use { kStepByStep, kAllAtOnce, kClicks };
    enum Page { kNoMidpoint, kShownMidpoint, kHiddenMidpoint };
    struct Case {
        const char* name;
        Page page;
        Use use;
    };
    const Case cases[] = {
        { "none in the page, step by step", kNoMidpoint, kStepByStep },
        { "none in the page, all at once", kNoMidpoint, kAllAtOnce },
        { "none in the page, with clicks", kNoMidpoint, kClicks },
        { "shown in the page, step by step", kShownMidpoint, kStepByStep },
        { "shown in the page, all at once", kShownMidpoint, kAllAtOnce },
        { "shown in the page, with clicks", kShownMidpoint, kClicks },
        { "hidden in the page, step by step", kHiddenMidpoint, kStepByStep },
        { "hidden in the page, all at once", kHiddenMidpoint, kAllAtOnce },
        { "hidden in the page, with clicks", kHiddenMidpoint, kClicks },
    };
    int16_t y = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y = int16_t(y + 100);
        SketchObject* p = PointAt(200, y);
        SketchObject* pq = Build(kTypeSegment, { p, PointAt(400, y) });
        SketchObject* own = c.page == kNoMidpoint ? nullptr : Build(kTypeMidpoint, { pq });
        if (c.page == kHiddenMidpoint) own->hidden = kHiddenByUser;
        const auto midpoint = [&]() -> SketchObject* {
            for (SketchObject* o : SketchOrder())
                if (o->constructionType == kTypeMidpoint && Parents(o)[0] == pq) return o;
            return nullptr;
        };
        const auto circles = [&] {
            int32_t n = 0;
            for (SketchObject* o : SketchOrder())
                n += o->constructionType == kTypeCircleByPoint && Parents(o) == std::vector<SketchObject*>{ midpoint(), p };
            return n;
        };
        const size_t before = SketchOrder().size();
        const UndoRecord* start = sketch->undoPosition;

        if (c.use == kClicks) {
            ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
            ResetHoverPosition();
            Click(250, y);  // the segment, away from its midpoint
            Click(200, y);  // its end
            EXPECT_FALSE(ToolRunActive());
            EndToolInProgress();
            SetCurrentTool(kToolTranslateArrow);
        } else {
            ShowToolInScriptView(tool, d);
            Select({ pq, p });
            RefreshGivenMatch();
            ASSERT_EQ(PlaybackMatchIndex(), 2);
            PlayMatchedTool(c.use == kAllAtOnce);
        }
        EXPECT_TRUE(ShownAlerts().empty());
        SketchObject* used = midpoint();
        ASSERT_NE(used, nullptr);
        if (own) {
            EXPECT_EQ(used, own);  // taken, not made again
        }
        const bool shownAfter = c.page == kShownMidpoint;
        EXPECT_EQ(used->hidden == kShown, shownAfter);
        EXPECT_EQ(circles(), 1);
        EXPECT_FALSE(HasMarkCategory(kMarkCategoryToolPlayback, used));
        // Stepping shows the hidden step and hides it again by one Hide of its own, which
        // lists the midpoint alone; the page's shown midpoint is hidden by none.
        if (c.use != kClicks) {
            const bool hide = UndoRecordNameIndex(sketch->undoPosition) == kUndoNameHide;
            EXPECT_EQ(hide, !shownAfter);
            UndoEntry hidden{};
            if (hide && UndoRecordEntry(sketch->undoPosition, 0, &hidden)) {
                EXPECT_EQ(UndoObjectListCount(hidden), 1);
                EXPECT_EQ(UndoObjectListItem(hidden, 0), used);
            }
        }

        int32_t undone = 0;
        while (sketch->undoPosition != start) {
            ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
            ++undone;
        }
        EXPECT_EQ(SketchOrder().size(), before);
        if (own) {
            EXPECT_EQ(own->hidden == kShown, c.page == kShownMidpoint);
        }
        for (int32_t i = 0; i < undone; ++i) ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
        ASSERT_NE(midpoint(), nullptr);
        EXPECT_EQ(midpoint()->hidden == kShown, shownAfter);
        EXPECT_EQ(circles(), 1);
    }
}

// A hidden step and a shown one of a tool can have one copy, as two equal midpoints of a
// page have when a tool is made from it: the later step's clone takes the earlier one's
// copy. The shown step is a result and its copy stays shown, whichever of the two comes
// first and however the tool is used; undo and redo of the use leave it so. The tool:
// given two points, their segment, the two midpoints and a circle about the hidden one
// through the first point.
TEST_F(CustomTools, AHiddenStepSharingItsCopyWithAResultLeavesItShown) {
    struct Case {
        const char* name;
        bool hiddenFirst;
        bool clicks;
        bool all;
    };
    const Case cases[] = {
        { "hidden step first, step by step", true, false, false },
        { "hidden step first, all at once", true, false, true },
        { "hidden step first, with clicks", true, true, false },
        { "shown step first, step by step", false, false, false },
        { "shown step first, all at once", false, false, true },
        { "shown step first, with clicks", false, true, false },
    };
    int16_t y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y = int16_t(y + 200);
        SketchObject* a = PointAt(0, y);
        SketchObject* ab = Build(kTypeSegment, { a, PointAt(100, y) });
        SketchObject* first = Build(kTypeMidpoint, { ab });
        const ObjectTemplate midpoint = ObjectTemplateOf(first);
        SketchObject* second = ConstructObjectEx(&midpoint, nullptr, List({ ab }), 0, nullptr, nullptr, false);
        ASSERT_NE(second, nullptr);
        RecomputeObject(second, nullptr, true);
        SketchObject* hidden = c.hiddenFirst ? first : second;
        SketchObject* shown = c.hiddenFirst ? second : first;
        hidden->hidden = kHiddenByUser;
        Select({ a, Parents(ab)[1], ab, shown, Build(kTypeCircleByPoint, { hidden, a }) });
        EngineDocument* d = NewDocument("d");
        GiveTool(d, MakeTool("Middle"));
        if (!c.clicks && !c.all)
            SaveToolBodySeed(c.hiddenFirst ? "hidden_step_then_result_sharing_a_copy"
                                           : "result_then_hidden_step_sharing_a_copy",
                             ToolBody(ToolOf(d, 0)));

        SketchObject* p = PointAt(300, y);
        SketchObject* q = PointAt(500, y);
        const auto midpoints = [&] {
            std::vector<SketchObject*> out;
            for (SketchObject* o : SketchOrder()) {
                if (o->constructionType != kTypeMidpoint) continue;
                const std::vector<SketchObject*> side = Parents(Parents(o)[0]);
                if ((side[0] == p && side[1] == q) || (side[0] == q && side[1] == p)) out.push_back(o);
            }
            return out;
        };
        const size_t before = SketchOrder().size();
        const UndoRecord* start = sketch->undoPosition;
        if (c.clicks) {
            ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
            ResetHoverPosition();
            Click(300, y);
            Click(500, y);
            EXPECT_FALSE(ToolRunActive());
            EndToolInProgress();
            SetCurrentTool(kToolTranslateArrow);
        } else {
            ShowToolInScriptView(ToolOf(d, 0), d);
            Select({ p, q });
            RefreshGivenMatch();
            ASSERT_EQ(PlaybackMatchIndex(), 2);
            PlayMatchedTool(c.all);
        }
        EXPECT_TRUE(ShownAlerts().empty());
        ASSERT_EQ(midpoints().size(), 1u);
        EXPECT_EQ(midpoints()[0]->hidden, kShown);

        int32_t undone = 0;
        while (sketch->undoPosition != start) {
            ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
            ++undone;
        }
        EXPECT_EQ(SketchOrder().size(), before);
        for (int32_t i = 0; i < undone; ++i) ASSERT_EQ(UndoReplay(kUndoDirectionRedo), kResultOK);
        ASSERT_EQ(midpoints().size(), 1u);
        EXPECT_EQ(midpoints()[0]->hidden, kShown);
    }
}

// Stepping runs the idle tasks once between steps, as the message loop does between two
// clicks: a point moving at random keeps its sketch's frames queued for as long as it
// moves, and the steps go on and end meanwhile.
TEST_F(CustomTools, SteppingEndsWhileAPointMoves) {
    ShowMidpointTool();
    SketchObject* p = PointAt(200, 200);
    SketchObject* q = PointAt(300, 200);
    Motion* moving = CreateMotion(PointAt(50, 50), nullptr, kMotionRandomFree, 0, 1, SpeedUnit() * 3);
    ASSERT_NE(moving, nullptr);
    ASSERT_EQ(StartMotion(moving, nullptr, nullptr), 0);
    for (bool all : { false, true }) {
        SCOPED_TRACE(all ? "all at once" : "step by step");
        Select({ p, q });
        ApplyNextToolStep(all);
        if (!all) {
            EXPECT_EQ(PlaybackMode(), kPlaybackStepping);
            ApplyNextToolStep(false);
        }
        EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
        EXPECT_EQ(RunningMotionCount(), 1);
    }
    StopMotions(0);
    RemoveIdleTask(&sketch->ticker.task);
}

TEST_F(CustomTools, NoToTheDeleteQuestionKeepsEverything) {
    ShowMidpointTool();
    SketchObject* p = PointAt(200, 200);
    SketchObject* q = PointAt(300, 200);
    Select({ p, q });
    ApplyNextToolStep(false);
    const size_t objects = SketchOrder().size();
    Select({ p });
    ScriptQuestionAnswers({ false });
    EXPECT_EQ(DeleteSelectionWithDependents(), kResultOK);
    EXPECT_EQ(SketchOrder().size(), objects);
    EXPECT_EQ(PlaybackMode(), kPlaybackStepping);
    ScriptQuestionAnswers({ true });
    EXPECT_EQ(DeleteSelectionWithDependents(), kResultOK);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    EXPECT_LT(SketchOrder().size(), objects);
}

// Stepping into a page that goes away (its document closed) ends without touching it.
TEST_F(CustomTools, FreeingThePageBeingSteppedEndsStepping) {
    Sketch* tool = ShowMidpointTool();
    Sketch* page = CreateSketch(0, nullptr);
    ASSERT_NE(page, nullptr);
    SetCurrentSketch(page, nullptr);
    Front(page);
    Select({ PointAt(10, 10), PointAt(50, 10) });
    ApplyNextToolStep(false);
    ASSERT_EQ(PlaybackMode(), kPlaybackStepping);
    FreeSketch(page);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    SetCurrentSketch(sketch, nullptr);
    Front(sketch);
    EXPECT_EQ(GetPlaybackTool(nullptr), tool);
    StopToolPlayback();
}

// A page closed while a tool is in use in it (its document closed by a key, which keeps
// the use going) ends the use first: nothing of the run is left to end in a freed page.
TEST_F(CustomTools, FreeingThePageOfAToolInUseEndsTheUse) {
    Sketch* page = CreateSketch(0, nullptr);
    ASSERT_NE(page, nullptr);
    SetCurrentSketch(page, nullptr);
    Front(page);
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(100, 0);
    Select({ a, b, Build(kTypeSegment, { a, b }) });
    EngineDocument* d = NewDocument("d");
    GiveTool(d, MakeTool("Side"));
    ASSERT_EQ(ToolSelectFromLibrary(DocumentToolList(d), 0), 1);
    ResetHoverPosition();
    SketchMouseHover(0, { 100, 0 }, 0);
    ASSERT_TRUE(ToolRunActive());
    ASSERT_TRUE(b->stateFlags & kObjectHot);

    SetCurrentSketch(sketch, nullptr);
    FreeSketch(page);
    EXPECT_FALSE(ToolRunActive());
    EXPECT_EQ(CurrentSketch(), sketch);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    Front(sketch);
}

TEST_F(CustomTools, UndoingAStepStopsStepping) {
    ShowMidpointTool();
    SketchObject* p = PointAt(200, 200);
    SketchObject* q = PointAt(300, 200);
    Select({ p, q });
    const size_t objects = SketchOrder().size();
    ApplyNextToolStep(false);
    ASSERT_EQ(SketchOrder().size(), objects + 1);
    ASSERT_EQ(UndoReplay(kUndoDirectionUndo), kResultOK);
    EXPECT_EQ(SketchOrder().size(), objects);
    EXPECT_FALSE(ToolPlaybackStepping());
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
}

// "Apply all" on a long tool refreshes after each of the first hundred steps and then ever
// more rarely.
TEST_F(CustomTools, ALongToolRefreshesEverMoreRarely) {
    SketchObject* a = PointAt(0, 0);
    SketchObject* b = PointAt(1000, 0);
    std::vector<SketchObject*> selection = { a, b };
    SketchObject* end = b;
    while (Objects(sketch) < 300) {
        SketchObject* side = Build(kTypeSegment, { a, end });
        end = Build(kTypeMidpoint, { side });
        selection.push_back(side);
        selection.push_back(end);
    }
    DeselectAll();
    for (SketchObject* o : selection) SelectSketchObject(o);
    Sketch* tool = MakeTool("Long");
    ASSERT_EQ(Objects(tool), 300);
    ShowToolInScriptView(tool, nullptr);
    Select({ PointAt(0, 300), PointAt(1000, 300) });
    ResetViewRequests();
    ApplyNextToolStep(true);
    EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
    EXPECT_EQ(Objects(sketch), 300 + 298 + 2);
    const size_t refreshes = RecordedScriptView().revealedRows.size();
    EXPECT_GT(refreshes, 100u);  // every one of the first hundred
    EXPECT_LT(refreshes, 140u);  // and then ever fewer
}

TEST_F(CustomTools, SteppingSurvivesAllocationFailure) {
    ShowMidpointTool();
    SketchObject* p = PointAt(200, 200);
    SketchObject* q = PointAt(300, 200);
    for (uint32_t n = 1; n < 300; ++n) {
        SCOPED_TRACE(n);
        StopToolPlayback();
        Select({ p, q });
        const size_t before = SketchOrder().size();
        const uint64_t requests = AllocRequestCount();
        SetAllocFailureAfter(n);
        ApplyNextToolStep(true);
        const bool failed = AllocRequestCount() - requests >= n;
        SetAllocFailureAfter(0);
        StopToolPlayback();
        for (SketchObject* o : SketchOrder()) {
            if (o->objectClass == kClassStraight) {
                EXPECT_EQ(Parents(o).size(), 2u);
            }
            EXPECT_FALSE(HasMarkCategory(kMarkCategoryToolPlayback, o));
        }
        if (!failed) {
            // Retries reuse what earlier attempts left; nothing is there twice.
            int32_t sides = 0, mids = 0;
            for (SketchObject* o : SketchOrder()) {
                const std::vector<SketchObject*> parents = Parents(o);
                if (o->objectClass == kClassStraight && parents.size() == 2 &&
                    ((parents[0] == p && parents[1] == q) || (parents[0] == q && parents[1] == p))) {
                    ++sides;
                    for (SketchObject* c : SketchOrder())
                        if (c->constructionType == kTypeMidpoint && Parents(c)[0] == o) ++mids;
                }
            }
            EXPECT_EQ(sides, 1);
            EXPECT_EQ(mids, 1);
            EXPECT_GE(SketchOrder().size(), before);
            EXPECT_EQ(PlaybackMode(), kPlaybackMatching);
            break;
        }
    }
}
