/*
 * Tests for the layout edit session, which parses a layout text into a tree, opens a session on it
 * with a fixed frame and draw state, drives it with commands, typing, pastes, undo, mouse tracking
 * and caret blinks, then checks the written tree, the selection and the refusal beeps. Owner
 * gathers what the session reports through the change and style callbacks, reached through the
 * user pointer and the session's userData. SetUp resets the text port, sets the clock double to a
 * known tick and empties the pointer script, so timings and mouse tracking start from the same
 * state in every test. Run turns one scripted Step into exactly one session call, and Tree writes
 * the session's tree back as layout text so it can be compared.
 */
#include "engine/text/layout_edit_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/text/layout_range.h"
#include "tests/engine/text/edit_session_util.h"
#include "tests/support/caption_edit_port_double.h"
#include "tests/support/clock_double.h"
#include "tests/support/shell_double.h"

namespace {

// One step of a script: 'k' runs a command (arg), 'K' the same extending, 't' types the
// text, 'p' pastes it as layout text, 'P' as plain text, 'u' undoes, 'r' redoes, 'd'
// deletes the selection, 'x' cuts it as text, 'b' makes the selection (or the caret's
// next text) bold.
struct Step {
    // The letter that picks the call in Run; any other letter fails the test there.
    char        op;
    // The edit command for 'k' and 'K'; the other ops ignore it.
    int32_t     arg;
    // The text for 't', 'p' and 'P'; Run measures it up to its first NUL, and a null text gives
    // length 0.
    const char* text;
};

// What a session reports to its owner; Open hands the fixture's Owner to every session it creates.
struct Owner {
    // Counts change callbacks; the undo test expects exactly one more after an undo.
    int32_t   changes = 0;
    // Counts the style reports received by NoteStyle.
    int32_t   styles = 0;
    // The last style reported; its weight field reads 2 at bold text, 1 at plain text and 0 over a
    // mixed selection.
    TextStyle style{};
};

// The change callback: the user pointer is the Owner passed to CreateLayoutEditSession.
void CountChange(LayoutEditSession*, void* user) { ++static_cast<Owner*>(user)->changes; }
// The style callback reaches the Owner through the session's userData rather than through a
// separate user argument, so it expects that field to hold the Owner.
void NoteStyle(LayoutEditSession* s, const TextStyle* style) {
    Owner* owner = static_cast<Owner*>(s->userData);
    ++owner->styles;
    owner->style = *style;
}

// The fixture keeps one Owner; each session opened in a test reports to it, so ScriptedSequences
// resets it before every case.
class EditSession : public ::testing::Test {
protected:
    // Tick 10000 fixes the start of the clock used for blinks and double clicks; an empty pointer
    // script means mouse tracking finds no scripted button state unless a test sets one.
    void SetUp() override {
        ResetTextPort();
        SetTestTickCount(10000);
        SetPointerScript({});
    }

    // Opens a session on the parsed text inside the frame (10, 20, 300, 80); the kind chooses
    // where the caret or selection starts.
    EditSessionPtr Open(const std::string& text, int32_t kind) {
        const LayoutDrawState state = TestDrawState();
        // The parser's owning pointer gives up the tree, which the session takes over if it is
        // created.
        LayoutNode* tree = ParseLayout(text).release();
        EXPECT_NE(tree, nullptr) << text;
        const ScreenRect frame{ 10, 20, 300, 80 };
        LayoutEditSession* s = CreateLayoutEditSession(tree, &state, &frame, kind, nullptr,
                                                       CountChange, &owner, NoteStyle, nullptr);
        // Creation failed, so the tree still belongs here and must be freed; the last test shows a
        // failed creation leaves the tree to its caller.
        if (!s) FreeLayoutNode(tree);
        return EditSessionPtr(s);
    }

    // Each step is one call into the session, so a case's script reads as the keys and menu
    // commands a user would give.
    static void Run(LayoutEditSession* s, const Step& step) {
        // std::string stops at the first NUL, so an embedded NUL is never passed on here.
        const int32_t length = step.text ? int32_t(std::string(step.text).size()) : 0;
        switch (step.op) {
        case 'k': RunLayoutEditCommand(s, step.arg, 0); break;
        case 'K': RunLayoutEditCommand(s, step.arg, 1); break;
        case 't': InsertPlainText(s, step.text, length); break;
        // The last argument 1 asks for the text to be parsed as layout; 'P' passes 0 to insert it
        // as plain text.
        case 'p': PasteIntoEditor(s, step.text, length, 1); break;
        case 'P': PasteIntoEditor(s, step.text, length, 0); break;
        case 'u': UndoEditorChange(s, 0); break;
        case 'r': UndoEditorChange(s, 1); break;
        case 'd': DeleteEditorSelection(s); break;
        // The cut hands back two buffers, the layout text and the plain text, which must be freed
        // only when the cut reports success.
        case 'x': {
            char* layout = nullptr;
            char* plain = nullptr;
            int32_t n = 0, m = 0;
            if (CutSelectionAsText(s, &layout, &n, &plain, &m)) {
                FreeMemory(layout);
                FreeMemory(plain);
            }
            break;
        }
        case 'b': {
            // A style with only its weight set; with no selection, the scripts show it waiting at
            // the caret for the next typed text.
            TextStyle bold{};
            bold.field[kStyleWeight] = 2;
            ApplyStyleToSelection(s, &bold);
            break;
        }
        // FAIL returns from Run only, so the remaining steps of the case still run.
        default: FAIL() << step.op;
        }
    }

