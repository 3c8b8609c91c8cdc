// Range visits: the shared child walk, each kind's VisitRange slot and the entry points
// the caption editor calls. A visit that has its answer (or must give up) sets the
// visit's escape flag; every walk checks it after each child and returns at once.
//
// During a walk the caret indices are those of the tree as it was measured when the
// visit began: the walks take each child's caretCount and successor before visiting it,
// so a child replaced or regrouped on the way does not disturb the count.
#include "engine/text/layout_range.h"

#include <algorithm>
#include <cstring>

#include "engine/core/geometry.h"
#include "engine/core/services/text_port.h"
#include "engine/text/layout_kinds.h"

// Indexed by the visit's op. VisitPart reads it: 0 leaves the parent's child style out, 1 merges
// it into the visit's style, and 2 also applies the merged style to the port. For 2, the parent's
// style is applied again after the child's visit.
const int32_t kRangeStyleNeed[kRangeOpCount] = { 2, 0, 1, 0, 1, 0, 1, 0, 0 };

namespace {

// A caret visit has start equal to end, which would make the range empty. EndStop widens it by one
// so that the stop at the caret still counts. For example, start = end = 5 gives 6, so stop 5 is
// reached.
int32_t EndStop(const LayoutRangeVisit* v) { return v->start == v->end ? v->end + 1 : v->end; }

// True when the indices [first, first + count) meet the range [start, EndStop). With caret 5, a
// part at first 4 with count 3 is reached, since 4 < 6 and 5 < 7. A part at first 3 with count 2
// is not reached, since 5 < 5 fails.
bool PartReached(int32_t first, int32_t count, const LayoutRangeVisit* v) {
    return first < EndStop(v) && v->start < first + count;
}

// One stop belongs to the range when start <= stop < EndStop. At caret 5 only stop 5 qualifies.
bool StopReached(int32_t stop, const LayoutRangeVisit* v) {
    return stop >= v->start && stop < EndStop(v);
}

void Escape(LayoutRangeVisit* v) { v->escaped = 1; }

// Failing also escapes, so every walk above returns at once. The entry point then sees failed and
// can drop the visit's parts.
void Fail(LayoutRangeVisit* v) {
    v->failed = 1;
    v->escaped = 1;
}

// Nodes from the root down to this one (the root counts 1).
int32_t NodeDepth(const LayoutNode* node) {
    int32_t d = 0;
    for (; node; node = node->parent) ++d;
    return d;
}

// Nodes on the longest path down from this one (the node counts 1).
int32_t SubtreeDepth(const LayoutNode* node) {
    int32_t best = 0;
    for (const LayoutNode* c = node->firstChild; c; c = c->nextSibling)
        best = std::max(best, SubtreeDepth(c));
    return best + 1;
}

// Whether a subtree placed where `place` stands would nest deeper than the reader
// accepts: such a tree could be written but never read back.
bool TooDeepAt(const LayoutNode* place, const LayoutNode* subtree) {
    // The subtree would take the place of `place`, so it starts at place's own level. Place at
    // depth 3 under a subtree of depth 4 gives 2 + 4 = 6 levels.
    return NodeDepth(place) - 1 + SubtreeDepth(subtree) > kMaxLayoutDepth;
}

// Visits one part of a structure (or one child of a row) that begins at caret index
// `first`, with the pen moved to it and the parent's child style when the op needs it.
void VisitPart(LayoutNode* parent, LayoutNode* child, int32_t first, LayoutRangeVisit* v) {
    // The whole draw state is saved and restored around the child's visit. Style and pen changes
    // made for one child therefore never leak into its siblings.
    const int32_t need = kRangeStyleNeed[v->op];
    const LayoutDrawState saved = v->state;
    const LayoutKindRecord& row = LayoutKindTable[parent->kind];
    const bool styled = need != 0 && row.childStyle != nullptr;
    if (styled) {
        TextStyle increment;
        // The parent's childStyle gives an increment for this child. It is merged over the saved
        // style into the visit's state, so the child sees the style in effect at its position.
        row.childStyle(parent, child, &saved.style, &increment);
        MergeTextStyle(&v->state.style, &increment, &saved.style);
        if (need == 2) PortApplyTextStyle(&v->state);
    }
    // Child positions are relative to the parent, so the pen moves by the child's x and y. It is
    // clamped to screen coordinates.
    v->state.x = ClampToScreen(v->state.x + child->x);
    v->state.y = ClampToScreen(v->state.y + child->y);
    // The offset tells the child's VisitRange slot the caret index of its own first stop. It
    // computes all its other stops from this value.
    v->offset = first;
    v->visitor(child, v);
    // The port style is restored only after the state is restored. This returns the port to the
    // parent's style rather than the child's.
    v->state = saved;
    if (styled && need == 2) PortApplyTextStyle(&v->state);
}

ScreenPoint Pt(int32_t x, int32_t y) {
    return ScreenPoint{ ClampToScreen(x), ClampToScreen(y) };
}

void InvertBox(LayoutRangeVisit* v, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // An empty or inverted box is skipped. Callers can pass boxes computed from zero-width parts
    // without checking them first.
    if (left >= right || top >= bottom) return;
    ScreenRect r{};
    r.left = ClampToScreen(left);
    r.top = ClampToScreen(top);
    r.right = ClampToScreen(right);
    r.bottom = ClampToScreen(bottom);
    PortInvertRect(&v->state, &r);
}


// A structure's own stop `stop`, which follows `part` (null for an opening stop), for the
// ops that treat every own stop alike.
void OwnStop(LayoutNode* node, LayoutNode* part, int32_t first, LayoutRangeVisit* v) {
    // Stops that belong to the structure itself are handled here, not stops inside a part. The
    // first argument `first` is the structure's own first caret index.
    switch (v->op) {
    case kWordBounds:
        // The whole structure counts as one word. wordLeaf stays null, so LayoutWordBounds does
        // not continue the word into neighbouring leaves.
        v->wordStart = first;
        v->wordEnd = first + node->caretCount;
        v->wordLeaf = nullptr;
        Escape(v);
        break;
    case kCaretRect:
        if (part) {
            // A stop after a part puts the caret at the part's right edge. The caret spans that
            // part's ascent and descent.
            const int32_t x = v->state.x + part->x + part->width;
            v->caretTop = Pt(x, v->state.y + part->y - part->ascent);
            v->caretBottom = Pt(x, v->state.y + part->y + part->descent);
        } else {
            // The opening stop puts the caret at the structure's left edge, spanning the
            // structure's full height.
            v->caretTop = Pt(v->state.x, v->state.y - node->ascent);
            v->caretBottom = Pt(v->state.x, v->state.y + node->descent);
        }
        Escape(v);
        break;
    case kFindLeaf:
        // An own stop has no leaf. The search moves to the next index, so a later leaf stop is
        // found instead.
        v->start = v->end = v->end + 1;
        break;
    case kFindRow:
        if (v->callback) v->callback(node, v);
        break;
    case kInsertAtCaret:
        // After a part, the inserted node joins the end of that part's last leaf. At the opening
        // stop it is placed before the structure.
        if (part)
            GroupWithNode(v->node, LastLeaf(part), 0);
        else
            InsertNodeAtEdge(v->node, node, 1);
        Escape(v);
        break;
    default:
        break;
    }
}

// Puts a new StackedRows node of the visit's two parts in the place of `part`.
void StackSplitParts(LayoutNode* part, int32_t alignment, LayoutRangeVisit* v) {
    // The parts come from a break made inside `part` during this visit. Without both parts nothing
    // is built.
    if (!v->before || !v->after) return Fail(v);
    LayoutNode* stack = CreateLayoutNode(kLayoutStackedRows, nullptr, 0);
    if (!stack) return Fail(v);
    SetRowAlignment(stack, alignment);
    AppendLayoutChild(stack, v->before);
    AppendLayoutChild(stack, v->after);
    // The parts now belong to the stack. Clearing them keeps BreakRowAtCaret's final frees from
    // touching them.
    v->before = v->after = nullptr;
    // The depth is checked on the finished stack. If it is too deep, the stack is freed with both
    // parts inside it.
    if (TooDeepAt(part, stack)) {
        FreeLayoutNode(stack);
        return Fail(v);
    }
    MarkNeedsNormalize(stack);
    // The stack takes part's place under part's parent, and the old part is freed.
    UnlinkLayoutChild(part->parent, part, stack);
    FreeLayoutNode(part);
    Escape(v);
}

// Stacks `part` over an empty row in its own place (a break at the end of the part).
void StackWithEmptyRow(LayoutNode* part, int32_t alignment, LayoutRangeVisit* v) {
    // The stack sits at part's level with part one level below it. The depth is therefore
    // NodeDepth(part) - 1 + 1 + SubtreeDepth(part).
    if (NodeDepth(part) + SubtreeDepth(part) > kMaxLayoutDepth) return Fail(v);
    LayoutNode* stack = CreateLayoutNode(kLayoutStackedRows, nullptr, 0);
    // The empty slot is made only if the stack exists. Either failure frees whatever was made and
    // fails the visit.
    LayoutNode* empty = stack ? CreateLayoutNode(kLayoutEmptySlot, nullptr, 0) : nullptr;
    if (!empty) {
        FreeLayoutNode(stack);
        return Fail(v);
    }
    SetRowAlignment(stack, alignment);
    // Unlike StackSplitParts, the part itself is reused: it moves under the stack above the new
    // empty row.
    UnlinkLayoutChild(part->parent, part, stack);
    AppendLayoutChild(stack, part);
    AppendLayoutChild(stack, empty);
    MarkNeedsNormalize(stack);
    MarkLayoutDirty(part);
    Escape(v);
}

// The bounds of the word around byte j of a run, as byte positions.
void RunWord(const char* text, int32_t len, int32_t j, int32_t stepBack, int32_t* ws,
             int32_t* we) {
    // Only the space byte separates words.
    auto blank = [&](int32_t k) { return text[k] == ' '; };
    int32_t a = j, b = j;
    // Inside a word the bounds spread both ways to the nearest spaces. For "ab cd", j = 4 gives
    // 3..5.
    if (j < len && blank(j)) {
        // On a space with stepBack, the caret was moved back onto the space, so the word after the
        // space is taken. For "ab cd", j = 2 gives 3..5. Without stepBack, the word ending at the
        // space is taken, giving 0..2.
        if (stepBack) {
            a = j + 1;
            b = a;
            while (b < len && !blank(b)) ++b;
        } else {
            while (a > 0 && !blank(a - 1)) --a;
            b = j;
        }
    } else {
        while (a > 0 && !blank(a - 1)) --a;
        while (b < len && !blank(b)) ++b;
    }
    *ws = a;
    *we = b;
}

// Splits a run at byte j (0 < j < length): a new Row takes its place, holding the run cut
// to j bytes and a new run with the rest. Answers the new run, or null (run left whole).
LayoutNode* SplitRun(LayoutNode* node, int32_t j) {
    // For "hello" with j = 2, the run keeps "he" and the new run takes "llo". Both end up under
    // the Row that now stands in the run's old place.
    auto* run = static_cast<TextRunNode*>(node);
    // All allocations happen before the tree is touched. A failure therefore leaves the run whole
    // and unlinked from anything new.
    LayoutNode* rest = CreateLayoutNode(kLayoutTextRun, nullptr, 0);
    if (!rest) return nullptr;
    if (!SetTextRunBytes(rest, run->text + j, run->length - j)) {
        FreeLayoutNode(rest);
        return nullptr;
    }
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row) {
        FreeLayoutNode(rest);
        return nullptr;
    }
    WrapLayoutNode(node, row);
    AppendLayoutChild(row, rest);
    // The run is shortened in place only after the Row and the new run are linked. Its bytes are
    // terminated at the new length.
    run->length = j;
    run->text[j] = '\0';
    MarkLayoutDirty(node);
    MarkNeedsNormalize(node);
    MarkNeedsNormalize(rest);
    return rest;
}

