// Layout trees built from engine data: object names with their decorations, lists of
// names, units, and the placeholders of description templates.
#include "engine/text/layout_builders.h"

#include <cstdio>
#include <cstring>

#include "engine/core/iterations.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/sketch.h"
#include "engine/core/straight_objects.h"
#include "engine/core/units.h"
#include "engine/text/layout.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/text/number_text.h"
#include "engine/text/object_descriptions.h"
#include "engine/text/string_groups.h"

// Non-zero while a description is being built. WrapInParentheses then writes parentheses as text
// runs instead of a Parens node, and label builders get it as their inDescription flag.
// ExpandTemplateAtDepth sets it and restores it.
int32_t DescriptionDepth = 0;

namespace {

// Template of each expression form's variable and result name (x, y, theta, r).
constexpr int32_t kFormVariableNames[4][2] = { { 13, 14 }, { 14, 13 }, { 15, 16 }, { 16, 15 } };
// Below this many nested parents a derived name is built from its parents' names; a
// longer chain shows its label text (the same letters, without rebuilding each link).
constexpr int32_t kMaxNameDepth = 64;

// Indexed by number. DecorationOf answers 0 to 12, kFormVariableNames picks 13 to 16, and
// BuildUnitLayout picks 17 to 25. A "%" element is filled by whichever placeholder callback the
// caller passes to ParseInto.
const char* const kLabelTemplates[26] = {
    "<%>", "<SO5<%>>", "<SO4<%>>", "<SO2<%>>", "<SO3<%>>", "<H<!100><%>>", "<H<!102><%>>",
    "<H<%'X2'><T'='><%'1'><(<%'Y2'>>>", "<H<T'x='><%'1'><(<T'y'>>>", "<H<%'Y2'><T'='><%'1'><(<%'X2'>>>",
    "<H<T'y='><%'1'><(<T'x'>>>", "<H<T'r='><%'1'><(<!71>>>", "<H<!71><T'='><%'1'><(<T'r'>>>",
    "<T1xx>", "<T1xy>", "<!71>", "<T1xr>",
    "<H<T' '><%l><!d7><%a>>", "<H<T' '><S+2</<%a><%l>>>>", "<H<T' '><S+2</<%l><%a>>>>",
    "<%L>", "<%A>", "<H<T' '><%l>>", "<H<T' '><%a>>", "<!b0>", "<H<!70><%A>>",
};

// The count is zeroed first, so it stays 0 if PtrListItems leaves it untouched.
SketchObject* const* ParentsOf(const SketchObject* o, int32_t* count) {
    *count = 0;
    return reinterpret_cast<SketchObject* const*>(PtrListItems(o->parents, count));
}

// False when there is no current sketch. Otherwise true only when givenIndex falls within the
// sketch's count of given kinds.
bool IsGivenOfTool(const SketchObject* o) {
    const Sketch* s = CurrentSketch();
    return s && o->givenIndex >= 0 && o->givenIndex < s->givenKindCount;
}

// Answers the node unchanged and attaches it only when both are non-null. This lets "*out =
// Append(parent, Create...)" pass a failed creation on as null.
LayoutNode* Append(LayoutNode* parent, LayoutNode* node) {
    if (node && parent) AppendLayoutChild(parent, node);
    return node;
}

// Parses a layout text with a placeholder callback (or none); a result of 2 or more
// frees what was made. The tree, when made, is appended to the parent.
ResultCode ParseInto(LayoutNode** out, const char* text, size_t length, LayoutNode* parent,
                     LayoutPlaceholderFn placeholder, void* user) {
    *out = nullptr;
    // No font map and no options; only the placeholder callback and its user data differ between
    // callers.
    LayoutParseContext context{ nullptr, placeholder, user, 0 };
    LayoutNode* tree = nullptr;
    const ResultCode rc = ParseLayoutString(&tree, text, length, &context);
    // A warning (1) counts as success: the tree is kept and the warning is answered, so callers
    // test ">= kLayoutParseNoMemory" for failure.
    if (rc >= kLayoutParseNoMemory) {
        if (tree) FreeLayoutNode(tree);
        return rc;
    }
    *out = Append(parent, tree);
    return rc;
}
// The NUL-terminated form; the length comes from strlen.
ResultCode ParseInto(LayoutNode** out, const char* text, LayoutNode* parent, LayoutPlaceholderFn placeholder,
                     void* user) {
    return ParseInto(out, text, std::strlen(text), parent, placeholder, user);
}

// The user data of LabelPlaceholder. depth counts how many parent links have been followed to
// reach this object.
struct NameContext {
    SketchObject* object;
    int32_t depth;
};

// Declared ahead because NameNode and ParentNameNode call each other, once per level of the parent
// chain.
LayoutNode* ParentNameNode(SketchObject* object, int32_t depth);

// The plain name: the label with its subscript, or for a name derived from several
// parents the row of their names.
LayoutNode* NameNode(SketchObject* object, int32_t depth) {
    char text[kLabelBufferSize];
    uint32_t n = 0;
    // Fills text and n with the label as shown, used when the name is not built from the parents.
    GetObjectLabel(object, kLabelFromParents, text, &n);
    const int32_t level = object->label.level;
    int32_t count = 0;
    SketchObject* const* parents = ParentsOf(object, &count);
    // Only labels of the from-parents or derived level, with parents and within kMaxNameDepth, are
    // rebuilt from their parents' names.
    if (count > 0 && (level == kLabelFromParents || level == kLabelDerived) && depth < kMaxNameDepth) {
        int32_t first = 0, last = 0;
        ParentLabelSource source{};
        // Gives the inclusive range of parent indices whose names make up the label.
        ParentLabelRange(object, &first, &last, &source);
        const bool derivative = KindIsA(object->objectKind, kKindDerivedFunction);
        // A single named parent is rebuilt only for a derivative. Otherwise the label text serves,
        // since it already holds that parent's name.
        if ((source.several || derivative) && first <= last && first < count) {
            LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
            if (!row) return nullptr;
            for (int32_t i = first; i <= last && i < count; ++i) {
                // Consecutive repeats of the same parent are written once. For example, parents A,
                // A, B in range give the row A B.
                if (i > first && parents[i] == parents[i - 1]) continue;
                LayoutNode* part = ParentNameNode(parents[i], depth + 1);
                if (!part) {
                    FreeLayoutNode(row);
                    return nullptr;
                }
                AppendLayoutChild(row, part);
            }
            // A derivative whose range holds one parent gets an apostrophe after that parent's
            // name. For example, parent f with first == last gives the row f '.
            if (derivative && last <= first && !CreateTextRunWith("'", row)) {
                FreeLayoutNode(row);
                return nullptr;
            }
            // NormalizeLayout may answer a different node than the row; that answer is the result.
            return NormalizeLayout(row, nullptr);
        }
    }
    // A split of -1 tells BuildLabelWithSubscript to find the subscript itself.
    return BuildLabelWithSubscript(text, n, -1, nullptr);
}

LayoutNode* ParentNameNode(SketchObject* object, int32_t depth) { return NameNode(object, depth); }

// Empty content stands for the object's own plain name. Any other content goes through the
// description placeholders with no step and no held tree.
ResultCode LabelPlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                            LayoutParseContext* context) {
    auto* name = static_cast<NameContext*>(context->user);
    if (length > 0) {
        DescriptionContext d{ name->object, 0, 0, nullptr };
        return ExpandObjectPlaceholder(out, content, length, parent, &d);
    }
    *out = Append(parent, NameNode(name->object, name->depth));
    // A null name is taken to mean memory ran out.
    return *out ? kLayoutParseOK : kLayoutParseNoMemory;
}

