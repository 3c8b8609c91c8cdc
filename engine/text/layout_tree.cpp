// The tree core: creating, linking and freeing nodes, dirty marking, measuring, drawing,
// normalising and copying, and the slot routines several kinds share.
#include <algorithm>
#include <cstring>

#include "engine/core/geometry.h"
#include "engine/core/memory.h"
#include "engine/core/services/later_release.h"
#include "engine/core/services/text_port.h"
#include "engine/text/layout.h"
#include "engine/text/layout_kinds.h"

// Walks index steps along the sibling list; an index past the end, a node with no children or a
// null node gives null, and a zero or negative index gives the first child.
LayoutNode* LayoutChildAt(const LayoutNode* node, int32_t index) {
    LayoutNode* child = node ? node->firstChild : nullptr;
    while (child && index-- > 0) child = child->nextSibling;
    return child;
}

// A linear walk, so each append through AppendLayoutChild costs the length of the child list; null
// for a null or childless node.
LayoutNode* LastLayoutChild(const LayoutNode* node) {
    LayoutNode* child = node ? node->firstChild : nullptr;
    while (child && child->nextSibling) child = child->nextSibling;
    return child;
}

// Counts by walking the list; a null node counts as zero children.
int32_t LayoutChildCount(const LayoutNode* node) {
    int32_t n = 0;
    for (LayoutNode* c = node ? node->firstChild : nullptr; c; c = c->nextSibling) ++n;
    return n;
}

// Returns null, with the parent untouched, for an out-of-range kind, a table row of size zero, an
// allocation failure or an init hook that answers 0. The zeroed allocation leaves links and
// metrics at 0, and needsNormalize starts at 1 so the next NormalizeLayout visits the node. The
// dirty mark comes after the append so that every new ancestor is marked too.
LayoutNode* CreateLayoutNode(int32_t kind, LayoutNode* parent, int32_t value) {
    if (kind < 0 || kind >= kLayoutKindCount) return nullptr;
    const LayoutKindRecord& row = LayoutKindTable[kind];
    if (row.nodeSize == 0) return nullptr;  // placeholders never become nodes
    auto* node = static_cast<LayoutNode*>(AllocMemory(row.nodeSize, kAllocZero));
    if (!node) return nullptr;
    node->kind = kind;
    node->value = value;
    node->needsNormalize = 1;
    if (row.init && row.init(node) == 0) {
        FreeMemory(node);
        return nullptr;
    }
    if (parent) AppendLayoutChild(parent, node);
    MarkLayoutDirty(node);
    return node;
}

// Runs the kind's destroy hook and frees the memory only; children and links are not touched, so
// callers detach or empty the node first.
static void DestroyDetachedNode(LayoutNode* node) {
    const LayoutKindRecord& row = LayoutKindTable[node->kind];
    if (row.destroy) row.destroy(node);
    FreeMemory(node);
}

// Marks the node dirty while it still has its parent, so the former ancestors learn of the change,
// then unlinks it. The loop goes down to a node with no children, destroys it and pops it off its
// parent's list, then climbs back. For A holding B and C: B is freed (A's list now C), then C,
// then A.
void FreeLayoutNode(LayoutNode* node) {
    if (!node) return;
    MarkLayoutDirty(node);
    if (node->parent) UnlinkLayoutChild(node->parent, node, nullptr);
    // Children before their parent, without recursion: trees from outside text can be
    // deep, and freeing must never be what overflows the stack.
    LayoutNode* cur = node;
    while (cur) {
        if (cur->firstChild) {
            cur = cur->firstChild;
            continue;
        }
        // Stopping at the starting node keeps the walk from climbing above the subtree being
        // freed.
        LayoutNode* up = cur == node ? nullptr : cur->parent;
        if (up) up->firstChild = cur->nextSibling;
        DestroyDetachedNode(cur);
        cur = up;
    }
}

// A null parent leaves the child as it is and returns it. The child is not taken out of any
// earlier list and nothing is marked dirty; CreateLayoutNode marks after calling this.
LayoutNode* AppendLayoutChild(LayoutNode* parent, LayoutNode* child) {
    if (!parent) return child;
    child->parent = parent;
    child->nextSibling = nullptr;
    LayoutNode* last = LastLayoutChild(parent);
    if (last)
        last->nextSibling = child;
    else
        parent->firstChild = child;
    return parent;
}