    // Text runs are written with their length in hexadecimal, as in "<T4xabcd>".
    static std::string Tree(LayoutEditSession* s) { return WriteLayout(s->tree); }

    Owner owner;
};

// Scripted sequences, compared as the written tree and the selection after them.
TEST_F(EditSession, ScriptedSequences) {
    // Offsets count caret positions through the whole tree; in "<H<T2xab></<T1x1><T1x2>>>" a, b
    // give 0 to 2, the numerator 3 and 4, the denominator 5 and 6, and the end is 7.
    struct Case {
        const char*       name;
        const char*       start;
        int32_t           kind;
        std::vector<Step> steps;
        const char*       tree;
        int32_t           selStart, selEnd;
        // Refusal beeps during the steps, measured as a difference because the count carries over
        // from earlier cases.
        int32_t           beeps;
    };
    const Case cases[] = {
        { "typing at the end", "<T'ab'>", kEditCaretAtEnd, { { 't', 0, "cd" } }, "<T4xabcd>", 4, 4, 0 },
        { "Shift+Left selects the previous offset", "<T'abc'>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr } }, "<T3xabc>", 2, 3, 0 },
        { "Left collapses to the start", "<T'abc'>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr }, { 'K', kEditLeft, nullptr }, { 'k', kEditLeft, nullptr } },
          "<T3xabc>", 1, 1, 0 },
        { "Right collapses to the end", "<T'abc'>", kEditCaretAtStart,
          { { 'K', kEditRight, nullptr }, { 'K', kEditRight, nullptr }, { 'k', kEditRight, nullptr } },
          "<T3xabc>", 2, 2, 0 },
        { "the active end crosses the fixed one", "<T'abc'>", kEditCaretAtStart,
          { { 'k', kEditRight, nullptr }, { 'K', kEditRight, nullptr }, { 'K', kEditLeft, nullptr },
            { 'K', kEditLeft, nullptr } }, "<T3xabc>", 0, 1, 0 },
        { "no move before the start or past the end", "<T'ab'>", kEditCaretAtStart,
          { { 'k', kEditLeft, nullptr }, { 'k', kEditTextEnd, nullptr }, { 'k', kEditRight, nullptr } },
          "<T2xab>", 2, 2, 0 },
        { "Shift+End from the start", "<T'abc'>", kEditCaretAtStart, { { 'K', kEditTextEnd, nullptr } },
          "<T3xabc>", 0, 3, 0 },
        { "delete backward at the start does nothing", "<T'ab'>", kEditCaretAtStart,
          { { 'k', kEditDeleteBackward, nullptr } }, "<T2xab>", 0, 0, 0 },
        { "delete forward at the end does nothing", "<T'ab'>", kEditCaretAtEnd,
          { { 'k', kEditDeleteForward, nullptr } }, "<T2xab>", 2, 2, 0 },
        { "delete both ways", "<T'abcd'>", kEditCaretAtStart,
          { { 'k', kEditRight, nullptr }, { 'k', kEditRight, nullptr }, { 'k', kEditDeleteBackward, nullptr },
            { 'k', kEditDeleteForward, nullptr } }, "<T2xad>", 1, 1, 0 },
        { "a cut across an opening parenthesis keeps the rest of its content", "<H<T'a'><(<T'bc'>><T'd'>>",
          kEditCaretAtStart, { { 'K', kEditRight, nullptr }, { 'K', kEditRight, nullptr }, { 'K', kEditRight, nullptr },
                               { 'k', kEditDeleteBackward, nullptr } }, "<T2xcd>", 0, 0, 0 },
        { "typing over a styled word keeps its style", "<H<T'a '><SW2<T'bold'>>>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr }, { 'K', kEditLeft, nullptr }, { 'K', kEditLeft, nullptr },
            { 'K', kEditLeft, nullptr }, { 't', 0, "x" } }, "<H<T2xa ><SW2<T1xx>>>", 3, 3, 0 },
        { "a break inside parentheses stacks the parts there, centred", "<(<T'ab'>>", kEditCaretAtStart,
          { { 'k', kEditRight, nullptr }, { 'k', kEditRight, nullptr }, { 'k', kEditNewRow, nullptr } },
          "<(<VC<T1xa><T1xb>>>", 3, 3, 0 },
        { "a break at the end of a styled text", "<SW2<T'ab'>>", kEditCaretAtEnd,
          { { 'k', kEditNewRow, nullptr }, { 't', 0, "c" } }, "<SW2<VL<T2xab><T1xc>>>", 4, 4, 0 },
        { "a break replaces the selection", "<T'abc'>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr }, { 'k', kEditNewRow, nullptr } }, "<VL<T2xab><0>>", 3, 3, 0 },
        { "Down on the last row goes to the end", "<VL<T'ab'><T'cd'>>", kEditCaretAtStart,
          { { 'k', kEditDown, nullptr }, { 'k', kEditDown, nullptr } }, "<VL<T2xab><T2xcd>>", 6, 6, 0 },
        { "Up keeps the remembered x", "<VL<T'abcd'><T'a'><T'abcd'>>", kEditCaretAtEnd,
          { { 'k', kEditLeft, nullptr }, { 'k', kEditLeft, nullptr }, { 'k', kEditUp, nullptr }, { 'k', kEditUp, nullptr } },
          "<VL<T4xabcd><T1xa><T4xabcd>>", 3, 3, 0 },
        { "Up on the first row goes to the start", "<VL<T'ab'><T'cd'>>", kEditCaretAtStart,
          { { 'k', kEditRight, nullptr }, { 'k', kEditUp, nullptr } }, "<VL<T2xab><T2xcd>>", 0, 0, 0 },
        { "Shift+Down extends", "<VL<T'ab'><T'cd'>>", kEditCaretAtStart, { { 'K', kEditDown, nullptr } },
          "<VL<T2xab><T2xcd>>", 0, 3, 0 },
        { "three pasted lines make two row breaks", "<0>", kEditCaretAtEnd, { { 'P', 0, "a\r\nb\r\nc" } },
          "<VL<T1xa><T1xb><T1xc>>", 5, 5, 0 },
        { "line feeds alone end lines too", "<0>", kEditCaretAtEnd, { { 'P', 0, "a\nb" } },
          "<VL<T1xa><T1xb>>", 3, 3, 0 },
        { "bad layout text beeps and inserts nothing", "<T'a'>", kEditCaretAtEnd, { { 'p', 0, "<T'b'" } },
          "<T1xa>", 1, 1, 1 },
        { "a parse warning is refused too", "<T'a'>", kEditCaretAtEnd, { { 'p', 0, "<H<T'b'><%>>" } },
          "<T1xa>", 1, 1, 1 },
        { "layout text is pasted over the selection", "<T'abc'>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr }, { 'p', 0, "</<T'1'><T'2'>>" } }, "<H<T2xab></<T1x1><T1x2>>>", 7, 7, 0 },
        { "no text to paste beeps", "<T'a'>", kEditCaretAtEnd, { { 'P', 0, "" } }, "<T1xa>", 1, 1, 1 },
        { "a refused paste beeps once", "<T'a'>", kEditCaretAtEnd,
          { { 'P', 0, "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
                      "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
                      "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
                      "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
                      "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww" } },
          "<T1xa>", 1, 1, 1 },
        { "typing ends a vertical move", "<VL<T'abcd'><T'abcd'>>", kEditCaretAtStart,
          { { 'k', kEditRight, nullptr }, { 'k', kEditRight, nullptr }, { 'k', kEditRight, nullptr },
            { 'k', kEditDown, nullptr }, { 't', 0, "x" }, { 'k', kEditUp, nullptr } },
          "<VL<T4xabcd><T5xabcxd>>", 4, 4, 0 },
        { "a fraction around a selected sum takes it as numerator", "<T'a+b'>", kEditSelectAllText,
          { { 'k', kEditFraction, nullptr } }, "</<T3xa+b><T1x?>>", 5, 6, 0 },
        { "parentheses around a selection", "<T'a+b'>", kEditSelectAllText, { { 'k', kEditParens, nullptr } },
          "<(<T3xa+b>>", 5, 5, 0 },
        { "a template at the caret selects its first slot", "<T'x+'>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr } }, "<H<T2xx+></<T1x?><T1x?>>>", 3, 4, 0 },
        { "each template kind takes the place of the placeholder before it", "<0>", kEditCaretAtEnd,
          { { 'k', kEditBrackets, nullptr }, { 'k', kEditBraces, nullptr }, { 'k', kEditRadical, nullptr },
            { 'k', kEditAbsBars, nullptr }, { 'k', kEditSubscript, nullptr } },
          "<[<{<R<|<-<T1x?><T1x?>>>>>>", 4, 5, 0 },
        // Placeholders: what is typed at one takes its place; Up, Down and Tab reach them.
        { "1, Down, 2 in a new fraction", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 't', 0, "1" }, { 'k', kEditDown, nullptr }, { 't', 0, "2" } },
          "</<T1x1><T1x2>>", 4, 4, 0 },
        { "Down from a placeholder selects the one below, Up the one above", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 'k', kEditDown, nullptr }, { 't', 0, "2" }, { 'k', kEditUp, nullptr },
            { 't', 0, "1" } }, "</<T1x1><T1x2>>", 2, 2, 0 },
        { "Tab from the numerator to the denominator", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 't', 0, "5" }, { 'k', kEditNextPart, nullptr }, { 't', 0, "7" } },
          "</<T1x5><T1x7>>", 4, 4, 0 },
        { "Tab out of the fraction, Shift+Tab back into it", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 'k', kEditNextPart, nullptr }, { 't', 0, "2" },
            { 'k', kEditNextPart, nullptr }, { 't', 0, "+" }, { 'k', kEditLeft, nullptr },
            { 'k', kEditLeft, nullptr }, { 'k', kEditPreviousPart, nullptr }, { 't', 0, "1" } }, "<H</<T1x1><T1x2>><T1x+>>", 2, 2, 0 },
        { "Shift+Tab before the fraction; Tab with no structure around does nothing", "<T'a'>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 'k', kEditPreviousPart, nullptr }, { 'k', kEditNextPart, nullptr } },
          "<H<T1xa></<T1x?><T1x?>>>", 1, 1, 0 },
        { "Tab into a filled part puts the caret at its end", "</<T'12'><T'34'>>", kEditCaretAtStart,
          { { 'k', kEditRight, nullptr }, { 'k', kEditNextPart, nullptr }, { 't', 0, "5" } },
          "</<T2x12><T3x345>>", 7, 7, 0 },
        { "Right into an empty subscript, then typing", "<0>", kEditCaretAtEnd,
          { { 'k', kEditSubscript, nullptr }, { 't', 0, "x" }, { 'k', kEditRight, nullptr }, { 't', 0, "end" } },
          "<-<T1xx><T3xend>>", 5, 5, 0 },
        { "a subscript after a letter takes it as its base", "<T'a'>", kEditCaretAtEnd,
          { { 'k', kEditSubscript, nullptr }, { 't', 0, "1" } }, "<-<T1xa><T1x1>>", 3, 3, 0 },
        { "an exponent after a word takes its last letter", "<T'ax'>", kEditCaretAtEnd,
          { { 'k', kEditSuperscript, nullptr }, { 't', 0, "2" } }, "<H<T1xa><+<T1xx><T1x2>>>", 4, 4, 0 },
        { "an exponent after a blank gets a placeholder base", "<T'a '>", kEditCaretAtEnd,
          { { 'k', kEditSuperscript, nullptr } }, "<H<T2xa ><+<T1x?><T1x?>>>", 2, 3, 0 },
        { "a subscript around a selection", "<T'ab'>", kEditSelectAllText,
          { { 'k', kEditSubscript, nullptr }, { 't', 0, "1" } }, "<-<T2xab><T1x1>>", 4, 4, 0 },
        { "a fraction in empty parentheses takes the placeholder's place", "<0>", kEditCaretAtEnd,
          { { 'k', kEditParens, nullptr }, { 'k', kEditFraction, nullptr }, { 't', 0, "3" } },
          "<(</<T1x3><T1x?>>>", 3, 3, 0 },
        { "a caret put before a placeholder, then typing", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 'k', kEditLeft, nullptr }, { 't', 0, "9" } },
          "</<T1x9><T1x?>>", 2, 2, 0 },
        { "plain text pasted at a placeholder", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 'k', kEditNextPart, nullptr }, { 'P', 0, "12" } },
          "</<T1x?><T2x12>>", 5, 5, 0 },
        { "a glyph at a placeholder", "<0>", kEditCaretAtEnd,
          { { 'k', kEditFraction, nullptr }, { 'k', kEditGlyph + 0x70, nullptr } }, "</<!70><T1x?>>", 2, 2, 0 },
        { "a row break at a placeholder leaves no placeholder behind", "<0>", kEditCaretAtEnd,
          { { 'k', kEditParens, nullptr }, { 'k', kEditNewRow, nullptr }, { 't', 0, "b" } },
          "<(<VC<0><T1xb>>>", 3, 3, 0 },
        { "a typed question mark outside a structure is text", "<T'a?'>", kEditCaretAtEnd,
          { { 't', 0, "b" } }, "<T3xa?b>", 3, 3, 0 },
        { "a Symbol glyph", "<T'ab'>", kEditCaretAtEnd, { { 'k', kEditGlyph + 0x70, nullptr } },
          "<H<T2xab><!70>>", 3, 3, 0 },
        { "the port's own glyphs up to 258", "<0>", kEditCaretAtEnd,
          { { 'k', kEditGlyph + 258, nullptr }, { 'k', kEditGlyph + 259, nullptr } }, "<!102>", 1, 1, 0 },
        { "bold at the caret applies to the next text", "<T'ab'>", kEditCaretAtEnd,
          { { 'b', 0, nullptr }, { 't', 0, "c" } }, "<H<T2xab><SW2<T1xc>>>", 3, 3, 0 },
        { "moving the caret drops the pending style", "<T'ab'>", kEditCaretAtEnd,
          { { 'b', 0, nullptr }, { 'k', kEditLeft, nullptr }, { 't', 0, "c" } }, "<T3xacb>", 2, 2, 0 },
        { "bold on a selection", "<T'abc'>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr }, { 'b', 0, nullptr } }, "<H<T2xab><SW2<T1xc>>>", 2, 3, 0 },
        { "cut as text removes the selection", "<T'abc'>", kEditCaretAtEnd,
          { { 'K', kEditLeft, nullptr }, { 'x', 0, nullptr } }, "<T2xab>", 2, 2, 0 },
        { "an empty cut changes nothing", "<T'abc'>", kEditCaretAtEnd, { { 'x', 0, nullptr } }, "<T3xabc>", 3, 3, 0 },
        { "aligning the rows", "<VL<T'ab'><T'cd'>>", kEditCaretAtStart, { { 'k', kEditAlignRight, nullptr } },
          "<VR<T2xab><T2xcd>>", 0, 0, 0 },
    };
    // Every case opens a new session, so no undo copy or pending style carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner = Owner{};
        EditSessionPtr s = Open(c.start, c.kind);
        ASSERT_NE(s, nullptr);
        // The beep count is not reset between cases, so only the increase during this case is
        // compared.
        const int32_t beeps = RefusalBeepCount();
        for (const Step& step : c.steps) Run(s.get(), step);
        EXPECT_EQ(Tree(s.get()), c.tree);
        EXPECT_EQ(s->selStart, c.selStart);
        EXPECT_EQ(s->selEnd, c.selEnd);
        EXPECT_EQ(RefusalBeepCount() - beeps, c.beeps);
        // The caret is drawn exactly when the selection is empty, whatever the script did.
        EXPECT_EQ(s->caretShown != 0, s->selStart == s->selEnd);
    }
}