// Answers the index into kLabelTemplates. Tests run in order and the first match wins, so a
// straight object that KindIsA reports as a segment gets 3 before line or ray is tested.
int32_t DecorationOf(const SketchObject* o) {
    if (o->label.level == kLabelFromParents) {
        switch (o->objectClass) {
            case kClassStraight:
                if (KindIsA(o->objectKind, kKindSegment)) return 3;
                if (KindIsA(o->objectKind, kKindLine)) return 2;
                if (KindIsA(o->objectKind, kKindRay)) return 4;
                return 0;
            case kClassCircle:
            case kClassCircleInterior:
                return 5;
            case kClassPolygonInterior:
                return o->objectKind == kKindTriangle ? 6 : 0;
            case kClassArc:
            case kClassArcInterior:
                return 1;
            default:
                return 0;
        }
    }
    if (o->label.level == kLabelDerived && KindIsA(o->objectKind, kKindFunctionPlot)) {
        // Function plots pick a template by expression form. A custom tool's given takes the other
        // template of the pair, and forms outside 0 to 3 fall back to 10.
        const bool given = IsGivenOfTool(o);
        switch (FunctionPlotForm(o)) {
            case 0: return given ? 10 : 9;
            case 1: return given ? 8 : 7;
            case 2: return 11;
            case 3: return 12;
            default: return 10;
        }
    }
    return 0;
}

// Decides whether BuildObjectLabelLayout may omit the kind noun. It tests the class whatever the
// label level is, so a straight object whose decoration is 0 also gets no noun. A polygon interior
// counts only with exactly three parents.
bool KindToldByDecoration(const SketchObject* o) {
    int32_t count = 0;
    ParentsOf(o, &count);
    return o->objectClass == kClassStraight || o->objectClass == kClassCircle ||
           o->objectClass == kClassCircleInterior || o->objectClass == kClassArc ||
           (o->objectClass == kClassPolygonInterior && count == 3);
}