// Puts `replacement` where `old` is in its parent's list (or takes `old` out when the
// replacement is null); the replacement then continues with `next`.
static void ReplaceInList(LayoutNode* parent, LayoutNode* old, LayoutNode* replacement,
                          LayoutNode* next) {
    // Walking by link pointer handles the head of the list and a middle node alike; if old is not
    // in the list nothing changes.
    LayoutNode** link = &parent->firstChild;
    while (*link && *link != old) link = &(*link)->nextSibling;
    if (!*link) return;
    if (replacement) {
        *link = replacement;
        replacement->nextSibling = next;
    } else {
        *link = next;
    }
}

// The wrapper takes node's place and sibling link, and node becomes its only child; any children
// the wrapper had are dropped from its list, so it is expected to be empty. Parent, wrapper and
// node are all marked dirty.
void WrapLayoutNode(LayoutNode* node, LayoutNode* wrapper) {
    LayoutNode* parent = node->parent;
    wrapper->parent = parent;
    if (parent) ReplaceInList(parent, node, wrapper, node->nextSibling);
    else wrapper->nextSibling = node->nextSibling;
    node->nextSibling = nullptr;
    node->parent = wrapper;
    wrapper->firstChild = node;
    if (parent) MarkLayoutDirty(parent);
    MarkLayoutDirty(wrapper);
    MarkLayoutDirty(node);
}

// The replacement's parent is set before the splice; the child's links are cleared even when it
// was not found in the list. The parent is flagged for normalizing and measuring, the child is
// not.
void UnlinkLayoutChild(LayoutNode* parent, LayoutNode* child, LayoutNode* replacement) {
    if (replacement) replacement->parent = parent;
    ReplaceInList(parent, child, replacement, child->nextSibling);
    child->parent = nullptr;
    child->nextSibling = nullptr;
    MarkNeedsNormalize(parent);
    MarkLayoutDirty(parent);
}

// Splices the node's children into its place in the parent's list and then destroys the node
// alone, so the children survive.
void UnwrapLayoutNode(LayoutNode* node) {
    LayoutNode* parent = node->parent;
    LayoutNode* first = node->firstChild;
    LayoutNode* last = LastLayoutChild(node);
    if (parent) {
        MarkLayoutDirty(parent);
        LayoutNode** link = &parent->firstChild;
        while (*link && *link != node) link = &(*link)->nextSibling;
        if (*link) {
            if (first) {
                *link = first;
                // Joins the last child to the node's old next sibling, so the children sit exactly
                // where the node was.
                last->nextSibling = node->nextSibling;
            } else {
                *link = node->nextSibling;
            }
        }
    } else if (last) {
        last->nextSibling = nullptr;
    }
    for (LayoutNode* c = first; c; c = c->nextSibling) {
        c->parent = parent;
        MarkLayoutDirty(c);
        // The break is needed because last now links on into the parent's later siblings, which
        // must keep their own parent and marks.
        if (c == last) break;
    }
    if (!parent) {
        // Without a parent the children become separate roots.
        LayoutNode* c = first;
        while (c) {
            LayoutNode* next = c->nextSibling;
            c->nextSibling = nullptr;
            c = next;
        }
    }
    node->firstChild = nullptr;
    node->parent = nullptr;
    node->nextSibling = nullptr;
    DestroyDetachedNode(node);
}

// The caller passes the sibling before child (null when child is first), so no search is needed.
// Returns the last node now standing in child's place, ready to be passed back as previous: for P,
// S(x, y), Q with previous P the list becomes P, x, y, Q and y is returned; an empty S gives P, Q
// and returns P.
LayoutNode* UnwrapChildAt(LayoutNode* parent, LayoutNode* previous, LayoutNode* child) {
    MarkLayoutDirty(parent);
    LayoutNode* next = child->nextSibling;
    LayoutNode* first = child->firstChild;
    LayoutNode* last = previous;
    for (LayoutNode* c = first; c; c = c->nextSibling) {
        c->parent = parent;
        MarkLayoutDirty(c);
        last = c;
    }
    LayoutNode* head = first ? first : next;
    if (previous)
        previous->nextSibling = head;
    else
        parent->firstChild = head;
    if (first) last->nextSibling = next;
    child->firstChild = nullptr;
    child->parent = nullptr;
    child->nextSibling = nullptr;
    DestroyDetachedNode(child);
    return last;
}

