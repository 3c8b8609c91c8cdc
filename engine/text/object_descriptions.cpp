// Object descriptions: one sentence per object from the template of its construction
// type, whose caret codes the object text provider answers (names of the object and its
// parents, values kept in the construction data, counts, and why it does not exist).
#include "engine/text/object_descriptions.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/iterations.h"
#include "engine/core/object_tables.h"
#include "engine/core/ptr_list.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/sketch.h"
#include "engine/text/caret_codes.h"
#include "engine/text/number_text.h"
#include "engine/text/object_labels.h"
#include "engine/text/object_text.h"
#include "engine/text/string_groups.h"

namespace {

// Room of every field buffer here; Append never writes past it, so longer fields are cut.
constexpr uint32_t kFieldRoom = 256;
// After this many labels, a list field ends with "...".
constexpr int32_t kListedLabels = 6;
constexpr int32_t kItemListSeparator = 19;  // ", " of group 3
constexpr int32_t kItemDistanceUnits = 8;   // group 7: " pixels", " cm", " in."
constexpr int32_t kItemAngleUnits = 11;     // group 7: " radians", degrees
constexpr int32_t kItemRadians = 11;
constexpr int32_t kItemFormVariables = 34;  // group 14: "x", "y", "theta", "r"
// These items replace the construction type's own reason when exactly one parent, or more than
// one, does not exist.
constexpr int32_t kReasonOneParent = 2;
constexpr int32_t kReasonSomeParents = 3;
constexpr int32_t kItemTableSentence = 104;     // "^A tabulates ^X measurements."
constexpr int32_t kItemTableSentenceOne = 106;  // its singular

// The count is zeroed first, so an object whose parent list gives nothing reads as having no
// parents.
SketchObject* const* ParentsOf(const SketchObject* o, int32_t* count) {
    *count = 0;
    return reinterpret_cast<SketchObject* const*>(PtrListItems(o->parents, count));
}

// The parents that differ from their cyclic predecessor: the vertices of a closed list
// such as A, B, C, A. A list of one object, or of one object repeated, has one.
int32_t DistinctParentCount(SketchObject* const* parents, int32_t count) {
    // Each parent is compared with the one before it, wrapping round: for A, B, C, A the first A
    // matches the last and is skipped, giving 3; for A, A every comparison matches, distinct is 0
    // and the answer is forced to 1. An empty list gives 0.
    int32_t distinct = 0;
    for (int32_t i = 0; i < count; ++i)
        if (parents[i] != parents[(i + count - 1) % count]) ++distinct;
    return count > 0 && distinct == 0 ? 1 : distinct;
}

// Copies the first n characters of `text` (the field's full text) and answers its length.
uint32_t Answer(const char* text, uint32_t length, uint32_t n, char* destination) {
    // Returns the full length even when fewer bytes are copied, and writes no terminator, so a
    // caller passing an n of 0 and no destination learns the length alone.
    if (destination) std::memcpy(destination, text, n < length ? n : length);
    return length;
}
uint32_t Answer(const char* text, uint32_t n, char* destination) {
    return Answer(text, static_cast<uint32_t>(std::strlen(text)), n, destination);
}

void Append(char* buffer, const char* text) { AppendToFixedBuffer(buffer, kFieldRoom, text, 0); }

// The construction data as bytes; false when it holds fewer than `bytes`.
bool ConstructionBytes(const SketchObject* o, uint32_t bytes, const uint8_t** data) {
    // The list size counts pointer-sized words, so the data holds words times sizeof(void*) bytes;
    // an empty list always fails.
    int32_t words = 0;
    PtrListSize(o->constructionData, &words);
    if (words <= 0 || static_cast<uint32_t>(words) * sizeof(void*) < bytes) return false;
    *data = reinterpret_cast<const uint8_t*>(PtrListData(o->constructionData));
    return true;
}

double RealAt(const uint8_t* data, uint32_t at) {
    double v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}
int32_t IntAt(const uint8_t* data, uint32_t at) {
    int32_t v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

// "^0".."^9": a value of the construction data and its unit text.
void DigitField(const SketchObject* o, char code, bool piGlyph, char* out) {
    // One row per digit: where the value lies in the construction data, which unit text follows
    // it, where the unit index lies, and a factor the value is multiplied by before formatting.
    struct Row {
        uint32_t valueAt;
        int32_t unitKind;  // 0 none, 1 distance unit word, 2 angle unit word, 3 radians
        uint32_t unitAt;
        double factor;
    };
    static const Row rows[10] = {
        { 12, 0, 0, 1 }, { 8, 1, 16, 1 }, { 40, 1, 48, 1 }, { 32, 1, 16, 1 }, { 16, 2, 24, 1 },
        { 8, 3, 0, 1 },  { 0, 0, 0, 1 },  { 8, 0, 0, 1 },   { 0, 0, 0, 100 }, { 4, 0, 0, 1 },
    };
    // The caller passes only '0'..'9', so the index stays inside the table.
    const Row& r = rows[code - '0'];
    // A unit index is a 4-byte int and a value an 8-byte double; whichever ends later decides the
    // bytes required. For '1', the value at 8 ends at 16 and the unit at 16 ends at 20, so 20
    // bytes are needed.
    const uint32_t needed = r.unitKind == 1 || r.unitKind == 2 ? r.unitAt + 4 : r.valueAt + 8;
    const uint8_t* data = nullptr;
    out[0] = 0;
    // Too little data leaves the field empty.
    if (!ConstructionBytes(o, needed > r.valueAt + 8 ? needed : r.valueAt + 8, &data)) return;
    FormatNumberText(out, kFieldRoom, RealAt(data, r.valueAt) * r.factor, piGlyph);
    int32_t item = -1;
    // The unit item is the base item plus the stored index; kind 3 always appends the radians
    // item.
    if (r.unitKind == 1) item = kItemDistanceUnits + IntAt(data, r.unitAt);
    else if (r.unitKind == 2) item = kItemAngleUnits + IntAt(data, r.unitAt);
    else if (r.unitKind == 3) item = kItemRadians;
    if (item >= 0) {
        char unit[kFieldRoom];
        GetGroupString(kGroupUnits, item, unit, sizeof unit);
        Append(out, unit);
    }
}

// The noun of the common kind of the listed objects.
void CommonNoun(SketchObject* const* items, int32_t first, int32_t step, int32_t count, bool plural, char* out) {
    // The kind starts at 0 and is folded with each listed object's effective kind, at first, first
    // + step, and so on.
    int32_t kind = 0;
    for (int32_t i = 0, at = first; i < count; ++i, at += step) kind = CommonKind(kind, EffectiveKind(items[at]));
    GetKindNounString(kind, plural ? kNounPlural : kNounSingular, out, kFieldRoom);
}

// Non-iterations answer no seeds, one map and depth 0, so list and count fields still read
// sensibly.
int32_t IterationSeedCount(const SketchObject* o) {
    return o->objectClass == kClassIteration ? IterationDataOf(o)->parameters.seedCount : 0;
}
int32_t IterationMapCount(const SketchObject* o) {
    return o->objectClass == kClassIteration ? IterationDataOf(o)->parameters.mapCount : 1;
}
int32_t IterationDepth(const SketchObject* o) {
    return o->objectClass == kClassIteration ? IterationDataOf(o)->parameters.depth : 0;
}

// "^I", "^i", "^W", "^w": the noun of the listed parents, then their labels.
void ListField(SketchObject* o, char code, char* out) {
    int32_t count = 0;
    SketchObject* const* parents = ParentsOf(o, &count);
    // s is the first listed parent, t the step between listed parents and n how many. 'I' lists an
    // iteration's seeds from the start, 'i' the parents after them (one more for the depth rule),
    // 'W' every other parent from the first, and 'w' every other from the second.
    int32_t s = 0, t = 1, n = 0;
    switch (code) {
        case 'I': n = IterationSeedCount(o); break;
        case 'i':
            s = IterationSeedCount(o) + (o->constructionType == kTypeIterationRuleDepth ? 1 : 0);
            break;
        case 'W': t = 2; break;
        default: s = 1; t = 2; break;
    }
    out[0] = 0;
    if (count - s <= 0) return;
    // most is how many parents lie at s, s + t, ... within count: five parents with s 1 and t 2
    // give 2, indices 1 and 3.
    const int32_t most = (count - s - 1) / t + 1;
    // A count of 0, as for non-iterations under 'I', or one beyond the list, lists all reachable
    // parents.
    if (n == 0 || n > most) n = most;
    CommonNoun(parents, s, t, n, n > 1, out);
    char separator[16];
    GetGroupString(kGroupMiscellany, kItemListSeparator, separator, sizeof separator);
    for (int32_t i = 0; i < n; ++i) {
        // A seventh label is replaced by "..." and the list stops.
        if (i == kListedLabels) {
            Append(out, "...");
            break;
        }
        Append(out, i == 0 ? " " : separator);
        char label[kLabelBufferSize];
        // The first label follows a space, later ones the list separator.
        GetObjectLabel(parents[s + i * t], kLabelNumbered, label, nullptr);
        Append(out, label);
    }
}

// "^#": why the object does not exist, expanded through the provider again.
void ReasonField(SketchObject* o, bool piGlyph, char* out) {
    out[0] = 0;
    // The reason is given only while no objects are numbered, and only for an object that does not
    // exist; an unknown construction type also gives the empty text.
    if (NumberedObjectCount() != 0 || o->exists == 1) return;
    if (o->constructionType < 0 || o->constructionType >= kConstructionTypeCount) return;
    int32_t item = ConstructionTypeTable[o->constructionType].nonexistenceReason;
    int32_t count = 0, missing = 0;
    SketchObject* const* parents = ParentsOf(o, &count);
    SketchObject* absent = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (parents[i]->exists != 1) {
            ++missing;
            absent = parents[i];
        }
    }
    if (missing == 1) item = kReasonOneParent;
    else if (missing > 1) item = kReasonSomeParents;
    const char* reason = GroupText(kGroupNonexistence, item);
    // With exactly one missing parent, the reason's codes are answered about that parent, else
    // about the object itself.
    ObjectTextContext named{ missing == 1 ? absent : o, piGlyph ? 1 : 0 };
    // The reason text is expanded through this same provider, with room left for a terminator.
    const uint32_t n = ExpandCaretCodes(reason, static_cast<uint32_t>(std::strlen(reason)), 0, kFieldRoom - 1, out,
                                        ObjectDescriptionField, &named);
    out[n] = 0;
}

}  // namespace