// `child` followed by a run of `text` in a new node of the kind (a subscript or a
// superscript); null when memory runs out, with `child` freed too.
LayoutNode* WrapWithText(int32_t kind, LayoutNode* child, const char* text) {
    LayoutNode* wrap = CreateLayoutNode(kind, nullptr, 0);
    // Each step of the chain answers null on failure, which stops it. On success the wrapper owns
    // both the child and the text run.
    if (wrap && AppendLayoutChild(wrap, child) && CreateTextRunWith(text, wrap)) return wrap;
    // Asked before the wrapper goes: freeing it frees the child too once it holds it.
    const bool held = wrap && child->parent == wrap;
    if (wrap) FreeLayoutNode(wrap);
    if (!held) FreeLayoutNode(child);
    return nullptr;
}

}  // namespace

// split is the index of the character that opens the subscript. The last character closes it, and
// the subscript is what lies between. For example, "P[1]" with split 1 gives base "P" and
// subscript "1" (inner = 4 - 1 - 2).
LayoutNode* BuildLabelWithSubscript(const char* text, uint32_t length, int32_t split, LayoutNode* parent) {
    // The subscript is looked for within what is kept: found in a longer text it would
    // lie past the buffer.
    if (length > kMaxLabelLength) length = kMaxLabelLength;
    if (split < 0) split = static_cast<int32_t>(FindLabelSubscript(text, length));
    // Room is needed for the opening and the closing character after the base; otherwise the whole
    // text becomes the base.
    if (split > 0 && static_cast<uint32_t>(split) + 2 > length) split = 0;
    char buffer[kLabelBufferSize];
    const uint32_t baseLength = split > 0 ? static_cast<uint32_t>(split) : length;
    std::memcpy(buffer, text, baseLength);
    buffer[baseLength] = 0;
    LayoutNode* base = CreateTextRunWith(buffer, nullptr);
    if (!base) return nullptr;
    // No subscript (split 0 or less): the base run alone is the label.
    if (split <= 0) return Append(parent, base);
    const uint32_t inner = length - static_cast<uint32_t>(split) - 2;
    std::memcpy(buffer, text + split + 1, inner);
    buffer[inner] = 0;
    LayoutNode* sub = WrapWithText(kLayoutSubscript, base, buffer);
    return sub ? Append(parent, sub) : nullptr;
}

// Builds an object's decorated label. With noun set, it puts the kind noun first unless the
// decoration already shows the kind.
LayoutNode* BuildObjectLabelLayout(SketchObject* object, LayoutNode* parent, bool noun, bool inDescription) {
    // Calculations in value display mode 0 are named by their measurement layout, not by a
    // template. While that layout is built inside a description, DescriptionDepth is raised by
    // one.
    if (KindIsA(object->objectKind, kKindCalculation) && ValueDisplayModeOf(object) == 0 &&
        object->constructionType != 51) {
        if (inDescription) ++DescriptionDepth;
        LayoutNode* name = MeasurementNameLayout(object, nullptr);
        if (inDescription) --DescriptionDepth;
        return name ? Append(parent, name) : nullptr;
    }
    char text[kLabelBufferSize];
    GetObjectLabel(object, kLabelFromParents, text, nullptr);
    const int32_t decoration = DecorationOf(object);
    NameContext name{ object, 0 };
    LayoutNode* tree = nullptr;
    // The template chosen by DecorationOf, with its empty placeholder filled by NameNode starting
    // at depth 0.
    if (ParseInto(&tree, kLabelTemplates[decoration], nullptr, LabelPlaceholder, &name) >= kLayoutParseNoMemory)
        return nullptr;
    if (noun && !KindToldByDecoration(object)) {
        LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
        char nounText[kLabelBufferSize];
        // The noun is followed by one blank, so the row reads noun, blank, label.
        std::snprintf(nounText, sizeof nounText, "%s ", KindNoun(EffectiveKind(object), kNounSingular));
        if (!row || !CreateTextRunWith(nounText, row)) {
            if (row) FreeLayoutNode(row);
            FreeLayoutNode(tree);
            return nullptr;
        }
        AppendLayoutChild(row, tree);
        // The row takes the place of the tree, and the normalized result is what gets appended.
        tree = NormalizeLayout(row, nullptr);
    }
    return Append(parent, tree);
}