LayoutNode* PreviousSibling(LayoutNode* node) {
    // The scan is linear over the parent's children. It gives null for a first child and for the
    // root.
    if (!node->parent) return nullptr;
    LayoutNode* p = nullptr;
    for (LayoutNode* c = node->parent->firstChild; c && c != node; c = c->nextSibling) p = c;
    return p;
}

bool Continues(const LayoutNode* node) {
    return (LayoutKindTable[node->kind].flags & kWordContinues) != 0;
}

// The leaf next to `leaf` (backwards or forwards) when a word may run into it: every node
// passed on the way has to let words through.
LayoutNode* WordNeighbour(LayoutNode* leaf, bool back) {
    LayoutNode* n = leaf;
    for (;;) {
        // The walk climbs while no sibling lies in the wanted direction. Every ancestor it climbs
        // through must carry kWordContinues, or there is no neighbour.
        LayoutNode* sib = back ? PreviousSibling(n) : n->nextSibling;
        if (sib) {
            n = sib;
            break;
        }
        n = n->parent;
        if (!n || !Continues(n)) return nullptr;
    }
    while (Continues(n) && n->firstChild) n = back ? LastLayoutChild(n) : n->firstChild;
    return Continues(n) && !n->firstChild ? n : nullptr;
}

// Continues a word that reached an end of its run through the neighbouring leaves.
void ContinueWord(LayoutNode* leaf, bool back, int32_t* bound) {
    for (LayoutNode* n = WordNeighbour(leaf, back); n; n = WordNeighbour(n, back)) {
        const int32_t at = CaretOffsetOfNode(n);
        // A leaf that is not a text run joins the word whole, and the search goes on past it.
        if (n->kind != kLayoutTextRun) {
            *bound = back ? at : at + n->caretCount;
            continue;
        }
        int32_t len = 0;
        const char* text = GetTextRun(n, &len);
        int32_t ws = 0, we = 0;
        if (back) {
            // Going back, the word at the run's end reaches to byte ws. If ws > 0, a space lies
            // before it and the word stops there.
            RunWord(text, len, len, 0, &ws, &we);
            *bound = at + ws;
            if (ws > 0) return;
        } else {
            // Going forward, a leading space ends the word without moving the bound. Otherwise the
            // word grows to the first space, and it stops there if one is found before the run's
            // end.
            if (len > 0 && text[0] == ' ') return;
            RunWord(text, len, 0, 0, &ws, &we);
            *bound = at + we;
            if (we < len) return;
        }
    }
}

void ClimbToRoot(LayoutNode** root) {
    while ((*root)->parent) *root = (*root)->parent;
}

void Finish(LayoutNode** root, const LayoutDrawState* state) {
    // Edits can wrap the root in a new parent, so the real root is found first. NormalizeLayout
    // may answer a different root, which is then measured again.
    ClimbToRoot(root);
    MeasureLayout(*root, state);
    *root = NormalizeLayout(*root, &state->style);
    MeasureLayout(*root, state);
}

}  // namespace

// ---- The walk ----