// The child is marked dirty while its parent link still holds, so its ancestors are marked; after
// unlinking, FreeLayoutNode sees no parent and does not unlink it again.
void FreeChildAt(LayoutNode* parent, LayoutNode* previous, LayoutNode* child) {
    MarkLayoutDirty(child);
    if (previous)
        previous->nextSibling = child->nextSibling;
    else
        parent->firstChild = child->nextSibling;
    child->parent = nullptr;
    child->nextSibling = nullptr;
    MarkNeedsNormalize(parent);
    MarkLayoutDirty(parent);
    FreeLayoutNode(child);
}

// dirty is 1 when the node itself must be measured and 2 when only something below it changed. A
// node already at 2 is raised to 1; the climb stops at the first ancestor already marked, taking
// those above it as marked.
void MarkLayoutDirty(LayoutNode* node) {
    if (!node || node->dirty == 1) return;
    node->dirty = 1;
    for (LayoutNode* up = node->parent; up && up->dirty == 0; up = up->parent) up->dirty = 2;
}

// Recursive, so depth follows the subtree's depth. Children are marked first and set their parent
// to 2; marking the node afterwards raises it to 1.
void MarkLayoutSubtreeDirty(LayoutNode* node) {
    if (!node) return;
    for (LayoutNode* c = node->firstChild; c; c = c->nextSibling) MarkLayoutSubtreeDirty(c);
    MarkLayoutDirty(node);
}

// Flags the node and every ancestor without stopping early, so NormalizeLayout from the root
// reaches it through needsNormalize children.
void MarkNeedsNormalize(LayoutNode* node) {
    for (; node; node = node->parent) node->needsNormalize = 1;
}

// Each of the six fields is clamped to plus or minus kMaxLayoutExtent. The node is updated and 1
// returned only when width, overhang, ascent, descent or caretCount differ; a change in
// caretAscent alone leaves the node as it was and returns 0. The answer tells the parent's
// MeasureLayoutNode that it must measure again.
int32_t StoreLayoutMetrics(LayoutNode* node, const LayoutNode& measured) {
    LayoutNode m = measured;
    for (int32_t* f : { &m.width, &m.overhang, &m.caretAscent, &m.ascent, &m.descent, &m.caretCount })
        *f = std::clamp(*f, -kMaxLayoutExtent, kMaxLayoutExtent);
    const bool differ = node->width != m.width || node->overhang != m.overhang ||
                        node->ascent != m.ascent || node->descent != m.descent ||
                        node->caretCount != m.caretCount;
    if (!differ) return 0;
    node->width = m.width;
    node->overhang = m.overhang;
    node->caretAscent = m.caretAscent;
    node->ascent = m.ascent;
    node->descent = m.descent;
    node->caretCount = m.caretCount;
    return 1;
}

// Works on a copy so the caller's state keeps its pen and style; the style is applied to the port
// before any text is measured.
void MeasureLayout(LayoutNode* root, const LayoutDrawState* state) {
    if (!root) return;
    LayoutDrawState copy = *state;
    PortBeginMeasure(&copy);
    PortApplyTextStyle(&copy);
    MeasureLayoutNode(root, &copy);
    PortEndMeasure(&copy);
}