// One level of undo: the edits between two selection changes are one step, and whatever
// follows an undo drops the redo.
TEST_F(EditSession, UndoKeepsTheTextBeforeTheLastRunOfTyping) {
    EditSessionPtr s = Open("<T'a'>", kEditCaretAtEnd);
    // A new session has no copy to undo.
    EXPECT_FALSE(CanUndoEditorChange(s.get(), 0));
    InsertPlainText(s.get(), "b", 1);
    InsertPlainText(s.get(), "c", 1);
    // Moving the caret is a selection change, so the typing of "xy" after it begins a new undo
    // step.
    RunLayoutEditCommand(s.get(), kEditLeft, 0);
    InsertPlainText(s.get(), "x", 1);
    InsertPlainText(s.get(), "y", 1);
    EXPECT_EQ(Tree(s.get()), "<T5xabxyc>");
    EXPECT_TRUE(CanUndoEditorChange(s.get(), 0));
    EXPECT_FALSE(CanUndoEditorChange(s.get(), 1));

    const int32_t changes = owner.changes;
    EXPECT_TRUE(UndoEditorChange(s.get(), 0));
    // Undo returns to the text as it was before the last run of typing, not to the opening "a".
    EXPECT_EQ(Tree(s.get()), "<T3xabc>");
    // The caret goes back to 2, where the undone typing began.
    EXPECT_EQ(s->selStart, 2);
    // An undo reports exactly one change to the owner.
    EXPECT_EQ(owner.changes, changes + 1);
    EXPECT_FALSE(CanUndoEditorChange(s.get(), 0));
    EXPECT_TRUE(CanUndoEditorChange(s.get(), 1));
    EXPECT_FALSE(UndoEditorChange(s.get(), 0));  // one level only

    // Redo restores "abxyc" with the caret after "xy", at 4.
    EXPECT_TRUE(UndoEditorChange(s.get(), 1));
    EXPECT_EQ(Tree(s.get()), "<T5xabxyc>");
    EXPECT_EQ(s->selStart, 4);
    // After a redo the step can be undone again.
    EXPECT_TRUE(UndoEditorChange(s.get(), 0));

    // A selection change after the undo replaces the copy: the redo is gone.
    RunLayoutEditCommand(s.get(), kEditTextStart, 0);
    EXPECT_FALSE(CanUndoEditorChange(s.get(), 1));
    EXPECT_TRUE(CanUndoEditorChange(s.get(), 0));
    // Typing "z" after the selection change is undone back to the copy taken at that change.
    InsertPlainText(s.get(), "z", 1);
    EXPECT_TRUE(UndoEditorChange(s.get(), 0));
    EXPECT_EQ(Tree(s.get()), "<T3xabc>");
}