void InitRangeVisit(LayoutNode* root, const LayoutDrawState* state, int32_t start, int32_t end,
                    LayoutRangeVisit* visit, void* user) {
    *visit = LayoutRangeVisit{};
    visit->state = *state;
    // A dirty root is measured before the walk, so the caretCount of every node is current when
    // stops are counted.
    if (root && root->dirty != 0) MeasureLayout(root, state);
    visit->offset = 0;
    visit->start = start;
    visit->end = end;
    visit->user = user;
    visit->visitor = VisitLayoutRange;
}

// Kinds without a visitRange slot are passed over, and the walk goes on with their siblings.
void VisitLayoutRange(LayoutNode* node, LayoutRangeVisit* visit) {
    const LayoutKindRecord& row = LayoutKindTable[node->kind];
    if (row.visitRange) row.visitRange(node, visit);
}

void VisitChildrenInRange(LayoutNode* node, LayoutRangeVisit* v) {
    // Children of a plain node share no stops between them: each starts where the previous one
    // ends. A boundary stop belongs to the following child. With counts 3 and 4 from offset 0,
    // caret 3 visits only the second child, at offset 3.
    int32_t at = v->offset;
    LayoutNode* c = node->firstChild;
    while (c && !v->escaped) {
        LayoutNode* next = c->nextSibling;
        const int32_t count = c->caretCount;
        // Children at or past EndStop cannot be reached, so the walk stops there.
        if (at >= EndStop(v)) break;
        if (v->start < at + count) VisitPart(node, c, at, v);
        at += count;
        c = next;
    }
}

// ---- Rows ----

void RowVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    // When a break is made, the child holding the caret has already produced before and after.
    // This row wraps them with copies of its other children.
    const int32_t first = v->offset;
    VisitChildrenInRange(node, v);
    if (v->op != kBreakRow || v->escaped) return;
    LayoutNode* holder = ChildAtCaretOffset(node, first, v->start);
    // When no child holds the caret, the whole row goes before the break.
    if (!holder) {
        if (!CloneRangePart(node, v, 1)) Fail(v);
        return;
    }
    if (!v->before || !v->after) return Fail(v);
    LayoutNode* before = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!before) return Fail(v);
    // The before half is a new Row. It holds copies of the children preceding the holder and then
    // the holder's before part.
    for (LayoutNode* c = node->firstChild; c != holder; c = c->nextSibling) {
        LayoutNode* copy = CloneLayoutTree(c);
        if (!copy) {
            FreeLayoutNode(before);
            return Fail(v);
        }
        AppendLayoutChild(before, copy);
    }
    AppendLayoutChild(before, v->before);
    v->before = before;
    // When the holder is the last child, the holder's after part is used as it is.
    if (!holder->nextSibling) return;
    LayoutNode* after = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!after) return Fail(v);
    // The after half begins with the holder's after part, followed by copies of the children after
    // the holder.
    AppendLayoutChild(after, v->after);
    v->after = after;
    for (LayoutNode* c = holder->nextSibling; c; c = c->nextSibling) {
        LayoutNode* copy = CloneLayoutTree(c);
        if (!copy) return Fail(v);
        AppendLayoutChild(after, copy);
    }
}

void StackedRowsVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    const int32_t first = v->offset;
    LayoutNode* collecting = nullptr;
    if (v->op == kCutRange) {
        // A cut collects its pieces in a new StackedRows with this node's alignment. This keeps
        // the row structure of what was cut.
        collecting = CreateLayoutNode(kLayoutStackedRows, nullptr, 0);
        if (!collecting) return;  // left as it was
        SetRowAlignment(collecting, static_cast<StackedRowsNode*>(node)->alignment);
    }
    LayoutNode* kept = nullptr;    // the node standing in the previous row's place
    LayoutNode* joined = nullptr;  // a Row this walk made by joining rows
    bool joinPrevious = false;
    // A wrapped block keeps one break character per row: a row the user breaks ends in a
    // hard break, rows joined keep the byte of the later one.
    const bool breaks = static_cast<StackedRowsNode*>(node)->breakChars != nullptr;
    int32_t index = 0;      // of `row`
    int32_t keptIndex = -1;  // of `kept`
    int32_t at = first;
    LayoutNode* row = node->firstChild;
    while (row && !v->escaped) {
        LayoutNode* next = row->nextSibling;
        const int32_t count = row->caretCount;
        const bool inRange = at < EndStop(v);
        // A row past the range is still visited when the previous row's break stop was cut. That
        // row must be joined to the previous one.
        if (!inRange && !joinPrevious) break;
        const int32_t stop = at + count;
        if (inRange && v->start < stop) {
            LayoutNode* saved = v->collection;
            if (collecting) {
                // Each visited row gets its own slot row in the collection. The row's cut pieces
                // go there, then the previous collection is restored.
                LayoutNode* cr = CreateEmptySlotRow(collecting);
                if (cr) v->collection = cr;
            }
            VisitPart(node, row, at, v);
            v->collection = saved;
            if (v->escaped) break;
            if (v->op == kBreakRow) {
                LayoutNode* before = v->before;
                LayoutNode* after = v->after;
                if (!before || !after) return Fail(v);
                // The two halves replace the row at the row's level. The deeper half decides
                // whether the reader could still read the tree.
                const int32_t deep = NodeDepth(row) - 1 +
                                     std::max(SubtreeDepth(before), SubtreeDepth(after));
                if (deep > kMaxLayoutDepth) return Fail(v);
                v->before = v->after = nullptr;
                // The before half takes the row's place, the after half is linked right behind it,
                // and the old row is freed. With break characters, one is added for the new row.
                UnlinkLayoutChild(node, row, before);
                after->parent = node;
                after->nextSibling = before->nextSibling;
                before->nextSibling = after;
                MarkNeedsNormalize(after);
                MarkLayoutDirty(after);
                FreeLayoutNode(row);
                if (breaks) InsertRowBreakChar(node, index, 0);
                return Escape(v);
            }
        }
        // The cut may have replaced this row. The node now in its place is found as the successor
        // of the node kept for the previous row.
        LayoutNode* slot = kept ? kept->nextSibling : node->firstChild;
        int32_t slotIndex = keptIndex + 1;
        // The break before this row was cut, so this row's node moves into the previous one. The
        // first join wraps the previous node in a new Row. Later joins in the same chain add to
        // that Row, and the removed break's character is dropped.
        if (joinPrevious && slot && kept) {
            if (kept != joined) {
                LayoutNode* j = CreateLayoutNode(kLayoutRow, nullptr, 0);
                if (j) {
                    UnlinkLayoutChild(node, kept, j);
                    AppendLayoutChild(j, kept);
                    kept = joined = j;
                }
            }
            if (kept == joined) {
                UnlinkLayoutChild(node, slot, nullptr);
                AppendLayoutChild(joined, slot);
                MarkNeedsNormalize(slot);
                slot = joined;
                if (breaks) RemoveRowBreakChars(node, keptIndex, 1);
                slotIndex = keptIndex;
            }
        }
        // A row that was not joined ends the chain. A later join then wraps afresh.
        if (slot != joined) joined = nullptr;
        if (v->op != kCutRange && StopReached(stop, v)) {
            if (v->op == kBreakRow) {
                // The caret is on this row's break stop, so the break adds an empty row right
                // after this row.
                LayoutNode* empty = CreateLayoutNode(kLayoutEmptySlot, nullptr, 0);
                if (!empty) return Fail(v);
                empty->parent = node;
                empty->nextSibling = row->nextSibling;
                row->nextSibling = empty;
                MarkNeedsNormalize(node);
                MarkLayoutDirty(node);
                if (breaks) InsertRowBreakChar(node, index, 0);
                return Escape(v);
            }
            if (v->op == kInvertRange) {
                // The break stop has no area of its own.
            } else {
                OwnStop(node, row, first, v);
            }
        }
        // The next row must join this one when this row's break stop lies in [start, end).
        joinPrevious = v->op == kCutRange && stop >= v->start && stop < v->end;
        kept = slot;
        keptIndex = slotIndex;
        at = stop + 1;
        row = next;
        ++index;
    }
    if (collecting) {
        // The collected StackedRows is kept only when some row was cut. Otherwise it is freed.
        if (collecting->firstChild)
            AppendLayoutChild(v->collection, collecting);
        else
            FreeLayoutNode(collecting);
    }
}