// A measure form set in LaterForms takes the whole call. Children with dirty 0 are skipped; each
// other child is measured with the inherited style plus the kind's childStyle increment, which is
// undone after it. A node at dirty 2 runs its own measure only when a child reported a change or
// its child count differs from the last measuring. Returns the kind's measure answer, so change
// travels up.
int32_t MeasureLayoutNode(LayoutNode* node, LayoutDrawState* state) {
    if (auto form = LaterForms().layout.measureNode) return form(node, state);
    const LayoutKindRecord& row = LayoutKindTable[node->kind];
    int32_t changed = node->dirty == 1;
    int32_t count = 0;
    const TextStyle remembered = state->style;
    for (LayoutNode* child = node->firstChild; child; child = child->nextSibling) {
        ++count;
        if (row.childStyle) {
            TextStyle increment;
            row.childStyle(node, child, &remembered, &increment);
            MergeTextStyle(&state->style, &increment, &remembered);
            PortApplyTextStyle(state);
        }
        if (child->dirty != 0 && MeasureLayoutNode(child, state)) changed = 1;
        state->style = remembered;
    }
    // Puts the port back to the node's own style after the last child's style was applied.
    if (row.childStyle) PortApplyTextStyle(state);
    if (count == node->measuredChildCount && !changed) {
        node->dirty = 0;
        return 0;
    }
    node->measuredChildCount = count;
    const int32_t result = row.measure ? row.measure(node, state) : 0;
    node->dirty = 0;
    return result;
}

// Measures first when anything is dirty, so drawing never uses stale positions; the root's kind
// draws everything below it.
void DrawLayout(LayoutNode* root, const LayoutDrawState* state) {
    if (!root) return;
    if (root->dirty != 0) MeasureLayout(root, state);
    LayoutDrawState copy = *state;
    PortBeginDraw(&copy);
    PortApplyTextStyle(&copy);
    const LayoutKindRecord& row = LayoutKindTable[root->kind];
    if (row.draw) row.draw(root, &copy);
    PortEndDraw(&copy);
}

// Child x and y are offsets from the parent's pen; the sum is clamped to the screen range and the
// pen restored after each child, so every sibling is placed from the same origin.
void DrawChildren(LayoutNode* node, LayoutDrawState* state) {
    for (LayoutNode* child = node->firstChild; child; child = child->nextSibling) {
        const int16_t px = state->x, py = state->y;
        state->x = ClampToScreen(px + child->x);
        state->y = ClampToScreen(py + child->y);
        const LayoutKindRecord& row = LayoutKindTable[child->kind];
        if (row.draw) row.draw(child, state);
        state->x = px;
        state->y = py;
    }
}

// Places the only child used at the origin and takes its metrics; with no child all metrics store
// as zero.
int32_t MeasureAsFirstChild(LayoutNode* node, LayoutDrawState*) {
    LayoutNode m{};
    if (LayoutNode* child = node->firstChild) {
        child->x = 0;
        child->y = 0;
        m.width = child->width;
        m.overhang = child->overhang;
        m.caretAscent = child->caretAscent;
        m.ascent = child->ascent;
        m.descent = child->descent;
        m.caretCount = child->caretCount;
    }
    return StoreLayoutMetrics(node, m);
}

// Side 1 follows the first child, any other side the last. shift gathers the y offsets of the
// children passed on the way down; the walk ends at a kind with no edgeAxis hook, which answers 0
// with its caret ascent.
int32_t EdgeAxisOfEdgeChild(LayoutNode* node, int32_t side, int32_t* shift,
                            int32_t* textAscent) {
    LayoutNode* child = side == 1 ? node->firstChild : LastLayoutChild(node);
    if (!child) {
        *textAscent = node->caretAscent;
        return 0;
    }
    *shift += child->y;
    const LayoutKindRecord& row = LayoutKindTable[child->kind];
    if (!row.edgeAxis) {
        *textAscent = child->caretAscent;
        return 0;
    }
    return row.edgeAxis(child, side, shift, textAscent);
}

// Reports its own caret ascent and answers 0, so the search ends at this node.
int32_t EdgeAxisOfStructure(LayoutNode* node, int32_t, int32_t*, int32_t* textAscent) {
    *textAscent = node->caretAscent;
    return 0;
}

// Same as for a structure but answers 1.
int32_t EdgeAxisOfLeaf(LayoutNode* node, int32_t, int32_t*, int32_t* textAscent) {
    *textAscent = node->caretAscent;
    return 1;
}