// Joins the items with ", ", or with " and " before the last item when useAnd is set; two items
// give "A and B". At the maximum index it ends with ", ..." and stops. For example, count 8 and
// maximum 6 give six items and the ellipsis. A null item from the builder frees the whole row.
LayoutNode* BuildListLayout(int32_t count, int32_t maximum, bool useAnd, ListItemBuilder builder, void* user) {
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (i == maximum) {
            // If the ellipsis run cannot be made, the break still answers the row without it.
            if (!CreateTextRunWith(", ...", row)) break;
            return row;
        }
        if (i > 0 && !CreateTextRunWith(useAnd && i == count - 1 ? " and " : ", ", row)) {
            FreeLayoutNode(row);
            return nullptr;
        }
        LayoutNode* item = builder(i, user);
        if (!item) {
            FreeLayoutNode(row);
            return nullptr;
        }
        AppendLayoutChild(row, item);
    }
    return row;
}

namespace {

// The exponents the unit templates show: angle units in "A"/"a" placeholders, distance units in
// "L"/"l".
struct UnitContext {
    int32_t angleExponent;
    int32_t distanceExponent;
};

ResultCode UnitPlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                           LayoutParseContext* context) {
    *out = nullptr;
    // Each unit placeholder is a single letter. The uppercase and lowercase letters read different
    // string items, offset by the sketch's current unit.
    if (length != 1) return kLayoutParseSyntax;
    const auto* u = static_cast<UnitContext*>(context->user);
    int32_t item = 0, exponent = 1;
    switch (content[0]) {
        case 'A': item = 11 + CurrentSketchAngleUnit(); exponent = u->angleExponent; break;
        case 'a': item = 17 + CurrentSketchAngleUnit(); exponent = u->angleExponent; break;
        case 'L': item = 8 + CurrentSketchDistanceUnit(); exponent = u->distanceExponent; break;
        case 'l': item = 14 + CurrentSketchDistanceUnit(); exponent = u->distanceExponent; break;
        default: return kLayoutParseSyntax;
    }
    // The sign is dropped here, so where a unit appears in the template alone shows whether it
    // divides.
    if (exponent < 0) exponent = -exponent;
    char text[80];
    GetGroupString(kGroupUnits, item, text, sizeof text);
    LayoutNode* run = CreateTextRunWith(text, nullptr);
    if (!run) return kLayoutParseNoMemory;
    // An exponent of 1 is not written; any other becomes a superscript run after the unit name.
    if (exponent != 1) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", exponent);
        run = WrapWithText(kLayoutSuperscript, run, digits);
        if (!run) return kLayoutParseNoMemory;
    }
    *out = Append(parent, run);
    return kLayoutParseOK;
}

}  // namespace

// a is the angle exponent and b the distance exponent. Both 0 give an empty slot. b = 0 with a = 1
// depends on the angle unit and on piForm. The other cases choose a template by sign. For example,
// a = 1 and b = -2 choose 18, with b made 2.
LayoutNode* BuildUnitLayout(int32_t a, int32_t b, bool piForm, LayoutNode* parent) {
    int32_t t;
    if (b == 0 && a == 0) return Append(parent, CreateLayoutNode(kLayoutEmptySlot, nullptr, 0));
    if (b == 0 && a == 1) t = CurrentSketchAngleUnit() != 0 ? 24 : piForm ? 25 : 21;
    else if (b == 0) t = 23;
    else if (a == 0) t = b == 1 ? 20 : 22;
    else if (b < 0) {
        t = a < 0 ? 17 : 18;
        if (a >= 0) b = -b;
    } else {
        t = a > 0 ? 17 : 19;
        if (a <= 0) a = -a;
    }
    // Read by UnitPlaceholder through the parse context's user pointer.
    UnitContext u{ a, b };
    LayoutNode* tree = nullptr;
    if (ParseInto(&tree, kLabelTemplates[t], nullptr, UnitPlaceholder, &u) >= kLayoutParseNoMemory) return nullptr;
    return Append(parent, NormalizeLayout(tree, nullptr));
}

namespace {

// The state shared by the list builders. ListItem reads it by index, and MapItem copies it for
// each map.
struct ListUser {
    DescriptionContext* context;
    SketchObject* const* parents;
    int32_t count;
    int32_t mode;       // '1' names, '2' pairs, '3' iteration pairs, '4' pre-images, '5' maps
    int32_t seedBase;   // iterations: where the seeds start
    int32_t seedCount;
    int32_t map;        // '5': the map whose images are listed (0-based)
};

// a's label, a blank, glyph 0xDE, a blank and b's label. Each step runs only when the one before
// it worked, and any failure frees the row.
LayoutNode* PairNode(SketchObject* a, SketchObject* b) {
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row) return nullptr;
    bool ok = BuildObjectLabelLayout(a, row, false, true) && CreateTextRunWith(" ", row);
    LayoutNode* arrow = ok ? CreateLayoutNode(kLayoutGlyph, row, 0) : nullptr;
    if (arrow) SetGlyphCode(arrow, 0xDE);
    ok = arrow && CreateTextRunWith(" ", row) && BuildObjectLabelLayout(b, row, false, true);
    if (!ok) {
        FreeLayoutNode(row);
        return nullptr;
    }
    return row;
}

