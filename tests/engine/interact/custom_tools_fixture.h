// A sketch in front with the default toolbox, the script view's doubles and custom tools
// made from selections: the setting of the custom-tool tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/marks.h"
#include "engine/core/services/calculator.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/memory.h"
#include "engine/core/sketch_fixture.h"
#include "engine/core/tool_list.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/sketch_io.h"
#include "engine/docio/streams.h"
#include "engine/interact/current_tool.h"
#include "engine/interact/custom_tools.h"
#include "engine/interact/custom_tool_library.h"
#include "engine/interact/interaction_services.h"
#include "engine/interact/object_commands.h"
#include "engine/interact/tool_playback.h"
#include "engine/interact/toolbox.h"
#include "engine/interact/undo.h"
#include "engine/text/layout.h"
#include "tests/engine/docio/seed_files.h"
#include "tests/engine/docio/stream_bytes.h"
#include "tests/engine/interact/sketch_mouse.h"
#include "tests/support/alerts_double.h"
#include "tests/support/calculator_double.h"
#include "tests/support/clock_double.h"
#include "tests/support/custom_tool_doubles.h"
#include "tests/support/document_services_double.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/views_double.h"

inline void AdvanceClockOnFlush(int32_t) { AdvanceTestTickCount(20); }

class CustomTools : public SketchTest {
protected:
    void SetUp() override {
        SketchTest::SetUp();
        SetTestTickCount(1000);
        Front(sketch);
        ResetAlertDoubles();
        ResetScriptView();
        ResetViewRequests();
        SetRedrawFlushCallback(AdvanceClockOnFlush);
        RecordedDocumentServices().openDocuments.clear();
        ToolboxEntry* previous = nullptr;
        ASSERT_EQ(InstallToolbox(CopyDefaultToolboxLayout(), &previous), kResultOK);
        FreeMemory(previous);
    }
    void TearDown() override {
        SetAllocFailureAfter(0);
        ShowToolInScriptView(nullptr, nullptr);
        EndToolInProgress();
        SetCurrentTool(kToolTranslateArrow);
        ToolboxEntry* previous = nullptr;
        InstallToolbox(nullptr, &previous);
        FreeMemory(previous);
        for (EngineDocument* d : documents) FreeEngineDocument(d);
        for (Sketch* t : tools) FreeSketch(t);
        FreeToolFolderList();
        gEngine.frontDocument = nullptr;
        RecordedDocumentServices().openDocuments.clear();
        RecordedDocumentServices().windowTitles.clear();
        SetRedrawFlushCallback(nullptr);
        Front(nullptr);
        SketchTest::TearDown();
    }

    static void Front(Sketch* s) {
        gEngine.frontSketch = s;
        gEngine.currentIsFront = s != nullptr && s == gEngine.currentSketch;
    }

    void Select(std::initializer_list<SketchObject*> objects) {
        DeselectAll();
        for (SketchObject* o : objects) SelectSketchObject(o);
    }

    // A circle about (100, 100) through (160, 100) and a point on it, selected in that
    // order: the makings of a tool whose one given stands for any path. Gives the circle.
    SketchObject* SelectCircleAndPointOnIt() {
        SketchObject* circle = Build(kTypeCircleByPoint, { PointAt(100, 100), PointAt(160, 100) });
        Select({ circle, Build(kTypePointOnPath, { circle }, nullptr, Reals(1, 0)) });
        return circle;
    }

    // A tool's lists are read with the tool current: they live in its own arena.
    static int32_t Givens(Sketch* tool) {
        CurrentSketchScope scope(tool);
        int32_t n = 0;
        if (tool->givenList) PtrListItems(tool->givenList, &n);
        return n;
    }
    static int32_t Objects(const Sketch* tool) {
        int32_t n = 0;
        for (SketchObject* o = tool->firstObject; o; o = o->nextInSketch) ++n;
        return n;
    }
    static int32_t KindOfGiven(Sketch* tool, int32_t i) {
        CurrentSketchScope scope(tool);
        auto* given = static_cast<SketchObject*>(PtrListItem(tool->givenList, i));
        return EffectiveKind(given);
    }

    // A tool made from the current selection under a scripted name.
    Sketch* MakeTool(const char* name = "Tool") {
        ScriptNewToolNames({ name });
        Sketch* tool = nullptr;
        EXPECT_EQ(MakeToolFromSelection(&tool), kResultOK);
        if (tool) tools.push_back(tool);
        return tool;
    }

    // A tool made from the current selection with the n-th request for memory failing:
    // the result, the tool (or null), and whether that request came at all.
    struct Making {
        ResultCode rc;
        Sketch* tool;
        bool failed;
    };
    Making MakeToolFailingAt(uint32_t n) {
        ScriptNewToolNames({ "T" });
        const uint64_t before = AllocRequestCount();
        SetAllocFailureAfter(n);
        Sketch* tool = nullptr;
        const ResultCode rc = MakeToolFromSelection(&tool);
        const bool failed = AllocRequestCount() - before >= n;
        SetAllocFailureAfter(0);
        if (tool) tools.push_back(tool);
        return { rc, tool, failed };
    }