// Climbs through the parents: a parent's childCaretOffset hook decides, and without one the child
// shares its parent's offset. Recursion depth is the node's depth.
int32_t CaretOffsetOfNode(LayoutNode* node) {
    LayoutNode* parent = node->parent;
    if (!parent) return 0;
    const LayoutKindRecord& row = LayoutKindTable[parent->kind];
    return row.childCaretOffset ? row.childCaretOffset(parent, node) : CaretOffsetOfNode(parent);
}

// Sum of the caret counts before child plus the row's own offset: counts 2 and 3 before it with a
// row offset of 4 give 9. A child not in the list gets the sum of all.
int32_t RowChildCaretOffset(LayoutNode* node, LayoutNode* child) {
    int32_t sum = 0;
    for (LayoutNode* c = node->firstChild; c && c != child; c = c->nextSibling)
        sum += c->caretCount;
    return sum + CaretOffsetOfNode(node);
}

// Ranges are half-open: with base 4 and counts 2 and 3, indexes 4 to 5 hit the first child, 6 to 8
// the second and 9 gives null; a child with count 0 is never chosen.
LayoutNode* ChildAtCaretOffset(LayoutNode* node, int32_t caretBase, int32_t caretIndex) {
    int32_t at = caretBase;
    for (LayoutNode* c = node->firstChild; c; c = c->nextSibling) {
        if (caretIndex >= at && caretIndex < at + c->caretCount) return c;
        at += c->caretCount;
    }
    return nullptr;
}

// Writes the children's text in order and sums what the writers report; kinds without a writer add
// nothing.
int32_t ChildrenPlainText(LayoutNode* node, char** cursor, LayoutWriteContext* context) {
    int32_t n = 0;
    for (LayoutNode* c = node->firstChild; c; c = c->nextSibling) {
        const LayoutKindRecord& row = LayoutKindTable[c->kind];
        if (row.writePlainText) n += row.writePlainText(c, cursor, context);
    }
    return n;
}

// Answers 1 as soon as any child needs grouping.
int32_t ChildrenNeedGrouping(LayoutNode* node) {
    for (LayoutNode* c = node->firstChild; c; c = c->nextSibling)
        if (NodeNeedsGrouping(c)) return 1;
    return 0;
}

int32_t NodeNeedsGrouping(LayoutNode* node) {
    if (!node) return 0;
    const LayoutKindRecord& row = LayoutKindTable[node->kind];
    return row.needsGrouping ? row.needsGrouping(node) : 0;
}

// Acts only when every child other than an empty slot is a style node and all these styles are
// equal; then it unwraps them and wraps the node in one new style node holding that style. No such
// child, a differing child or a failed allocation returns the node unchanged.
LayoutNode* HoistCommonStyle(LayoutNode* node, const TextStyle*) {
    const StyleNode* common = nullptr;
    for (LayoutNode* c = node->firstChild; c; c = c->nextSibling) {
        if (c->kind == kLayoutEmptySlot) continue;
        if (c->kind != kLayoutStyle) return node;
        const auto* s = static_cast<const StyleNode*>(c);
        if (common && !TextStylesEqual(&common->style, &s->style)) return node;
        common = s;
    }
    if (!common) return node;
    LayoutNode* hoisted = CreateLayoutNode(kLayoutStyle, nullptr, 0);
    if (!hoisted) return node;
    MergeIntoStyleNode(hoisted, &common->style);
    LayoutNode* previous = nullptr;
    LayoutNode* c = node->firstChild;
    while (c) {
        LayoutNode* next = c->nextSibling;
        // next is taken first because the unwrapped child is destroyed; the returned last spliced
        // node becomes previous, so the next unwrap links after it.
        previous = c->kind == kLayoutStyle ? UnwrapChildAt(node, previous, c) : c;
        c = next;
    }
    WrapLayoutNode(node, hoisted);
    // Flags node and, now above it, the new wrapper, so NormalizeLayout's loop goes round again on
    // what this returns.
    MarkNeedsNormalize(node);
    return hoisted;
}