// ---- Delimiters and radicals ----

void DelimiterVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    const int32_t first = v->offset;
    LayoutNode* content = node->firstChild;
    // Stops: the opening stop is at first, the content fills first + 1 onward, and the closing
    // stop is at first + count + 1. With count 3 at first 10, the content is 11..13 and the
    // closing stop is 14.
    const int32_t count = content ? content->caretCount : 0;
    const int32_t close = first + count + 1;
    const bool atOpen = StopReached(first, v), atClose = StopReached(close, v);
    switch (v->op) {
    case kInvertRange: {
        if ((atOpen || atClose) && content) {
            const int32_t top = v->state.y - node->ascent, bottom = v->state.y + node->descent;
            const int32_t left = v->state.x + content->x;
            const int32_t right = left + content->width;
            // A radical inverts only for its opening stop: the area left of the content and the
            // band above it. Other delimiters invert both sides of the content.
            if (node->kind == kLayoutRadical) {
                if (atOpen) {
                    InvertBox(v, v->state.x, top, left, bottom);
                    InvertBox(v, left, top, v->state.x + node->width,
                              v->state.y + content->y - content->ascent);
                }
            } else {
                InvertBox(v, v->state.x, top, left, bottom);
                InvertBox(v, right, top, v->state.x + node->width, bottom);
            }
        }
        if (content && PartReached(first + 1, count, v)) VisitPart(node, content, first + 1, v);
        return;
    }
    case kCutRange: {
        if (!content) return;
        // A cut takes one delimiter but not the other, or, for a radical, only its opening stop.
        // In that case the node is dissolved: its content takes the node's place in the tree. A
        // closing stop cut alone leaves a radical whole.
        const bool dissolve = (atOpen && !atClose) ||
                              (atClose && !atOpen && node->kind != kLayoutRadical);
        if (!dissolve) {
            if (PartReached(first + 1, count, v)) VisitPart(node, content, first + 1, v);
            return;
        }
        // The node goes to the collection holding an empty slot row, which receives the cut pieces
        // from the content.
        LayoutNode* slot = CreateEmptySlotRow(nullptr);
        if (!slot) return;  // left as it was
        UnlinkLayoutChild(node, content, slot);
        if (node->parent)
            UnlinkLayoutChild(node->parent, node, content);
        else
            v->newRoot = content;
        MarkNeedsNormalize(content);
        MarkLayoutDirty(content);
        MarkNeedsNormalize(node);
        AppendLayoutChild(v->collection, node);
        // When only the closing stop is cut, the opening stop lies before start and disappears.
        // dissolved records the shift, so the replacement later goes in one index earlier.
        if (atClose) ++v->dissolved;
        LayoutNode* saved = v->collection;
        v->collection = slot;
        if (PartReached(first + 1, count, v)) VisitPart(node, content, first + 1, v);
        v->collection = saved;
        return;
    }
    case kBreakRow:
        // A break at the opening stop puts the whole node after the break.
        if (v->start == first) {
            if (!CloneRangePart(node, v, 0)) Fail(v);
            return;
        }
        if (!v->allowInside || !content) return Fail(v);
        // A break at the closing stop stacks the content over an empty row. A break inside the
        // content stacks the content's two halves.
        if (v->start == close) return StackWithEmptyRow(content, 1, v);
        VisitPart(node, content, first + 1, v);
        if (!v->escaped) StackSplitParts(content, 1, v);
        return;
    default:
        if (atOpen) {
            OwnStop(node, nullptr, first, v);
            if (v->escaped) return;
        }
        if (content && PartReached(first + 1, count, v)) VisitPart(node, content, first + 1, v);
        if (v->escaped) return;
        if (StopReached(close, v)) OwnStop(node, content, first, v);
    }
}

// ---- Fractions ----

void FractionVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    const int32_t first = v->offset;
    LayoutNode* num = node->firstChild;
    LayoutNode* den = num ? num->nextSibling : nullptr;
    if (!den) return;
    const int32_t n = num->caretCount, d = den->caretCount;
    // With first 10, n 2 and d 3: the numerator is at 11..12, the bar stop is 13, the denominator
    // is at 14..16, and the last stop is 17.
    const int32_t numAt = first + 1, bar = first + n + 1, denAt = first + n + 2;
    const int32_t last = first + n + d + 2;
    switch (v->op) {
    case kInvertRange:
        // The bar's band between the numerator and denominator is inverted only when the bar stop
        // is in a non-empty range.
        if (StopReached(bar, v) && v->start != v->end) {
            const int32_t top = v->state.y + num->y + num->descent;
            const int32_t bottom = v->state.y + den->y - den->ascent;
            InvertBox(v, v->state.x, top, v->state.x + node->width, bottom);
        }
        if (PartReached(numAt, n, v)) VisitPart(node, num, numAt, v);
        if (PartReached(denAt, d, v)) VisitPart(node, den, denAt, v);
        return;
    case kCutRange: {
        if (!StopReached(bar, v)) {
            if (StopReached(first, v) && PartReached(numAt, n, v)) --v->dissolved;
            if (PartReached(numAt, n, v)) VisitPart(node, num, numAt, v);
            if (PartReached(denAt, d, v)) VisitPart(node, den, denAt, v);
            return;
        }
        // A cut through the bar dissolves the fraction. The numerator and denominator are kept
        // side by side in a Row in its place, and the collection gets a new fraction. In the new
        // fraction, a part that was cut gets a slot row and a part that was not gets a
        // question-mark run.
        const bool numCut = PartReached(numAt, n, v), denCut = PartReached(denAt, d, v);
        LayoutNode* frac = CreateLayoutNode(kLayoutFraction, nullptr, 0);
        LayoutNode* s1 = nullptr;
        LayoutNode* s2 = nullptr;
        LayoutNode* row = nullptr;
        if (frac) {
            s1 = numCut ? CreateEmptySlotRow(frac) : CreateQuestionMarkRun(frac);
            s2 = s1 ? (denCut ? CreateEmptySlotRow(frac) : CreateQuestionMarkRun(frac)) : nullptr;
            row = s2 ? CreateLayoutNode(kLayoutRow, nullptr, 0) : nullptr;
        }
        // Every new node is made before anything is unlinked. A failure frees them and leaves the
        // fraction as it was.
        if (!row) {
            FreeLayoutNode(frac);
            return;  // left as it was
        }
        UnlinkLayoutChild(node, num, nullptr);
        UnlinkLayoutChild(node, den, nullptr);
        AppendLayoutChild(row, num);
        AppendLayoutChild(row, den);
        MarkNeedsNormalize(num);
        MarkNeedsNormalize(den);
        if (node->parent)
            UnlinkLayoutChild(node->parent, node, row);
        else
            v->newRoot = row;
        FreeLayoutNode(node);
        // When the cut starts after the fraction's opening stop, that stop before start is
        // removed. dissolved shifts the later insertion back one index.
        if (v->start > first) ++v->dissolved;
        AppendLayoutChild(v->collection, frac);
        LayoutNode* saved = v->collection;
        if (numCut) {
            v->collection = s1;
            // The parts are now under `row`, so they are visited as its children.
            VisitPart(row, num, numAt, v);
        }
        if (denCut) {
            v->collection = s2;
            VisitPart(row, den, denAt, v);
        }
        v->collection = saved;
        return;
    }
    case kBreakRow: {
        const int32_t k = v->start;
        if (k == first) {
            if (!CloneRangePart(node, v, 0)) Fail(v);
            return;
        }
        if (!v->allowInside) return Fail(v);
        // A break at the bar stacks the numerator over an empty row. A break at the last stop does
        // the same with the denominator.
        if (k == bar) return StackWithEmptyRow(num, 1, v);
        if (k == last) return StackWithEmptyRow(den, 1, v);
        LayoutNode* part = k < bar ? num : den;
        VisitPart(node, part, k < bar ? numAt : denAt, v);
        if (!v->escaped) StackSplitParts(part, 1, v);
        return;
    }
    default: {
        // The three own stops are interleaved with the two parts. Before each stop after the
        // first, the part that precedes it is visited first, so the visit order follows the caret
        // order.
        const int32_t stops[3] = { first, bar, last };
        LayoutNode* follows[3] = { nullptr, num, den };
        LayoutNode* parts[2] = { num, den };
        const int32_t partAt[2] = { numAt, denAt };
        for (int32_t i = 0; i < 3 && !v->escaped; ++i) {
            if (i > 0 && PartReached(partAt[i - 1], parts[i - 1]->caretCount, v))
                VisitPart(node, parts[i - 1], partAt[i - 1], v);
            if (v->escaped || !StopReached(stops[i], v)) continue;
            OwnStop(node, follows[i], first, v);
        }
    }
    }
}