// Answers one caret code for the object in the context: copies at most n bytes into destination
// and returns the field's full length. A null context or object, or a code with no meaning here,
// answers 0, the empty text.
uint32_t ObjectDescriptionField(char code, void* context, uint32_t n, char* destination) {
    auto* c = static_cast<ObjectTextContext*>(context);
    SketchObject* o = c ? c->object : nullptr;
    if (!o) return 0;
    const bool piGlyph = c->piGlyph != 0;
    int32_t count = 0;
    SketchObject* const* parents = ParentsOf(o, &count);
    char text[kFieldRoom] = {0};
    switch (code) {
        case 'A': {
            // Measured first without a buffer, then formatted into a buffer twice the field room;
            // the full length is what the caller gets back.
            const uint32_t full = FormatNounAndLabel(o, kLabelNumbered, nullptr, 0, false);
            char name[kFieldRoom * 2];
            FormatNounAndLabel(o, kLabelNumbered, name, sizeof name, true);
            return Answer(name, full, n, destination);
        }
        case 'a':
            return Answer(GetObjectLabel(o, kLabelNumbered, text, nullptr), n, destination);
        case '#':
            ReasonField(o, piGlyph, text);
            return Answer(text, n, destination);
        case ':':
            std::snprintf(text, sizeof text, "%i", IterationMapCount(o));
            return Answer(text, n, destination);
        case ';':
            std::snprintf(text, sizeof text, "%i", IterationDepth(o));
            return Answer(text, n, destination);
        case 'I':
        case 'i':
        case 'W':
        case 'w':
            ListField(o, code, text);
            return Answer(text, n, destination);
        case 'X':
            std::snprintf(text, sizeof text, "%i", DistinctParentCount(parents, count));
            return Answer(text, n, destination);
        case 'x':
            std::snprintf(text, sizeof text, "%i", count);
            return Answer(text, n, destination);
        case 'Y':
            if (count > 0) CommonNoun(parents, 0, 1, count, count != 1, text);
            return Answer(text, n, destination);
        case 'Z': {
            // Taken from the heap at four times the field room.
            char* expression = static_cast<char*>(AllocMemory(kFieldRoom * 4, 0));
            if (!expression) return 0;  // the code then gives the empty text
            expression[0] = 0;
            ExpressionToText(o, kFieldRoom * 4, expression, true);
            const uint32_t full = Answer(expression, n, destination);
            FreeMemory(expression);
            return full;
        }
        case 'z':
            // The item is offset by the object's expression form from the first form-variable
            // item.
            GetGroupString(kGroupCalculator, kItemFormVariables + ExpressionFormOf(o), text, sizeof text);
            return Answer(text, n, destination);
        default:
            break;
    }
    if (code >= '0' && code <= '9') {
        DigitField(o, code, piGlyph, text);
        return Answer(text, n, destination);
    }
    // Parents: lower-case letters give the label alone, others from 'B' on the noun too.
    int32_t index = -1;
    bool noun = true;
    // 'b' to 'y' give parents 0 to 23 by label alone. Any other code from 'B' upward not handled
    // above gives the parent at code - 'B' with its noun, so "^B" names parent 0 and "^C" parent
    // 1.
    if (code >= 'b' && code <= 'y') {
        index = code - 'b';
        noun = false;
    } else if (static_cast<unsigned char>(code) >= 'B') {
        index = static_cast<unsigned char>(code) - 'B';
    }
    // A letter past the end of the parent list answers 0.
    if (index < 0 || index >= count) return 0;
    if (!noun) return Answer(GetObjectLabel(parents[index], kLabelNumbered, text, nullptr), n, destination);
    // The noun and label come from the 'A' field of a context for that parent, keeping the pi
    // glyph choice.
    ObjectTextContext parent{ parents[index], c->piGlyph };
    return ObjectDescriptionField('A', &parent, n, destination);
}