// A null inherited style means all fields zero. Each child is detached before it is normalized, so
// a kind's hook may unwrap or replace it freely; the result is linked back in the same place. Only
// flagged children are visited, each with the inherited style plus the kind's child increment.
// Recursion depth follows the tree's depth.
LayoutNode* NormalizeLayout(LayoutNode* node, const TextStyle* inherited) {
    if (!node) return nullptr;
    TextStyle inh;
    if (inherited)
        inh = *inherited;
    else
        FillTextStyle(&inh, 0);
    do {
        const LayoutKindRecord& row = LayoutKindTable[node->kind];
        LayoutNode* child = node->firstChild;
        node->firstChild = nullptr;
        LayoutNode* last = nullptr;
        while (child) {
            LayoutNode* next = child->nextSibling;
            child->nextSibling = nullptr;
            child->parent = nullptr;
            if (child->needsNormalize) {
                TextStyle childInh = inh;
                if (row.childStyle) {
                    TextStyle increment;
                    row.childStyle(node, child, &inh, &increment);
                    MergeTextStyle(&childInh, &increment, &inh);
                }
                child = NormalizeLayout(child, &childInh);
            }
            child->parent = node;
            if (last)
                last->nextSibling = child;
            else
                node->firstChild = child;
            last = child;
            // The links were rebuilt, so a dirty child marks the node again.
            if (child->dirty != 0) MarkLayoutDirty(node);
            child = next;
        }
        node->needsNormalize = 0;
        // The hook may return another node, such as an unwrapped child or a hoisted wrapper; the
        // loop repeats while that node is flagged, so for instance an unwrapped child is
        // normalized in its new place.
        if (row.normalize) node = row.normalize(node, &inh);
    } while (node->needsNormalize);
    return node;
}

// Copies kind, value and the kind's data only; children and metrics are left out, and the copy
// starts dirty and flagged for normalizing. A failing copyData hook frees the copy and gives null.
LayoutNode* CopyLayoutNode(const LayoutNode* node) {
    LayoutNode* copy = CreateLayoutNode(node->kind, nullptr, node->value);
    if (!copy) return nullptr;
    const LayoutKindRecord& row = LayoutKindTable[node->kind];
    if (row.copyData && row.copyData(copy, node) == 0) {
        FreeLayoutNode(copy);
        return nullptr;
    }
    return copy;
}

// Any failed copy frees the partial copy and gives null.
LayoutNode* CloneLayoutTree(const LayoutNode* node) {
    if (!node) return nullptr;
    LayoutNode* root = CopyLayoutNode(node);
    if (!root) return nullptr;
    // Walked without recursion, each node copied before its children and appended behind
    // the copy's last child, so the copy's children come in order.
    const LayoutNode* from = node;
    LayoutNode* to = root;
    for (;;) {
        if (from->firstChild) {
            LayoutNode* c = CopyLayoutNode(from->firstChild);
            if (!c) break;
            c->parent = to;
            to->firstChild = c;
            from = from->firstChild;
            to = c;
            continue;
        }
        // Up to the first ancestor (within the subtree) with a next sibling.
        while (from != node && !from->nextSibling) {
            from = from->parent;
            // to climbs in step with from, so the two always stand at matching places.
            to = to->parent;
        }
        if (from == node) return root;
        LayoutNode* c = CopyLayoutNode(from->nextSibling);
        if (!c) break;
        c->parent = to->parent;
        to->nextSibling = c;
        from = from->nextSibling;
        to = c;
    }
    FreeLayoutNode(root);
    return nullptr;
}

// A null source gives kLayoutParseOK with a null copy; only a failed clone of a real tree gives
// kLayoutParseNoMemory.
ResultCode CloneLayoutTreeCode(const LayoutNode* node, LayoutNode** copy) {
    *copy = CloneLayoutTree(node);
    return node && !*copy ? kLayoutParseNoMemory : kLayoutParseOK;
}

// A row holding one empty slot; if the slot cannot be made the row is freed and null returned.
LayoutNode* CreateEmptySlotRow(LayoutNode* parent) {
    LayoutNode* row = CreateLayoutNode(kLayoutRow, parent, 0);
    if (!row) return nullptr;
    if (!CreateLayoutNode(kLayoutEmptySlot, row, 0)) {
        FreeLayoutNode(row);
        return nullptr;
    }
    return row;
}