// ---- Styles ----

void StyleVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    if (v->op != kBreakRow) return VisitChildrenInRange(node, v);
    const int32_t first = v->offset;
    // The before half gets a style wrapper only when the caret is past the node's first stop. The
    // after half gets one only when the caret is before the node's end.
    const bool hasBefore = v->start != first;
    const bool hasAfter = v->start - first != node->caretCount;
    VisitChildrenInRange(node, v);
    if (v->escaped) return;
    // At the very end of the tree no child holds the index: the whole node goes before.
    if (!hasAfter && !v->before && !v->after) {
        if (!CloneRangePart(node, v, 1)) Fail(v);
        return;
    }
    if (!v->before || !v->after) return Fail(v);
    // Each half is wrapped in its own copy of this Style node, so both halves keep the style.
    for (LayoutNode** part : { hasBefore ? &v->before : nullptr, hasAfter ? &v->after : nullptr }) {
        if (!part) continue;
        LayoutNode* copy = CopyLayoutNode(node);
        if (!copy) return Fail(v);
        AppendLayoutChild(copy, *part);
        *part = copy;
    }
}

// ---- Scripts ----

void ScriptVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    const int32_t first = v->offset;
    LayoutNode* base = node->firstChild;
    LayoutNode* script = base ? base->nextSibling : nullptr;
    if (!script) return;
    // Stops: the base starts at first, one own stop follows it at first + b, the script starts at
    // first + b + 1, and a closing own stop is at first + b + s + 1.
    const int32_t b = base->caretCount, s = script->caretCount;
    const int32_t afterBase = first + b, scriptAt = first + b + 1, afterScript = first + b + s + 1;
    switch (v->op) {
    case kCutRange: {
        // The range starts in the base or on the stop after it, and reaches past the script's
        // first stop into the script. The node is then kept whole, and a copy of its kind with two
        // slot rows collects what was cut from each part.
        const bool across = v->start >= first && v->start < afterBase && v->end > scriptAt &&
                            PartReached(scriptAt, s, v);
        if (!across) {
            if (PartReached(first, b, v)) VisitPart(node, base, first, v);
            if (PartReached(scriptAt, s, v)) VisitPart(node, script, scriptAt, v);
            return;
        }
        LayoutNode* copy = CreateLayoutNode(node->kind, nullptr, 0);
        LayoutNode* r1 = copy ? CreateEmptySlotRow(copy) : nullptr;
        LayoutNode* r2 = r1 ? CreateEmptySlotRow(copy) : nullptr;
        if (!r2) {
            FreeLayoutNode(copy);
            return;  // left as it was
        }
        AppendLayoutChild(v->collection, copy);
        LayoutNode* saved = v->collection;
        v->collection = r1;
        VisitPart(node, base, first, v);
        v->collection = r2;
        VisitPart(node, script, scriptAt, v);
        v->collection = saved;
        return;
    }
    case kBreakRow: {
        if (!v->allowInside) return Fail(v);
        const int32_t k = v->start;
        // A break after the base stacks the base (alignment 2). A break after the script stacks
        // the script (alignment 0).
        if (k == afterBase) return StackWithEmptyRow(base, 2, v);
        if (k == afterScript) return StackWithEmptyRow(script, 0, v);
        LayoutNode* part = k < afterBase ? base : script;
        VisitPart(node, part, k < afterBase ? first : scriptAt, v);
        if (!v->escaped) StackSplitParts(part, k < afterBase ? 2 : 0, v);
        return;
    }
    default:
        if (PartReached(first, b, v)) VisitPart(node, base, first, v);
        if (v->escaped) return;
        if (StopReached(afterBase, v) && v->op != kInvertRange) {
            OwnStop(node, base, first, v);
            if (v->escaped) return;
        }
        if (PartReached(scriptAt, s, v)) VisitPart(node, script, scriptAt, v);
        if (v->escaped) return;
        if (StopReached(afterScript, v) && v->op != kInvertRange) {
            OwnStop(node, script, first, v);
        }
    }
}

// ---- Leaves ----

void TextRunVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    auto* run = static_cast<TextRunNode*>(node);
    const int32_t len = run->length;
    const char* text = run->text ? run->text : "";
    // j and i are the range ends as byte positions in the run, clamped to 0..len. With offset 10,
    // start 12 and len 5, j is 2.
    const int32_t j = std::clamp(v->start - v->offset, 0, len);
    const int32_t i = std::clamp(v->end - v->offset, 0, len);
    switch (v->op) {
    case kInvertRange:
        if (j < i) {
            // The box starts after the width of the first j bytes and spans the width of bytes
            // j..i.
            const int32_t left = v->state.x + MeasureTextSpan(&v->state, text, 0, j);
            const int32_t right = left + MeasureTextSpan(&v->state, text, j, i - j);
            InvertBox(v, left, v->state.y - node->ascent, right, v->state.y + node->descent);
        }
        break;
    case kWordBounds: {
        int32_t ws = 0, we = 0;
        RunWord(text, len, j, v->stepBack, &ws, &we);
        v->wordStart = v->offset + ws;
        v->wordEnd = v->offset + we;
        v->wordLeaf = node;
        Escape(v);
        break;
    }
    case kCaretRect: {
        const int32_t x = v->state.x + (j > 0 ? MeasureTextSpan(&v->state, text, 0, j) : 0);
        ScreenPoint top = Pt(x, v->state.y - node->caretAscent);
        ScreenPoint bottom = Pt(x, v->state.y + node->descent);
        PortAdjustRunEnds(&top, &bottom, &v->state.style);
        v->caretTop = top;
        v->caretBottom = bottom;
        Escape(v);
        break;
    }
    case kFindLeaf:
    case kInsertAtCaret: {
        v->leaf = node;
        // atStart holds at the run's first stop, or for an empty run. Otherwise kFindLeaf splits
        // the run at j, so the caret index begins a new leaf.
        v->atStart = v->start - v->offset < 1 || len == 0;
        if (v->op == kFindLeaf) {
            if (!v->atStart && j < len) SplitRun(node, j);
            break;
        }
        if (v->atStart) {
            InsertNodeAtEdge(v->node, node, 1);
        } else if (j >= len) {
            GroupWithNode(v->node, node, 0);
        } else {
            // In the middle of a run, the run is split and the new node is linked between the two
            // halves inside the new Row.
            if (LayoutNode* rest = SplitRun(node, j)) {
                v->node->parent = rest->parent;
                v->node->nextSibling = rest;
                node->nextSibling = v->node;
                MarkNeedsNormalize(v->node);
                MarkLayoutDirty(v->node);
            }
        }
        Escape(v);
        break;
    }
    case kEachLeaf:
    case kFindRow:
        if (v->callback) v->callback(node, v);
        break;
    case kBreakRow: {
        const int32_t k = v->start - v->offset;
        // In the middle of the run, the break makes two new runs of the bytes before and after k.
        // At either edge, the whole run goes to one side.
        if (k > 0 && k < len) {
            LayoutNode* a = CreateLayoutNode(kLayoutTextRun, nullptr, 0);
            LayoutNode* b = a ? CreateLayoutNode(kLayoutTextRun, nullptr, 0) : nullptr;
            if (!b || !SetTextRunBytes(a, text, k) || !SetTextRunBytes(b, text + k, len - k)) {
                FreeLayoutNode(a);
                FreeLayoutNode(b);
                return Fail(v);
            }
            v->before = a;
            v->after = b;
        } else if (!CloneRangePart(node, v, k <= 0 ? 0 : 1)) {
            Fail(v);
        }
        break;
    }
    default:
        break;
    }
}

// Glyphs and alternatives: one stop each.
void AtomVisitRange(LayoutNode* node, LayoutRangeVisit* v) {
    switch (v->op) {
    case kInvertRange:
        // The atom's single stop is inverted when it falls in [start, end).
        if (v->offset >= v->start && v->offset < v->end)
            InvertBox(v, v->state.x, v->state.y - node->ascent, v->state.x + node->width,
                      v->state.y + node->descent);
        break;
    case kWordBounds:
        v->wordStart = v->offset;
        v->wordEnd = v->offset + node->caretCount;
        v->wordLeaf = node;
        Escape(v);
        break;
    case kCaretRect:
        v->caretTop = Pt(v->state.x, v->state.y - node->caretAscent);
        v->caretBottom = Pt(v->state.x, v->state.y + node->descent);
        Escape(v);
        break;
    case kFindLeaf:
    case kInsertAtCaret:
        v->leaf = node;
        // The leaf's only stop is atStart when it equals the caret.
        v->atStart = v->start == v->offset;
        if (v->op == kInsertAtCaret) {
            if (v->atStart)
                InsertNodeAtEdge(v->node, node, 1);
            else
                GroupWithNode(v->node, node, 0);
            Escape(v);
        }
        break;
    case kEachLeaf:
    case kFindRow:
        if (v->callback) v->callback(node, v);
        break;
    case kBreakRow:
        if (!CloneRangePart(node, v, v->start == v->offset ? 0 : 1)) Fail(v);
        break;
    default:
        break;
    }
}

// ---- Helpers of the entry points ----

LayoutNode* CaretEndLeaf(LayoutNode* node, ScreenPoint* pen) {
    // Descends through last children while the kind allows it. The pen gathers each child's
    // offset, so the caller can place a caret after the leaf reached.
    while (node && (LayoutKindTable[node->kind].flags & kCaretEndDescends) && node->firstChild) {
        LayoutNode* last = LastLayoutChild(node);
        pen->x = ClampToScreen(pen->x + last->x);
        pen->y = ClampToScreen(pen->y + last->y);
        node = last;
    }
    return node;
}

LayoutNode* LastLeaf(LayoutNode* node) {
    while (node && (LayoutKindTable[node->kind].flags & kLastLeafDescends) && node->firstChild)
        node = LastLayoutChild(node);
    return node;
}

LayoutNode* DeepestLastNode(LayoutNode* node) {
    while (node && node->firstChild) node = LastLayoutChild(node);
    return node;
}

// side 1 puts the copy before and an empty slot after. side 0 does the opposite. On failure
// nothing is kept and 0 is answered.
int32_t CloneRangePart(LayoutNode* node, LayoutRangeVisit* v, int32_t side) {
    LayoutNode* copy = CloneLayoutTree(node);
    LayoutNode* empty = copy ? CreateLayoutNode(kLayoutEmptySlot, nullptr, 0) : nullptr;
    if (!empty) {
        FreeLayoutNode(copy);
        return 0;
    }
    v->before = side ? copy : empty;
    v->after = side ? empty : copy;
    return 1;
}

int32_t ComposeRangeParts(const LayoutRangeVisit* v) { return v->before && v->after; }

int32_t InsertNodeAtEdge(LayoutNode* node, LayoutNode* leaf, int32_t before) {
    // Placing after a leaf means grouping with the end of that leaf's last leaf.
    if (!before) return GroupWithNode(node, LastLeaf(leaf), 0);
    LayoutNode* a = leaf;
    while (a->parent && a->parent->firstChild == a) a = a->parent;
    if (a->parent) {
        LayoutNode* prev = PreviousSibling(a);
        LayoutNode* end = prev ? LastLeaf(prev) : nullptr;
        // When the preceding content's last leaf ends exactly at this leaf's caret offset, the
        // node joins that leaf's end instead of going before this one.
        if (end && CaretOffsetOfNode(leaf) == CaretOffsetOfNode(end) + end->caretCount)
            return GroupWithNode(node, end, 0);
    }
    return GroupWithNode(node, leaf, 1);
}

// ---- Entry points ----

void LayoutCaretRect(LayoutNode* root, const LayoutDrawState* state, int32_t caretIndex,
                     ScreenPoint* top, ScreenPoint* bottom) {
    *top = *bottom = Pt(state->x, state->y);
    if (!root) return;
    if (root->dirty != 0) MeasureLayout(root, state);
    // A caret at or past the end has no leaf stop to visit. The caret is placed right of the end
    // leaf found by CaretEndLeaf.
    if (caretIndex >= root->caretCount) {
        ScreenPoint pen = Pt(state->x, state->y);
        LayoutNode* leaf = CaretEndLeaf(root, &pen);
        *top = Pt(pen.x + leaf->width, pen.y - leaf->caretAscent);
        *bottom = Pt(pen.x + leaf->width, pen.y + leaf->descent);
        return;
    }
    LayoutRangeVisit v;
    InitRangeVisit(root, state, caretIndex, caretIndex, &v, nullptr);
    v.op = kCaretRect;
    v.caretTop = v.caretBottom = *top;
    // Text runs measure their bytes during the visit, so the walk runs between begin and end
    // drawing with the base style applied.
    PortBeginDraw(&v.state);
    PortApplyTextStyle(&v.state);
    VisitLayoutRange(root, &v);
    PortEndDraw(&v.state);
    *top = v.caretTop;
    *bottom = v.caretBottom;
}