LayoutNode* ListItem(int32_t i, void* user);

// One map's images of every seed, bracketed when there are several.
LayoutNode* MapItem(int32_t map, void* user) {
    ListUser inner = *static_cast<ListUser*>(user);
    inner.mode = 'i';
    inner.map = map;
    LayoutNode* list = BuildListLayout(inner.seedCount, 4, false, ListItem, &inner);
    if (!list || inner.seedCount <= 1) return list;
    LayoutNode* bracket = CreateLayoutNode(kLayoutBrackets, nullptr, 0);
    if (!bracket) {
        FreeLayoutNode(list);
        return nullptr;
    }
    AppendLayoutChild(bracket, list);
    return bracket;
}

LayoutNode* ListItem(int32_t i, void* user) {
    auto* u = static_cast<ListUser*>(user);
    // The parents of an iteration hold, from seedBase on, the seeds followed by each map's images
    // in blocks of seedCount.
    const int32_t seed = u->seedBase + i;
    switch (u->mode) {
        case '2': return PairNode(u->parents[2 * i], u->parents[2 * i + 1]);
        // Seed i is paired with the parent seedCount places after it.
        case '3': return PairNode(u->parents[seed], u->parents[seed + u->seedCount]);
        case '4': return BuildObjectLabelLayout(u->parents[seed], nullptr, false, true);
        case '5': return MapItem(i, user);
        // For example, seedBase 2, seedCount 3, map 1 and i 0 give parents[2 + 2 * 3] =
        // parents[8].
        case 'i': return BuildObjectLabelLayout(u->parents[seed + (u->map + 1) * u->seedCount], nullptr, false, true);
        // Mode '1' and any unknown mode list the parents themselves in order.
        default: return BuildObjectLabelLayout(u->parents[i], nullptr, false, true);
    }
}

}  // namespace