// Wraps leaf in a new row and places added before or after it. On allocation failure it returns 0
// with only leaf's dirty mark changed. Both nodes are flagged for normalizing.
int32_t GroupWithNode(LayoutNode* added, LayoutNode* leaf, int32_t before) {
    MarkLayoutDirty(leaf);
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row) return 0;
    WrapLayoutNode(leaf, row);
    added->parent = row;
    if (before) {
        added->nextSibling = leaf;
        row->firstChild = added;
    } else {
        added->nextSibling = nullptr;
        leaf->nextSibling = added;
    }
    MarkNeedsNormalize(leaf);
    MarkNeedsNormalize(added);
    MarkLayoutDirty(added);
    return 1;
}

// x is held to [0, width] and y to [-caretAscent, descent]; the max keeps the upper bound at or
// above the lower so std::clamp stays valid for negative extents.
ScreenPoint ClampPointToNode(const LayoutNode* node, ScreenPoint p) {
    const int32_t x = std::clamp<int32_t>(p.x, 0, std::max(0, node->width));
    const int32_t y = std::clamp<int32_t>(p.y, -node->caretAscent,
                                          std::max(-node->caretAscent, node->descent));
    return ScreenPoint{ ClampToScreen(x), ClampToScreen(y) };
}

// The point is held inside the root's box with right and bottom edges exclusive: a root at x 10
// and width 50 turns x 100 into 59. The walk then goes down through the first child whose box
// holds the point, adding pen offsets and child styles, and asks the deepest node's kind for a
// caret with the point made relative to it.
LayoutNode* LayoutCaretFromPoint(LayoutNode* root, const LayoutDrawState* stateIn,
                                 ScreenPoint point, int32_t* caretIndex, int32_t* side) {
    *caretIndex = 0;
    *side = 0;
    if (!root) return nullptr;
    if (root->dirty != 0) MeasureLayout(root, stateIn);
    LayoutDrawState state = *stateIn;
    int32_t px = std::clamp<int32_t>(point.x, state.x, std::max<int32_t>(state.x, state.x + root->width - 1));
    int32_t py = std::clamp<int32_t>(point.y, state.y - root->ascent,
                                     std::max<int32_t>(state.y - root->ascent, state.y + root->descent - 1));
    LayoutNode* node = root;
    int32_t penX = state.x, penY = state.y;
    for (;;) {
        LayoutNode* hit = nullptr;
        for (LayoutNode* c = node->firstChild; c; c = c->nextSibling) {
            const int32_t cx = penX + c->x, cy = penY + c->y;
            // A zero-width child, or one with no height, can never be hit.
            if (px >= cx && px <= cx + c->width - 1 && py >= cy - c->ascent &&
                py <= cy + c->descent - 1) {
                hit = c;
                break;
            }
        }
        if (!hit) break;
        const LayoutKindRecord& row = LayoutKindTable[node->kind];
        if (row.childStyle) {
            TextStyle increment;
            const TextStyle outer = state.style;
            row.childStyle(node, hit, &outer, &increment);
            MergeTextStyle(&state.style, &increment, &outer);
        }
        penX += hit->x;
        penY += hit->y;
        node = hit;
    }
    state.x = ClampToScreen(penX);
    state.y = ClampToScreen(penY);
    const ScreenPoint rel{ ClampToScreen(px - penX), ClampToScreen(py - penY) };
    LayoutNode* holder = node;
    const LayoutKindRecord& row = LayoutKindTable[node->kind];
    int32_t stop = 0;
    if (row.caretFromPoint) {
        PortBeginMeasure(&state);
        PortApplyTextStyle(&state);
        stop = row.caretFromPoint(&holder, &state, rel, side);
        PortEndMeasure(&state);
    }
    *caretIndex = stop + CaretOffsetOfNode(holder);
    return holder;
}

// Shared answers that kind table rows can point to.
int32_t AnswerTrue(LayoutNode*) { return 1; }
int32_t AnswerFalse(LayoutNode*) { return 0; }
int32_t AllowStackedChild(LayoutNode*, LayoutNode*) { return 1; }