// Typing after an undo replaces the redo, and a further undo then returns to the text before "c".
TEST_F(EditSession, AnEditAfterAnUndoDropsTheRedo) {
    EditSessionPtr s = Open("<T'a'>", kEditCaretAtEnd);
    InsertPlainText(s.get(), "b", 1);
    ASSERT_TRUE(UndoEditorChange(s.get(), 0));
    InsertPlainText(s.get(), "c", 1);
    EXPECT_FALSE(CanUndoEditorChange(s.get(), 1));
    ASSERT_TRUE(UndoEditorChange(s.get(), 0));
    EXPECT_EQ(Tree(s.get()), "<T1xa>");
}

// Clicks: a second click within 4 pixels and 500 ms selects the word; a slower or
// farther one places the caret; holding past 250 ms drags a selection.
TEST_F(EditSession, ClicksAndDrags) {
    // "ab cd": 6 pixels a character from x 10, baseline at y 30.
    const ScreenPoint inSecondWord{ 35, 27 };
    // Two clicks at the same point within the second word, separated by a pause and a horizontal
    // shift.
    struct Case {
        const char* name;
        uint32_t    pause;  // between the two clicks
        int16_t     dx;     // how far the second click is from the first
        int32_t     selStart, selEnd;
    };
    const Case cases[] = {
        { "fast and near: the word", 100, 4, 3, 5 },
        { "slow: a caret", 600, 0, 4, 4 },
        { "too far: a caret", 100, 5, 5, 5 },
    };
    // With 6 pixels a character from x 10, x 35 falls nearest offset 4 in "ab cd"; moved 4 pixels
    // to 39 it is still within the word (3 to 5), and moved 5 pixels to 40 it reaches offset 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case, so the first click of one case cannot pair with the
        // second click of another.
        EditSessionPtr s = Open("<T'ab cd'>", kEditCaretAtStart);
        // The single entry reports the button up, so tracking ends without a drag.
        SetPointerScript({ { false, inSecondWord, 20 } });  // released at once
        TrackEditorMouse(s.get(), inSecondWord, 0);
        EXPECT_EQ(s->selStart, 4);
        // The clock double moves forward by the pause, so the second click is measured against the
        // 500 ms limit.
        AdvanceTestTickCount(c.pause);
        SetPointerScript({ { false, inSecondWord, 20 } });
        TrackEditorMouse(s.get(), ScreenPoint{ int16_t(inSecondWord.x + c.dx), inSecondWord.y }, 0);
        EXPECT_EQ(s->selStart, c.selStart);
        EXPECT_EQ(s->selEnd, c.selEnd);
    }

    // Held past the wait, the pointer drags a selection from the first point.
    EditSessionPtr s = Open("<T'ab cd'>", kEditCaretAtStart);
    // The button stays down at the click point for 100 and then 200 ticks, past the 250 ms wait,
    // then moves to x 14 and is released there.
    SetPointerScript({ { true, inSecondWord, 100 }, { true, inSecondWord, 200 },
                       { true, ScreenPoint{ 14, 27 }, 10 }, { false, ScreenPoint{ 14, 27 }, 10 } });
    TrackEditorMouse(s.get(), inSecondWord, 0);
    // x 14 falls nearest offset 1, so the drag selects from 1 to the press at 4.
    EXPECT_EQ(s->selStart, 1);
    EXPECT_EQ(s->selEnd, 4);
    // The drag went left of the press, so the start of the selection is the end that moved.
    EXPECT_EQ(s->activeEnd, 0);
    // Shift extends from the fixed end.
    SetPointerScript({});
    // A shift click at x 100, past the text, moves the active end to 5 and keeps the fixed end 4.
    TrackEditorMouse(s.get(), ScreenPoint{ 100, 27 }, 1);
    EXPECT_EQ(s->selStart, 4);
    EXPECT_EQ(s->selEnd, 5);
}