// Maps the construction type's description template to a group item, refined by parent count,
// class, class data and variant; an unknown construction type gives item 0. For template 107 the
// item is 53 with three parents and 52 with any other count.
int32_t DescriptionTemplateIndex(const SketchObject* object, int32_t variant) {
    if (object->constructionType < 0 || object->constructionType >= kConstructionTypeCount) return 0;
    const int32_t d = ConstructionTypeTable[object->constructionType].descriptionTemplate;
    int32_t n = 0;
    SketchObject* const* parents = ParentsOf(object, &n);
    const int32_t* words = ClassData<int32_t>(object);
    switch (d) {
        case 107:
            return 52 + (n == 3 ? 1 : 0);
        case 108:
            if (n == 4) return 49;
            if (n == 3) return 48;
            return n > 0 && parents[0]->objectClass == kClassArc ? 92 : 94;
        case 109:
            return n == 4 ? 47 : n == 3 ? 46 : 93;
        case 110: {
            // The class data's first word counts only for action buttons; every other class uses
            // kind 0.
            const int32_t kind = object->objectClass == kClassActionButton ? words[0] : 0;
            if (variant == 1 && kind == 3 && n > 2) return 82;
            // Kinds 0 and 1 with bit value 4 set in the third data word take their own item;
            // otherwise the item is 74 plus the kind.
            if ((kind == 0 || kind == 1) && (words[2] & 4)) return 83;
            return 74 + kind;
        }
        case 111:
            switch (object->objectClass) {
                case kClassCaption: return 99;
                case kClassActionButton: return words[0] == 5 ? 79 : words[0] == 6 ? 80 : 0;
                case kClassCalculation: return KindIsA(object->objectKind, kKindFunction) ? 100 : 101;
                case kClassPicture: return 98;
                default: return 0;
            }
        case 112:
            // Variant 1 of template 112 takes a different item only for display mode 0.
            return variant == 1 && ValueDisplayModeOf(object) == 0 ? 113 : 54;
        case 113:
            return variant == 1 && object->label.level < kLabelSequence ? 114 : 69;
        case 114: {
            const int32_t depth = object->constructionType == kTypeIterationRuleDepth ? 1 : 0;
            return (IterationMapCount(object) == 1 ? 14 : 16) + depth;
        }
        case 115: {
            if (n == 2) return 84;
            const uint8_t* data = nullptr;
            // Only the high four bits of the first data byte are tested; missing data counts as
            // not rgb.
            const bool rgb = ConstructionBytes(object, 1, &data) && (data[0] >> 4) == 3;
            return rgb ? 85 : 86;
        }
        case kItemTableSentence:
            // One measurement is counted in the singular.
            return variant == 0 && DistinctParentCount(parents, n) == 1 ? kItemTableSentenceOne : d;
        default:
            return d;
    }
}