    // The tool "Mid" (given two points; steps their segment and its midpoint), shown in
    // the Script View.
    Sketch* ShowMidpointTool() {
        SketchObject* a = PointAt(0, 0);
        SketchObject* b = PointAt(100, 0);
        SketchObject* ab = Build(kTypeSegment, { a, b });
        SketchObject* mid = Build(kTypeMidpoint, { ab });
        Select({ a, b, ab, mid });
        Sketch* tool = MakeTool("Mid");
        ShowToolInScriptView(tool, nullptr);
        return tool;
    }

    EngineDocument* NewDocument(const char* title) {
        EngineDocument* d = nullptr;
        EXPECT_EQ(CreateEngineDocument(&d, nullptr), kResultOK);
        void* page = nullptr;
        EXPECT_EQ(AddDocumentItem(d, &page, kDocumentItemPage, nullptr), kResultOK);
        documents.push_back(d);
        RecordedDocumentServices().openDocuments.push_back(d);
        RecordedDocumentServices().windowTitles[d] = title;
        return d;
    }
    // The document as its file holds it.
    static std::vector<uint8_t> SaveDocument(EngineDocument* d) {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
        EXPECT_EQ(WriteEngineDocument(h, d, false), kResultOK);
        EXPECT_EQ(CloseStream(h), kResultOK);
        uint32_t size = 0;
        auto* bytes = static_cast<uint8_t*>(TakeStreamBytes(h, &size));
        std::vector<uint8_t> file(bytes, bytes + size);
        FreeMemory(bytes);
        return file;
    }
    // Opens a document's file: the document (freed with the fixture), or null with the
    // reader's fatal code in *rc. With failAfter, the reader's failAfter-th request for
    // memory fails.
    EngineDocument* OpenDocument(const std::vector<uint8_t>& file, ResultCode* rc, uint32_t failAfter = 0) {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStreamCopy(file.data(), uint32_t(file.size()), &h), kResultOK);
        EngineDocument* read = nullptr;
        bool copy = false;
        char* message = nullptr;
        SetAllocFailureAfter(failAfter);
        *rc = ReadEngineDocument(h, &read, &copy, this, &message, false);
        SetAllocFailureAfter(0);
        DiscardStream(h);
        FreeMemory(message);
        if (read) documents.push_back(read);
        return read;
    }
    Sketch* ToolOf(EngineDocument* d, int32_t i) { return ToolListEntries(DocumentToolList(d))[i].sketch; }
    // The kinds the tool's givens stand for, in the order of its given list.
    static std::vector<int32_t> GivenKinds(Sketch* tool) {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < Givens(tool); ++i) kinds.push_back(KindOfGiven(tool, i));
        return kinds;
    }

    // A tool's body as its document stores it.
    static std::vector<uint8_t> ToolBody(Sketch* tool) {
        StreamHandle h = 0;
        EXPECT_EQ(OpenMemoryStream(0, &h), kResultOK);
        EXPECT_EQ(WriteToolSketch(h, tool), kResultOK);
        EXPECT_EQ(CloseStream(h), kResultOK);
        return TakeStreamVector(h);
    }
    // Seeds of the fuzz targets that read tools: a document's file that holds tools is one
    // of the document and tool folder targets, a tool's body one of the playback and
    // sketch body targets.
    static void SaveToolFileSeed(const std::string& name, const std::vector<uint8_t>& file) {
        SaveFuzzSeed("document_read_fuzz", name, file);
        SaveFuzzSeed("tool_folder_fuzz", name, file);
    }
    static void SaveToolBodySeed(const std::string& name, const std::vector<uint8_t>& body) {
        SaveFuzzSeed("tool_playback_fuzz", name, body);
        SaveFuzzSeed("sketch_body_fuzz", name, body);
    }
    // A document's file and the body of the tool it holds, as seeds of all four under one
    // name.
    static void SaveToolSeeds(const std::string& name, const std::vector<uint8_t>& file, Sketch* tool) {
        SaveToolFileSeed(name, file);
        SaveToolBodySeed(name, ToolBody(tool));
    }

    // Hands a tool over to a document's list.
    void GiveTool(EngineDocument* d, Sketch* tool) {
        for (auto it = tools.begin(); it != tools.end(); ++it)
            if (*it == tool) {
                tools.erase(it);
                break;
            }
        ASSERT_EQ(InsertDocumentItem(d, tool, kDocumentItemTool, nullptr), kResultOK);
    }

    int32_t CountClass(int32_t objectClass) {
        int32_t n = 0;
        for (SketchObject* o : SketchOrder())
            if (o->objectClass == objectClass) ++n;
        return n;
    }

    std::string Status() {
        bool next = false;
        char text[512];
        ToolPlaybackState(&next, text, sizeof text);
        return text;
    }

    std::vector<Sketch*> tools;
    std::vector<EngineDocument*> documents;
};