TEST_F(EditSession, TheCaretBlinksEvery500MsAndNotOverASelection) {
    EditSessionPtr s = Open("<T'ab'>", kEditCaretAtEnd);
    // Counts the caret drawings the text port double has recorded so far.
    auto carets = [] {
        int32_t n = 0;
        for (const PortCall& call : TextPortCalls()) n += call.op == "caret";
        return n;
    };
    EXPECT_EQ(s->caretShown, 1);
    const int32_t drawn = carets();
    // No time has passed since the caret was shown, so a blink draws nothing.
    BlinkEditorCaret(s.get());
    EXPECT_EQ(carets(), drawn);  // not yet
    AdvanceTestTickCount(500);
    BlinkEditorCaret(s.get());
    EXPECT_EQ(s->caretShown, 0);
    // 499 ms after the hide the caret stays hidden; one more millisecond reaches 500.
    AdvanceTestTickCount(499);
    BlinkEditorCaret(s.get());
    EXPECT_EQ(s->caretShown, 0);
    AdvanceTestTickCount(1);
    BlinkEditorCaret(s.get());
    EXPECT_EQ(s->caretShown, 1);
    // The hide and the show both draw through the caret call, two calls in all.
    EXPECT_EQ(carets(), drawn + 2);
    // A blink keeps the style pending at the caret.
    TextStyle bold{};
    bold.field[kStyleWeight] = 2;
    // With an empty selection the bold waits at the caret as the insert style.
    ApplyStyleToSelection(s.get(), &bold);
    AdvanceTestTickCount(500);
    BlinkEditorCaret(s.get());
    EXPECT_EQ(s->insertStyle.field[kStyleWeight], 2);
    // Once text is selected, blinks draw no caret even after 1000 ms.
    RunLayoutEditCommand(s.get(), kEditSelectAll, 0);
    const int32_t selected = carets();
    AdvanceTestTickCount(1000);
    BlinkEditorCaret(s.get());
    EXPECT_EQ(carets(), selected);
}