void LayoutWordBounds(LayoutNode* root, const LayoutDrawState* state, int32_t caretIndex,
                      int32_t* wordStart, int32_t* wordEnd, int32_t stepBack) {
    // stepBack looks at the index before the caret: caret 5 looks at index 4. At caret 0 there is
    // nothing before it, so stepBack is cleared.
    if (stepBack && caretIndex > 0)
        --caretIndex;
    else
        stepBack = 0;
    *wordStart = *wordEnd = caretIndex;
    if (!root) return;
    LayoutRangeVisit v;
    InitRangeVisit(root, state, caretIndex, caretIndex, &v, nullptr);
    v.op = kWordBounds;
    v.stepBack = stepBack;
    v.wordStart = v.wordEnd = caretIndex;
    VisitLayoutRange(root, &v);
    if (LayoutNode* leaf = v.wordLeaf) {
        const int32_t at = CaretOffsetOfNode(leaf);
        // A word touching either end of its leaf may go on through the neighbouring leaves.
        if (v.wordStart == at) ContinueWord(leaf, true, &v.wordStart);
        if (v.wordEnd == at + leaf->caretCount) ContinueWord(leaf, false, &v.wordEnd);
    }
    // A malformed Style with more than one child counts the stops of its first child
    // only; a word continued into the others must not end past the tree's last stop.
    *wordStart = std::clamp(v.wordStart, 0, root->caretCount);
    *wordEnd = std::clamp(v.wordEnd, *wordStart, root->caretCount);
}

namespace {
void InvertVisitor(LayoutNode* node, LayoutRangeVisit* v) {
    // A node wholly inside [start, end) is inverted as one box without descending. For example, a
    // fraction at 10 with caretCount 8 is covered by 9..20.
    if (v->offset >= v->start && v->offset + node->caretCount <= v->end) {
        InvertBox(v, v->state.x, v->state.y - node->ascent, v->state.x + node->width,
                  v->state.y + node->descent);
        return;
    }
    VisitLayoutRange(node, v);
}
}  // namespace

void InvertLayoutRange(LayoutNode* root, const LayoutDrawState* state, int32_t start,
                       int32_t end) {
    if (!root || start >= end) return;
    LayoutRangeVisit v;
    InitRangeVisit(root, state, start, end, &v, nullptr);
    v.op = kInvertRange;
    v.visitor = InvertVisitor;
    PortBeginDraw(&v.state);
    PortApplyTextStyle(&v.state);
    InvertVisitor(root, &v);
    PortEndDraw(&v.state);
}

// The run holding the caret is split so that the caret starts a leaf. The same caret index is
// answered, with the leaf and whether the caret is at its start.
int32_t LeafBoundaryOffset(LayoutNode** root, int32_t caretIndex, const LayoutDrawState* state,
                           LayoutNode** leaf, int32_t* atStart) {
    if ((*root)->dirty != 0) MeasureLayout(*root, state);
    *atStart = 0;
    if (caretIndex >= (*root)->caretCount) {
        *leaf = DeepestLastNode(*root);
        return caretIndex;
    }
    LayoutRangeVisit v;
    InitRangeVisit(*root, state, caretIndex, caretIndex, &v, nullptr);
    v.op = kFindLeaf;
    VisitLayoutRange(*root, &v);
    *leaf = v.leaf ? v.leaf : DeepestLastNode(*root);
    *atStart = v.leaf ? v.atStart : 0;
    // A split can wrap the root in a new Row. The true root is then found and measured again.
    if ((*root)->parent) {
        ClimbToRoot(root);
        MeasureLayout(*root, state);
    } else if ((*root)->dirty != 0) {
        MeasureLayout(*root, state);
    }
    return caretIndex;
}

namespace {
void CutVisitor(LayoutNode* node, LayoutRangeVisit* v) {
    if (!(v->offset >= v->start && v->offset + node->caretCount <= v->end)) {
        VisitLayoutRange(node, v);
        return;
    }
    if (v->node) {
        // With a replacement, the walk descends through first children that span the node's whole
        // count. The replacement then goes in at the deepest such node.
        while (node->firstChild && node->firstChild->caretCount == node->caretCount)
            node = node->firstChild;
    }
    MarkNeedsNormalize(node);
    MarkLayoutDirty(node);
    // A replacement that would nest too deep here stays pending for the caret insertion,
    // which refuses it in the same way.
    LayoutNode* put = nullptr;
    // A replacement too deep here stays in v->node. CutLayoutRange then passes it to
    // InsertNodeAtCaret.
    if (v->node && !(node->parent && TooDeepAt(node, v->node))) {
        put = v->node;
        v->node = nullptr;
    }
    if (node->parent) {
        if (!put) put = CreateLayoutNode(kLayoutEmptySlot, nullptr, 0);
        UnlinkLayoutChild(node->parent, node, put);
    } else {
        // Cutting the root leaves the replacement, or null, as the new root.
        v->newRoot = put;
    }
    // The cut node moves into the collection. Its place in the tree now holds the replacement or
    // an empty slot.
    AppendLayoutChild(v->collection, node);
}
}  // namespace

int32_t CutLayoutRange(LayoutNode** root, int32_t* start, int32_t* end,
                       const LayoutDrawState* state, LayoutNode* replacement,
                       LayoutNode** collectionOut) {
    if (collectionOut) *collectionOut = nullptr;
    LayoutNode* leaf = nullptr;
    int32_t atStart = 0;
    *end = LeafBoundaryOffset(root, *end, state, &leaf, &atStart);
    *start = LeafBoundaryOffset(root, *start, state, &leaf, &atStart);
    if (*start >= *end) {
        // Nothing to cut; a replacement goes in at the caret, so that typing over an
        // empty selection types.
        *end = *start;
        if (replacement) return InsertNodeAtCaret(root, *start, state, replacement);
        Finish(root, state);
        return 1;
    }
    if ((*root)->dirty != 0) MeasureLayout(*root, state);
    // The collection gets the cut pieces. A failure here frees the replacement, which the caller
    // handed over.
    LayoutNode* collection = CreateEmptySlotRow(nullptr);
    if (!collection) {
        FreeLayoutNode(replacement);
        return 0;
    }
    LayoutRangeVisit v;
    InitRangeVisit(*root, state, *start, *end, &v, nullptr);
    v.op = kCutRange;
    v.visitor = CutVisitor;
    v.node = replacement;
    v.collection = collection;
    v.newRoot = *root;
    CutVisitor(*root, &v);
    *root = v.newRoot;
    if (*root) ClimbToRoot(root);
    // When everything was cut without a replacement, an empty slot becomes the root. If that fails
    // too, the collection is used as the root.
    if (!*root) {
        *root = CreateLayoutNode(kLayoutEmptySlot, nullptr, 0);
        if (!*root) {
            *root = collection;
            collection = nullptr;
        }
    }
    if (v.node) {
        // A pending replacement goes in at start, moved back by each opening stop the cut removed
        // before start.
        if (!InsertNodeAtCaret(root, std::max(0, *start - v.dissolved), state, v.node)) {
            FreeLayoutNode(collection);
            Finish(root, state);
            *start = *end = std::clamp(*start, 0, (*root)->caretCount);
            return 0;
        }
    }
    Finish(root, state);
    *start = *end = std::clamp(*start, 0, (*root)->caretCount);
    if (collectionOut && collection) {
        // The collection is normalised only when the caller takes it. Otherwise it is freed.
        collection = NormalizeLayout(collection, &state->style);
        *collectionOut = collection;
    } else {
        FreeLayoutNode(collection);
    }
    return 1;
}