uint32_t DescribeObjectInto(SketchObject* object, char* buffer, uint32_t size, bool piGlyph) {
    // A zero size writes nothing; otherwise the expansion keeps one byte for the terminator, which
    // is placed at n or at the last byte, whichever comes first.
    if (size == 0) return 0;
    const char* templ = GroupText(kGroupDescriptions, DescriptionTemplateIndex(object, 0));
    ObjectTextContext context{ object, piGlyph ? 1 : 0 };
    const uint32_t n = ExpandCaretCodes(templ, static_cast<uint32_t>(std::strlen(templ)), 0, size - 1, buffer,
                                        ObjectDescriptionField, &context);
    buffer[n < size ? n : size - 1] = 0;
    return n;
}

// Two expansions: the first, with no buffer and room 0, only measures; the second fills a heap
// block sized from that measure plus spare bytes. The caller owns the returned text, and null
// means no memory.
char* BuildObjectDescription(SketchObject* object, bool piGlyph, int32_t group, int32_t item) {
    const char* templ = GroupText(group, item);
    const uint32_t length = static_cast<uint32_t>(std::strlen(templ));
    ObjectTextContext context{ object, piGlyph ? 1 : 0 };
    const uint32_t full = ExpandCaretCodes(templ, length, 0, 0, nullptr, ObjectDescriptionField, &context);
    char* text = static_cast<char*>(AllocMemory(full + 11, 0));
    if (!text) return nullptr;
    const uint32_t n = ExpandCaretCodes(templ, length, 0, full + 10, text, ObjectDescriptionField, &context);
    text[n] = 0;
    return text;
}

char* DescribeObject(SketchObject* object, bool piGlyph) {
    // The description template is always chosen with variant 0.
    return BuildObjectDescription(object, piGlyph, kGroupDescriptions, DescriptionTemplateIndex(object, 0));
}