// The style reported to the owner, and the style a row break hands on to the next text
// only when there is an owner to report it to.
TEST_F(EditSession, CaretStyleAndTheStyleAfterARowBreak) {
    EditSessionPtr s = Open("<H<T'a'><SW2<T'b'>>>", kEditCaretAtEnd);
    // At the end, after the bold "b", the owner is told weight 2 as soon as the session opens.
    EXPECT_EQ(owner.style.field[kStyleWeight], 2);
    RunLayoutEditCommand(s.get(), kEditLeft, 0);
    EXPECT_EQ(owner.style.field[kStyleWeight], 1);
    RunLayoutEditCommand(s.get(), kEditSelectAll, 0);
    // A selection over plain and bold text reports weight 0.
    EXPECT_EQ(owner.style.field[kStyleWeight], 0);  // mixed

    EditSessionPtr styled = Open("<H<T'a'><SW2<T'b'>>>", kEditCaretAtEnd);
    // This session has the fixture's owner, so the break hands the bold on to the new row.
    RunLayoutEditCommand(styled.get(), kEditNewRow, 0);
    EXPECT_EQ(styled->insertStyle.field[kStyleWeight], 2);
    InsertPlainText(styled.get(), "c", 1);
    // The typed "c" goes into the new row under the handed-on bold.
    EXPECT_EQ(Tree(styled.get()), "<VL<H<T1xa><SW2<T1xb>>><SW2<T1xc>>>");

    // This session has no owner to report to, so after the break no style is pending.
    EditSessionPtr bare = BareEditSession("<H<T'a'><SW2<T'b'>>>");
    RunLayoutEditCommand(bare.get(), kEditNewRow, 0);
    EXPECT_TRUE(IsTextStyleEmpty(&bare->insertStyle));
}