int32_t InsertNodeAtCaret(LayoutNode** root, int32_t caretIndex, const LayoutDrawState* state,
                          LayoutNode* node) {
    if ((*root)->dirty != 0) MeasureLayout(*root, state);
    // An insertion that could nest deeper than the reader accepts is tried on the tree
    // with a copy kept aside, and undone when the normalised result is too deep: such a
    // tree would be written but lost when read again. The grouping rows an insertion
    // makes often vanish in normalising, so the depth is judged on the result.
    LayoutNode* kept = nullptr;
    // The copy is made only when the combined depths could exceed the limit. This keeps the usual
    // insert free of a clone.
    if (SubtreeDepth(*root) + SubtreeDepth(node) + 1 > kMaxLayoutDepth) {
        kept = CloneLayoutTree(*root);
        if (!kept) {
            FreeLayoutNode(node);
            return 0;
        }
    }
    // Past the last stop, the node joins the end of the tree's end leaf.
    if (caretIndex >= (*root)->caretCount) {
        ScreenPoint pen{};
        GroupWithNode(node, CaretEndLeaf(*root, &pen), 0);
    } else {
        LayoutRangeVisit v;
        InitRangeVisit(*root, state, caretIndex, caretIndex, &v, nullptr);
        v.op = kInsertAtCaret;
        v.node = node;
        VisitLayoutRange(*root, &v);
    }
    // A node left without a parent was never inserted. It is freed, and 0 is answered with the
    // tree unchanged.
    if (!node->parent) {
        FreeLayoutNode(node);
        FreeLayoutNode(kept);
        return 0;
    }
    ClimbToRoot(root);
    *root = NormalizeLayout(*root, &state->style);
    // A result that is too deep is thrown away, and the copy taken before the insert becomes the
    // root again.
    if (kept && SubtreeDepth(*root) > kMaxLayoutDepth) {
        FreeLayoutNode(*root);
        *root = kept;
        kept = nullptr;
        MeasureLayout(*root, state);
        return 0;
    }
    FreeLayoutNode(kept);
    MeasureLayout(*root, state);
    return 1;
}

int32_t BreakRowAtCaret(LayoutNode** root, int32_t caretIndex, const LayoutDrawState* state,
                        int32_t allowInside) {
    LayoutRangeVisit v;
    InitRangeVisit(*root, state, caretIndex, caretIndex, &v, nullptr);
    v.op = kBreakRow;
    v.allowInside = allowInside;
    VisitLayoutRange(*root, &v);
    // When no structure took the break, the root's own before and after parts become the two rows
    // of a new StackedRows root.
    if (!v.failed && !v.escaped) {
        LayoutNode* stack = ComposeRangeParts(&v)
                                ? CreateLayoutNode(kLayoutStackedRows, nullptr, 0)
                                : nullptr;
        if (!stack) {
            v.failed = 1;
        } else {
            SetRowAlignment(stack, 0);
            AppendLayoutChild(stack, v.before);
            AppendLayoutChild(stack, v.after);
            v.before = v.after = nullptr;
            if (SubtreeDepth(stack) > kMaxLayoutDepth) {
                FreeLayoutNode(stack);
                v.failed = 1;
            } else {
                FreeLayoutNode(*root);
                *root = stack;
            }
        }
    }
    // Parts that were not used are freed here whatever the outcome.
    FreeLayoutNode(v.before);
    FreeLayoutNode(v.after);
    if (v.failed) return 0;
    Finish(root, state);
    return 1;
}

namespace {
void StyleLeaf(LayoutNode* leaf, LayoutRangeVisit* v) {
    // v->user points at the requested style. A copy is compared with the leaf's style in effect
    // and wrapped around the leaf as a Style node.
    TextStyle diff = *static_cast<const TextStyle*>(v->user);
    if (ClearMatchingStyleFields(&diff, &v->state.style)) return;
    LayoutNode* wrapper = CreateLayoutNode(kLayoutStyle, nullptr, 0);
    if (!wrapper) return;
    MergeIntoStyleNode(wrapper, &diff);
    StoreLayoutMetrics(wrapper, *leaf);
    WrapLayoutNode(leaf, wrapper);
    MarkNeedsNormalize(wrapper);
}

struct CommonStyle {
    TextStyle style;
    bool      any;
};

void IntersectLeaf(LayoutNode*, LayoutRangeVisit* v) {
    auto* common = static_cast<CommonStyle*>(v->user);
    // The first leaf seeds the common style, and every later leaf intersects with it. Each leaf's
    // style in effect comes from VisitPart's merges.
    if (!common->any)
        common->style = v->state.style;
    else
        IntersectTextStyle(&common->style, &v->state.style, 0);
    common->any = true;
}

void RowsVisitor(LayoutNode* node, LayoutRangeVisit* v) {
    // v->rows holds the innermost StackedRows on the way down to the current node. It is restored
    // on the way back up.
    LayoutNode* saved = v->rows;
    if (node->kind == kLayoutStackedRows) v->rows = node;
    VisitLayoutRange(node, v);
    v->rows = saved;
}

void AlignRows(LayoutNode*, LayoutRangeVisit* v) {
    // Only leaves or stops inside some StackedRows change an alignment. found reports that one
    // did.
    if (!v->rows) return;
    SetRowAlignment(v->rows, *static_cast<const int32_t*>(v->user));
    v->found = 1;
}
}  // namespace

void ApplyStyleToRange(LayoutNode** root, const LayoutDrawState* state, int32_t start,
                       int32_t end, const TextStyle* style) {
    if (start >= end) return;
    LayoutNode* leaf = nullptr;
    int32_t atStart = 0;
    // Both ends are made leaf boundaries first, so every leaf visited lies wholly inside the
    // range.
    end = LeafBoundaryOffset(root, end, state, &leaf, &atStart);
    start = LeafBoundaryOffset(root, start, state, &leaf, &atStart);
    if (start < end) {
        LayoutRangeVisit v;
        InitRangeVisit(*root, state, start, end, &v, const_cast<TextStyle*>(style));
        v.op = kEachLeaf;
        v.callback = StyleLeaf;
        VisitLayoutRange(*root, &v);
    }
    ClimbToRoot(root);
    *root = NormalizeLayout(*root, &state->style);
    if ((*root)->dirty != 0) MeasureLayout(*root, state);
}

void GetRangeStyle(LayoutNode** root, const LayoutDrawState* state, int32_t start, int32_t end,
                   TextStyle* style) {
    // An empty range answers the given state's style.
    CommonStyle common{};
    common.style = state->style;
    if (start < end) {
        LayoutRangeVisit v;
        InitRangeVisit(*root, state, start, end, &v, &common);
        v.op = kEachLeaf;
        v.callback = IntersectLeaf;
        VisitLayoutRange(*root, &v);
    }
    *style = common.style;
    // If any of red, green or blue is 0, all three are set to 0.
    if (style->field[kStyleRed] == 0 || style->field[kStyleGreen] == 0 ||
        style->field[kStyleBlue] == 0)
        style->field[kStyleRed] = style->field[kStyleGreen] = style->field[kStyleBlue] = 0;
}

int32_t SetRangeRowAlignment(LayoutNode* root, const LayoutDrawState* state, int32_t start,
                             int32_t end, int32_t alignment) {
    if (!root) return 0;
    LayoutRangeVisit v;
    InitRangeVisit(root, state, start, end, &v, &alignment);
    v.op = kFindRow;
    v.visitor = RowsVisitor;
    v.callback = AlignRows;
    // Answers 1 when any StackedRows around a visited leaf or stop in the range got the alignment,
    // and 0 otherwise, including for a null root.
    RowsVisitor(root, &v);
    return v.found;
}