namespace {

// "TA": the user's angle of a transformation (double at byte 16, its unit at byte 24),
// with "Pi" shown as the pi glyph.
ResultCode AngleField(LayoutNode** out, LayoutNode* parent, const SketchObject* object) {
    int32_t words = 0;
    // PtrListSize counts pointer-sized items, so the product below is a byte count.
    PtrListSize(object->constructionData, &words);
    // More than seven 4-byte words: the angle and its unit lie within.
    if (words <= 0 || static_cast<uint32_t>(words) * sizeof(void*) <= 7 * 4) return kLayoutParseSyntax;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(PtrListData(object->constructionData));
    double angle;
    int32_t unit;
    std::memcpy(&angle, data + 16, sizeof angle);
    std::memcpy(&unit, data + 24, sizeof unit);
    char text[256];
    FormatNumberText(text, sizeof text, angle, false);
    char unitText[64];
    GetGroupString(kGroupUnits, 11 + unit, unitText, sizeof unitText);
    AppendToFixedBuffer(text, sizeof text, unitText, 0);
    // A "Pi" in the formatted number is replaced by glyph 70 between text runs of what comes
    // before and after it. For example, "2Pi" gives a run "2" and the glyph with no trailing run.
    const char* pi = std::strstr(text, "Pi");
    if (!pi) {
        *out = Append(parent, CreateTextRunWith(text, nullptr));
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    char layout[600] = "<H";
    const size_t before = static_cast<size_t>(pi - text);
    if (before) {
        std::strcat(layout, "<T'");
        std::strncat(layout, text, before);
        std::strcat(layout, "'>");
    }
    std::strcat(layout, "<!70>");
    if (pi[2]) {
        std::strcat(layout, "<T'");
        std::strcat(layout, pi + 2);
        std::strcat(layout, "'>");
    }
    std::strcat(layout, ">");
    const ResultCode rc = ParseInto(out, layout, parent, nullptr, nullptr);
    // A warning from the parse is answered as success.
    return rc >= kLayoutParseNoMemory ? rc : kLayoutParseOK;
}

}  // namespace

// A coordinate system's first two parents are its axes. The one whose horizontal flag matches the
// request is chosen, so the order of the axes does not matter.
LayoutNode* BuildAxisNameLayout(SketchObject* system, bool horizontal, LayoutNode* parent) {
    int32_t count = 0;
    SketchObject* const* axes = ParentsOf(system, &count);
    if (count < 2) return nullptr;
    const bool firstIsHorizontal = ClassData<AxisData>(axes[0])->horizontal != 0;
    SketchObject* axis = firstIsHorizontal == horizontal ? axes[0] : axes[1];
    return BuildObjectLabelLayout(axis, parent, false, DescriptionDepth > 0);
}

// Content forms: "R" followed by an element parsed with the description callback, "TA" for the
// angle field, "@" with a list letter, or an optional mode letter followed by parent digits.
ResultCode ExpandObjectPlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                                   DescriptionContext* context) {
    *out = nullptr;
    SketchObject* object = context->object;
    if (length <= 0 || !object) return kLayoutParseSyntax;
    int32_t count = 0;
    SketchObject* const* parents = ParentsOf(object, &count);
    // More than three characters are needed so the element after "R" can hold its brackets and a
    // letter.
    if (length > 3 && content[0] == 'R') {
        // A layout element parsed with the same callback.
        LayoutNode* tree = nullptr;
        const ResultCode rc =
            ParseInto(&tree, content + 1, static_cast<size_t>(length - 1), nullptr, DescriptionPlaceholder, context);
        if (rc >= kLayoutParseNoMemory) return rc;
        *out = Append(parent, NormalizeLayout(tree, nullptr));
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    if (length == 2 && content[0] == 'T' && content[1] == 'A') return AngleField(out, parent, object);
    if (content[0] == '@') {
        if (length != 2) return kLayoutParseSyntax;
        ListUser u{ context, parents, count, content[1], 0, 0, 0 };
        LayoutNode* list = nullptr;
        if (content[1] == '1') {
            // Every parent, at most six, joined with "and".
            list = BuildListLayout(count, 6, true, ListItem, &u);
        } else if (content[1] == '2') {
            // The parents taken in consecutive pairs; an odd last parent is left out.
            list = BuildListLayout(count / 2, 6, true, ListItem, &u);
        } else if (content[1] >= '3' && content[1] <= '5') {
            // The iteration lists: only a rule whose counts fit its parents has them.
            if (object->objectClass != kClassIteration || IterationChainBase(object) > count)
                return kLayoutParseSyntax;
            u.seedBase = IterationSeedBase(object);
            // Seed and map counts come from the iteration's parameters. Maps are listed up to
            // three, seeds up to four.
            u.seedCount = IterationDataOf(object)->parameters.seedCount;
            const int32_t maps = IterationDataOf(object)->parameters.mapCount;
            if (content[1] == '5') list = BuildListLayout(maps, 3, true, ListItem, &u);
            else list = BuildListLayout(u.seedCount, 4, true, ListItem, &u);
        } else {
            return kLayoutParseSyntax;
        }
        if (!list) return kLayoutParseNoMemory;
        *out = Append(parent, list);
        return kLayoutParseOK;
    }
    char mode = 0;
    int32_t at = 0;
    if (content[0] < '0' || content[0] > '9') {
        mode = content[0];
        at = 1;
        if (mode != '+' && mode != 'L' && mode != 'X' && mode != 'Y' && mode != 'd' && mode != 'r')
            return kLayoutParseSyntax;
    }
    if (at >= length) return kLayoutParseSyntax;
    // A single digit can name only parents 1 to 9; 0 names the object itself.
    if (count > 9) count = 9;
    LayoutNode* last = nullptr;
    // Each digit builds a node and frees the one before it, so the node of the last digit is
    // answered.
    for (int32_t i = at; i < length; ++i) {
        if (content[i] < '0' || content[i] > '9') return kLayoutParseSyntax;
        const int32_t digit = content[i] - '0';
        // A digit naming a parent the object does not have: the template does not fit.
        if (digit > count) {
            if (last) FreeLayoutNode(last);
            return kLayoutParseSyntax;
        }
        SketchObject* named = digit == 0 ? object : parents[digit - 1];
        LayoutNode* node = nullptr;
        switch (mode) {
            case '+':
                node = BuildExpressionNameLayout(named, nullptr);
                break;
            case 'L':
                node = BuildObjectLabelLayout(named, nullptr, true, DescriptionDepth > 0);
                break;
            case 'X':
            case 'Y':
                // A custom tool's given stands for whatever system the user picks.
                if (named->givenIndex >= 0) {
                    node = CreateTextRunWith(mode == 'X' ? "x" : "y", nullptr);
                } else if (named->constructionType != kTypeCoordinateSystem) {
                    if (last) FreeLayoutNode(last);
                    return kLayoutParseSyntax;
                } else {
                    node = BuildAxisNameLayout(named, mode == 'X', nullptr);
                }
                break;
            case 'd':
            case 'r': {
                int32_t form = -1;
                // Functions and function plots give a form 0 to 3, which picks the variable name.
                // Any other kind, or a form outside that range, is a syntax error.
                if (KindIsA(named->objectKind, kKindFunction)) form = ExpressionFormOf(named);
                else if (KindIsA(named->objectKind, kKindFunctionPlot)) form = FunctionPlotForm(named);
                if (form < 0 || form > 3) {
                    if (last) FreeLayoutNode(last);
                    return kLayoutParseSyntax;
                }
                node = BuildVariableNameLayout(form, mode == 'r', nullptr);
                break;
            }
            default:
                node = BuildObjectLabelLayout(named, nullptr, false, DescriptionDepth > 0);
                break;
        }
        if (!node) {
            if (last) FreeLayoutNode(last);
            return kLayoutParseNoMemory;
        }
        if (last) FreeLayoutNode(last);
        last = node;
    }
    *out = Append(parent, last);
    return kLayoutParseOK;
}

// result picks the second column of kFormVariableNames. On a failed parse ParseInto leaves tree
// null, so null is answered.
LayoutNode* BuildVariableNameLayout(int32_t form, bool result, LayoutNode* parent) {
    if (form < 0 || form > 3) return nullptr;
    LayoutNode* tree = nullptr;
    ParseInto(&tree, kLabelTemplates[kFormVariableNames[form][result ? 1 : 0]], parent, nullptr, nullptr);
    return tree;
}

// The row glyph a3, a blank, the variable name, a blank and glyph a3. Each ParseInto given the row
// as parent appends to it, and tail only checks each step.
LayoutNode* BuildDomainInequalityLayout(int32_t form) {
    if (form < 0 || form > 3) return nullptr;
    LayoutNode* row = nullptr;
    if (ParseInto(&row, "<H<!a3><T' '>>", nullptr, nullptr, nullptr) >= kLayoutParseNoMemory || !row) return nullptr;
    LayoutNode* tail = nullptr;
    if (!BuildVariableNameLayout(form, false, row) ||
        ParseInto(&tail, "<T' '>", row, nullptr, nullptr) >= kLayoutParseNoMemory || !tail ||
        ParseInto(&tail, "<!a3>", row, nullptr, nullptr) >= kLayoutParseNoMemory || !tail) {
        FreeLayoutNode(row);
        return nullptr;
    }
    return row;
}

// Takes ownership of node: it is freed on any failure. Outside descriptions it becomes a Parens
// node drawn to its height; inside them it gets plain "(" and ")" runs.
LayoutNode* WrapInParentheses(LayoutNode* node) {
    if (!node) return nullptr;
    if (DescriptionDepth <= 0) {
        LayoutNode* parens = CreateLayoutNode(kLayoutParens, nullptr, 0);
        if (!parens) {
            FreeLayoutNode(node);
            return nullptr;
        }
        AppendLayoutChild(parens, node);
        return parens;
    }
    LayoutNode* row = CreateLayoutNode(kLayoutRow, nullptr, 0);
    if (!row || !CreateTextRunWith("(", row)) {
        if (row) FreeLayoutNode(row);
        FreeLayoutNode(node);
        return nullptr;
    }
    AppendLayoutChild(row, node);
    // The row already holds node here, so freeing the row frees node too.
    if (!CreateTextRunWith(")", row)) {
        FreeLayoutNode(row);
        return nullptr;
    }
    return row;
}

// ---- Description layouts

namespace {

constexpr int32_t kItemLetHead = 106;
constexpr int32_t kItemHiddenMark = 112;
constexpr int32_t kItemTitleLayout = 55;
// The longest field text taken for "^"; the buffer holds one more byte for the NUL.
constexpr uint32_t kMaxCodeText = 1023;

ResultCode ParseWith(LayoutNode** out, const char* text, size_t length, LayoutNode* parent, DescriptionContext* d) {
    return ParseInto(out, text, length, parent, DescriptionPlaceholder, d);
}

}  // namespace

// The description callback. It handles step numbers, a held tree, hidden marks, the let head and
// fields, and passes any other content to ExpandObjectPlaceholder.
ResultCode DescriptionPlaceholder(LayoutNode** out, const char* content, int32_t length, LayoutNode* parent,
                                  LayoutParseContext* context) {
    *out = nullptr;
    auto* d = static_cast<DescriptionContext*>(context->user);
    SketchObject* object = d->object;
    if (length == 1 && content[0] == '#') {
        // Step 0 writes an empty slot, so templates can use "#" whether or not they are numbered.
        // For example, step 3 writes "3. ".
        if (d->step == 0) *out = Append(parent, CreateLayoutNode(kLayoutEmptySlot, nullptr, 0));
        else {
            char text[32];
            std::snprintf(text, sizeof text, "%i. ", d->step);
            *out = Append(parent, CreateTextRunWith(text, nullptr));
        }
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    if (length == 1 && content[0] == '$') {
        *out = Append(parent, d->held);
        d->held = nullptr;
        return *out ? kLayoutParseOK : kLayoutParseSyntax;
    }
    if (length >= 1 && content[0] == '&') {
        if (d->held) FreeLayoutNode(d->held);
        d->held = nullptr;
        LayoutNode* held = nullptr;
        // A bare "&" holds the object's own label ("<%0>"); otherwise the rest of the content is
        // parsed as the element to hold.
        ResultCode rc = length == 1 ? ParseWith(&held, "<%0>", 4, nullptr, d)
                                    : ParseWith(&held, content + 1, static_cast<size_t>(length - 1), nullptr, d);
        if (rc >= kLayoutParseNoMemory) return rc;
        d->held = held;
        // Labels above the from-parents level that are used in tools get quotation marks around
        // them.
        const bool quoted = object->label.level > kLabelFromParents && object->label.useInTools;
        const char* wrap = quoted ? "<H<T'\"'><SW2<%$>><T'\"'>>" : "<SW2<%$>>";
        // The wrap template's "%$" takes the held tree through the "$" case above.
        rc = ParseWith(out, wrap, std::strlen(wrap), parent, d);
        // Frees the held tree if the wrap never took it, so it cannot leak into a later "&" or
        // "$".
        if (d->held) FreeLayoutNode(d->held);
        d->held = nullptr;
        return rc;
    }
    if (length == 1 && content[0] == '*') {
        if (object->hidden == kShown) *out = Append(parent, CreateLayoutNode(kLayoutEmptySlot, nullptr, 0));
        else *out = Append(parent, CreateTextRunWith(GroupText(kGroupLayoutTemplates, kItemHiddenMark), nullptr));
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    if (length == 1 && content[0] == '=') {
        const char* head = GroupText(kGroupLayoutTemplates, kItemLetHead);
        return ParseWith(out, head, std::strlen(head), parent, d);
    }
    if (length == 2 && content[0] == '^') {
        // Numbers in descriptions write pi as "Pi".
        ObjectTextContext c{ object, 0 };
        char text[kMaxCodeText + 1];
        // The first call passes a size of 0 and answers the length; the second writes at most the
        // capped length into the buffer.
        uint32_t n = ObjectDescriptionField(content[1], &c, 0, nullptr);
        if (n > kMaxCodeText) n = kMaxCodeText;
        ObjectDescriptionField(content[1], &c, n, text);
        text[n] = 0;
        *out = Append(parent, CreateTextRunWith(text, nullptr));
        return *out ? kLayoutParseOK : kLayoutParseNoMemory;
    }
    return ExpandObjectPlaceholder(out, content, length, parent, d);
}

namespace {

LayoutNode* ExpandTemplateAtDepth(int32_t step, SketchObject* object, const char* templ, int32_t depth) {
    // The context starts with nothing held and with the given step.
    DescriptionContext d{ object, 0, step, nullptr };
    const int32_t saved = DescriptionDepth;
    // Saved and restored around the parse, so a nested expansion cannot change the depth its
    // caller sees.
    DescriptionDepth = depth;
    LayoutNode* tree = nullptr;
    const ResultCode rc = ParseWith(&tree, templ, std::strlen(templ), nullptr, &d);
    DescriptionDepth = saved;
    // A tree held by "&" but never taken is freed here.
    if (d.held) FreeLayoutNode(d.held);
    if (rc >= kLayoutParseNoMemory) return nullptr;
    return tree;
}

}  // namespace

LayoutNode* ExpandDescriptionTemplate(int32_t step, SketchObject* object, const char* templ) {
    // Depth 1: parentheses come out as text and labels are built as inside a description.
    return ExpandTemplateAtDepth(step, object, templ, 1);
}

LayoutNode* ExpandObjectTemplate(SketchObject* object, const char* templ) {
    // Depth 0, with no step number.
    return ExpandTemplateAtDepth(0, object, templ, 0);
}

LayoutNode* BuildObjectTitleLayout(SketchObject* object) {
    // Calculations are titled by their own label alone.
    const char* templ = KindIsA(object->objectKind, kKindCalculation) ? "<%0>" : GroupText(kGroupCalculator, kItemTitleLayout);
    return ExpandDescriptionTemplate(0, object, templ);
}

LayoutNode* BuildObjectDescriptionLayout(int32_t step, SketchObject* object) {
    return ExpandDescriptionTemplate(step, object, GroupText(kGroupLayoutTemplates, DescriptionTemplateIndex(object, 1)));
}