TEST_F(EditSession, PlainTextPiecesAndTheirLengthRule) {
    // 500 characters with no blank anywhere.
    const std::string word(500, 'w');
    // 450 characters followed by a blank, so the piece can be broken after its 400th character.
    const std::string blanked = std::string(450, 'w') + " end";
    struct Case {
        const char* name;
        std::string text;
        bool        answer;
        // The expected counts are written as sums of the parts of the resulting tree.
        int32_t     length;  // of the text after it
    };
    const Case cases[] = {
        { "a 500-character word is not inserted", word, false, 1 },
        { "a long piece with a blank after its 400th character", blanked, true, 1 + 454 },
        { "pieces before a long word stay", "ab\r" + word, true, 1 + 2 + 1 + 0 + 1 },
        { "a NUL ends the text", std::string("ab\0cd", 5), true, 3 },
        { "CR LF counts once", "a\r\nb", true, 1 + 1 + 1 + 1 + 1 },
        { "an empty line", "a\r\rb", true, 1 + 1 + 1 + 0 + 1 + 1 + 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSessionPtr s = Open("<T'x'>", kEditCaretAtEnd);
        // The answer is false only when nothing was inserted, as for the 500-character word, which
        // leaves the tree at its one character "x".
        EXPECT_EQ(InsertPlainText(s.get(), c.text.data(), int32_t(c.text.size())), c.answer);
        // In the NUL case only "ab" reaches the tree, so "xab" gives 3.
        EXPECT_EQ(s->tree->caretCount, c.length) << Tree(s.get());
    }
}

TEST_F(EditSession, CopyAndCutGiveLayoutAndPlainText) {
    // The whole text is selected, a fraction included.
    EditSessionPtr s = Open("<H<T'a'></<T'1'><T'2'>><T'b'>>", kEditSelectAllText);
    char* layout = nullptr;
    char* plain = nullptr;
    int32_t n = 0, m = 0;
    ASSERT_TRUE(CopySelectionAsText(s.get(), &layout, &n, &plain, &m));
    EXPECT_EQ(std::string(layout, size_t(n)), "<H<T1xa></<T1x1><T1x2>><T1xb>>");
    // The plain copy writes the fraction as a parenthesised division.
    EXPECT_EQ(std::string(plain), "a(1/2)b");
    // The plain length m matches the text's own length, so it counts no terminating NUL.
    EXPECT_EQ(int32_t(std::strlen(plain)), m);
    FreeMemory(layout);
    FreeMemory(plain);
    EXPECT_EQ(Tree(s.get()), "<H<T1xa></<T1x1><T1x2>><T1xb>>");  // copying leaves the text

    // Cutting everything leaves an empty tree, which is written "<0>".
    ASSERT_TRUE(CutSelectionAsText(s.get(), &layout, &n, &plain, &m));
    FreeMemory(layout);
    FreeMemory(plain);
    EXPECT_EQ(Tree(s.get()), "<0>");
    // The cut is one undo step, and undoing it restores the fraction as well.
    ASSERT_TRUE(UndoEditorChange(s.get(), 0));
    EXPECT_EQ(Tree(s.get()), "<H<T1xa></<T1x1><T1x2>><T1xb>>");

    // The caret goes to the end, so nothing is selected.
    RunLayoutEditCommand(s.get(), kEditTextEnd, 0);
    const int32_t beeps = RefusalBeepCount();
    // With an empty selection the copy fails, returns no buffer and does not beep.
    EXPECT_FALSE(CopySelectionAsText(s.get(), &layout, &n, &plain, &m));
    EXPECT_EQ(layout, nullptr);
    EXPECT_EQ(RefusalBeepCount(), beeps);  // nothing selected is no failure
}

// An edit that would nest deeper than the reader accepts is refused with the beep and
// leaves the text as it was: such a caption could not be read back.
TEST_F(EditSession, EditsNestingTooDeepAreRefused) {
    // kMaxLayoutDepth - 1 nested parentheses around "a", so one more level of structure would
    // exceed the limit.
    std::string deep;
    for (int32_t i = 0; i < kMaxLayoutDepth - 1; ++i) deep += "<(";
    deep += "<T'a'>";
    for (int32_t i = 0; i < kMaxLayoutDepth - 1; ++i) deep += ">";
    struct Case { const char* name; std::vector<Step> steps; };
    const Case cases[] = {
        { "a template at the caret", { { 'k', kEditFraction, nullptr } } },
        { "a template around the selection", { { 'K', kEditLeft, nullptr }, { 'k', kEditRadical, nullptr } } },
        { "pasted structure", { { 'p', 0, "<(<(<T'b'>>>" } } },
        { "a row break", { { 'k', kEditNewRow, nullptr } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSessionPtr s = Open(deep, kEditCaretAtStart);
        ASSERT_NE(s, nullptr);
        const std::string before = Tree(s.get());
        // The caret moves kMaxLayoutDepth steps right from the start, into the nesting, before
        // each edit.
        for (int32_t i = 0; i < kMaxLayoutDepth; ++i) RunLayoutEditCommand(s.get(), kEditRight, 0);
        // The beep count carries over between cases, so it is taken before the steps.
        const int32_t beeps = RefusalBeepCount();
        for (const Step& step : c.steps) Run(s.get(), step);
        // Exactly one beep per case, even where an extending step runs before the refused edit.
        EXPECT_EQ(RefusalBeepCount(), beeps + 1);
        EXPECT_EQ(Tree(s.get()), before);
        // The unchanged text still parses, so the caption can be read back.
        EXPECT_NE(ParseLayout(Tree(s.get())), nullptr);
        // A refused edit leaves nothing to redo.
        EXPECT_FALSE(CanUndoEditorChange(s.get(), 1));
    }
}

// Memory running out at any allocation of an edit: the text stays whole (as it was, or
// edited), nothing leaks, the selection stays inside it, and enough memory gives the edit.
TEST_F(EditSession, OutOfMemoryInEveryOperation) {
    struct Case { const char* name; int32_t kind; Step step; };
    const Case cases[] = {
        { "typing", kEditCaretAtEnd, { 't', 0, "xy" } },
        { "typing over", kEditSelectAllText, { 't', 0, "x" } },
        { "delete", kEditSelectAllText, { 'k', kEditDeleteBackward, nullptr } },
        { "new row", kEditCaretAtEnd, { 'k', kEditNewRow, nullptr } },
        { "fraction around", kEditSelectAllText, { 'k', kEditFraction, nullptr } },
        { "glyph", kEditCaretAtEnd, { 'k', kEditGlyph + 0x61, nullptr } },
        { "paste layout", kEditCaretAtEnd, { 'p', 0, "<H<T'x'></<T'1'><T'2'>>>" } },
        { "paste lines", kEditCaretAtEnd, { 'P', 0, "x\r\ny" } },
        { "bold", kEditSelectAllText, { 'b', 0, nullptr } },
        { "cut", kEditSelectAllText, { 'x', 0, nullptr } },
        { "undo", kEditCaretAtEnd, { 'u', 0, nullptr } },
        { "align", kEditSelectAllText, { 'k', kEditAlignCentre, nullptr } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool completed = false;
        // The n-th allocation request after the failure is set fails; raising n lets each case
        // reach one more allocation, until a run finishes without a failure.
        for (uint32_t n = 1; n < 2000 && !completed; ++n) {
            EditSessionPtr s = Open("<H<T'ab '><SW2<T'cd'>><(<T'e'>>>", c.kind);
            ASSERT_NE(s, nullptr);
            // The undo case first types "z" so there is something to undo when the failures begin.
            if (c.step.op == 'u') InsertPlainText(s.get(), "z", 1);
            const uint64_t requests = AllocRequestCount();
            SetAllocFailureAfter(n);
            Run(s.get(), c.step);
            // Fewer than n requests means the failing request was never reached, so the step ran
            // with all the memory it asked for.
            completed = AllocRequestCount() - requests < n;
            // 0 turns failure off again before the tree is written, so writing it cannot fail.
            SetAllocFailureAfter(0);
            const std::string text = Tree(s.get());
            // Whether the step finished or stopped, the tree must still be complete enough to
            // parse.
            EXPECT_NE(ParseLayout(text), nullptr) << n << " " << text;
            EXPECT_LE(0, s->selStart);
            EXPECT_LE(s->selStart, s->selEnd);
            // The selection stays within 0 to the tree's caret count, whatever the step left.
            EXPECT_LE(s->selEnd, s->tree->caretCount);
        }
        EXPECT_TRUE(completed);
    }
    // A session that cannot be made leaves the tree to the caller.
    const LayoutDrawState state = TestDrawState();
    LayoutPtr tree = ParseLayout("<T'a'>");
    const ScreenRect frame{ 0, 0, 10, 10 };
    // The session's first allocation fails, so creation returns null without taking the tree, and
    // the LayoutPtr still frees it.
    SetAllocFailureAfter(1);
    EXPECT_EQ(CreateLayoutEditSession(tree.get(), &state, &frame, 0, nullptr, nullptr, nullptr,
                                      nullptr, nullptr), nullptr);
    SetAllocFailureAfter(0);
}

}  // namespace
