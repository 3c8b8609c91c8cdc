/*
 * Decides the text, look, command and enabled state of menu rows by running small byte-coded rule
 * programs against the current selection census. A program is a run of rules, each a length byte
 * followed by opcodes. Tests on census counts, census flags, crossings and numbered predicates
 * must all pass before a rule's result opcode fills the outputs and ends the run. The predicates
 * read the selection list newest first, and some cache their work in the census, so they assume
 * the census matches the present selection. The three EvalMenuRule functions differ only in where
 * the item, the row and the program come from.
 */
#include "engine/interact/menu_rules.h"

#include <cmath>

#include "engine/calc/value_objects.h"
#include "engine/core/circles.h"
#include "engine/core/geometry.h"
#include "engine/core/marks.h"
#include "engine/core/object_tables.h"
#include "engine/core/points.h"
#include "engine/core/services/bars.h"
#include "engine/core/services/command_states.h"
#include "engine/core/services/later_release.h"
#include "engine/interact/command_state.h"
#include "engine/interact/command_table.h"
#include "engine/interact/menu_state_queries.h"
#include "engine/interact/menu_texts.h"
#include "engine/interact/motion.h"
#include "engine/interact/neighbour_services.h"
#include "engine/interact/selection_census.h"
#include "engine/text/layout_edit_session.h"

namespace {

// Rows 81, 82 and 83 are the line-style rows; LineStyleResult indexes the census's three
// line-style slots by a row's distance from this one.
constexpr uint32_t kFirstLineStyleRow = 81;

SelectionCensus& Census() { return SelectionCensusForRules(); }

// The head of the selection list is the most recently selected object, and following nextSelected
// walks back to older ones. With no sketch this gives null, so every walk below is empty.
const SketchObject* NewestSelected() {
    const Sketch* s = CurrentSketch();
    return s ? s->selectionHead : nullptr;
}

// ---- Predicates --------------------------------------------------------------------

// True at once: the locus search that starts here disables the item later when the
// selection defines no locus.
int32_t PredLocusReady(uint32_t item) {
    ScheduleLocusCandidateSearch(int32_t(item), 1);
    return 1;
}

// Works out predicates 1 and 3 once per census: the three most recently selected
// points, and whether the middle one lies between the other two.
void EnsureCollinearity() {
    SelectionCensus& c = Census();
    // The valid flag makes the three-point work run once until the census is rebuilt; both results
    // are reset first, so every early return leaves them 0.
    if (c.collinearValid) return;
    c.collinearValid = 1;
    c.collinearResult = 0;
    c.collinearOrdered = 0;
    const SketchObject* pts[3] = {};
    int n = 0;
    // pts[0] becomes the newest point, pts[1] the middle one and pts[2] the earliest; objects that
    // are not points are stepped over.
    for (const SketchObject* o = NewestSelected(); o && n < 3; o = o->nextSelected)
        if (o->objectClass == kClassPoint) pts[n++] = o;
    // Fewer than three points is neither collinear nor ordered.
    if (n < 3) return;
    // The parameter stays 0 when the latest and the middle point coincide: the cross
    // product is then 0, and no direction exists along which the earliest comes first.
    double parameter = 0;
    // side starts non-zero, so if PointLineRelation leaves it unwritten the points count as not
    // collinear.
    int32_t side = 1;
    PointLineRelation(PointPosition(pts[0]), PointPosition(pts[1]), PointPosition(pts[2]), nullptr,
                      &parameter, nullptr, nullptr, &side);
    // Collinear needs side 0 alone; ordered also needs a negative parameter, so an ordered answer
    // implies a collinear one.
    c.collinearResult = side == 0;
    c.collinearOrdered = side == 0 && parameter < 0.0;
}

int32_t PredCollinear(uint32_t) {
    EnsureCollinearity();
    return Census().collinearResult;
}

// With a circle among the selection, every selected point must lie on the newest selected circle;
// without one, the two earliest points fix a circle for the rest. A circle with no points, or
// fewer than two points, answers 1.
int32_t PredPointsOnCircle(uint32_t) {
    const SketchObject* circle = nullptr;
    for (const SketchObject* o = NewestSelected(); o; o = o->nextSelected)
        if (o->objectClass == kClassCircle) { circle = o; break; }
    if (circle) {
        const CircleData* cd = ClassData<CircleData>(circle);
        const double r = cd->radius;
        for (const SketchObject* o = NewestSelected(); o; o = o->nextSelected) {
            if (o->objectClass != kClassPoint) continue;
            const RealPoint p = PointPosition(o);
            const double dx = p.x - cd->centre.x, dy = p.y - cd->centre.y;
            const double d2 = dx * dx + dy * dy;
            // The tolerance grows with the radius: for r = 10 the squared distance must be within
            // 0.008 of 100. Because the test is negated, a NaN distance also answers 0.
            if (!(std::abs(d2 - r * r) < 0.0008 * r)) return 0;
        }
        return 1;
    }
    // No circle: the earliest selected point is the centre and the second earliest
    // is on the circle; the walk runs newest first, so they are the last two seen.
    const SketchObject* earliest = nullptr;
    const SketchObject* second = nullptr;
    for (const SketchObject* o = NewestSelected(); o; o = o->nextSelected) {
        if (o->objectClass != kClassPoint) continue;
        // Each point pushes the previous one into second, so after the walk earliest holds the
        // oldest point and second the one selected after it.
        second = earliest;
        earliest = o;
    }
    if (!second) return 1;
    const RealPoint centre = PointPosition(earliest), onCircle = PointPosition(second);
    const double rx = onCircle.x - centre.x, ry = onCircle.y - centre.y;
    const double r2 = rx * rx + ry * ry;
    for (const SketchObject* o = NewestSelected(); o; o = o->nextSelected) {
        if (o->objectClass != kClassPoint || o == earliest || o == second) continue;
        const RealPoint p = PointPosition(o);
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        const double e = dx * dx + dy * dy - r2;
        // 6.4e-7 is 0.0008 squared, so this asks |e| < 0.0008·r, the same tolerance as the circle
        // case above.
        if (!(e * e < 6.4e-7 * r2)) return 0;
    }
    return 1;
}

int32_t PredCollinearOrdered(uint32_t) {
    EnsureCollinearity();
    return Census().collinearResult && Census().collinearOrdered;
}

// Takes the two newest straight objects or axes whose line form GetLineForm can give; other
// objects are skipped, and fewer than two such lines answers 0.
int32_t PredObjectsIntersect(uint32_t) {
    LineForm forms[2]{};
    int32_t kinds[2] = {};
    int n = 0;
    for (const SketchObject* o = NewestSelected(); o && n < 2; o = o->nextSelected) {
        int32_t flat = 0;
        if ((o->objectClass == kClassStraight || o->objectClass == kClassAxis) &&
            GetLineForm(o, &forms[n], &kinds[n], &flat))
            ++n;
    }
    RealPoint p{};
    return n == 2 && IntersectLines(forms[0], kinds[0], forms[1], kinds[1], &p);
}

// No marked system counts as rectangular; only a polar grid answers 0.
int32_t PredRectangularSystem(uint32_t) {
    const SketchObject* m = MarkedCoordinateSystem();
    return !m || CoordSystemOf(m)->gridForm != kGridPolar;
}

// Only the newest selected object is looked at.
int32_t PredPlottedByCoordinates(uint32_t) {
    const SketchObject* o = NewestSelected();
    return o && (o->constructionType == kTypePlottedXY || o->constructionType == kTypePlottedPolar);
}

// An empty selection counts as even.
int32_t PredEvenSelection(uint32_t) { return Census().selectedCount % 2 == 0; }

// Item states of the Motion Controller bar: 0 enabled, 1 enabled and checked,
// 2 disabled; item 6 (the target button) 0 selection, 1 all motions, 2 none.
int32_t gMotionBarStored[8] = {2, 2, 2, 2, 2, 2, 2, 2};
// The last speed range written into item 5's text. Starting with high below low makes the first
// range reported differ unless it is exactly 0 to -1, so its text gets formatted on first use.
double gShownRangeLow = 0, gShownRangeHigh = -1;

// Works out all eight Motion Controller items and sends only the changed ones to the bar. Without
// a sketch everything stays disabled (2). The answer is always 1, so a rule that tests this
// predicate passes on it.
int32_t PredGraphTemplates(uint32_t) {
    const SelectionCensus& c = Census();
    int32_t s[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    if (!c.noSketch) {
        const bool nothingSelected = c.selectedCount == 0;
        bool skipSpeed = false;
        if (c.flags[kFlagAnimating]) {
            // While animating, moving objects or an empty selection enable items 1, 5 and 6, the
            // target button showing all motions when nothing is selected; item 0 is disabled when
            // the all-moving-fast flag is set.
            if (c.flags[kFlagSomeMoving] || nothingSelected) {
                s[5] = 0;
                s[6] = nothingSelected ? 1 : 0;
                s[1] = 0;
                s[0] = c.flags[kFlagAllMovingFast] ? 2 : 0;
            } else if (c.flags[kFlagGeometricOrParameter]) {
                s[0] = s[6] = 0;
            }
            // A paused animation checks item 2 and disables item 5, so the speed range lookup
            // below is skipped.
            if (c.flags[kFlagPaused]) {
                s[2] = 1;
                s[5] = 2;
                skipSpeed = true;
            } else {
                s[2] = 0;
            }
        } else if (c.flags[kFlagGeometricOrParameter]) {
            s[0] = s[6] = 0;
        }
        // Items 3 and 4 copy item 5 below, so a failed range lookup disables all three. When the
        // range changes, item 5 is refreshed even if its state stays 0, so the new text shows; its
        // stored state is set first so the loop below does not send it again.
        if (!skipSpeed && s[5] == 0) {
            double low = 0, high = 0;
            bool reversible = false;
            if (!MotionSpeedRange(!nothingSelected, &low, &high, &reversible)) {
                s[5] = 2;
            } else {
                if (low != gShownRangeLow || high != gShownRangeHigh) {
                    gShownRangeLow = low;
                    gShownRangeHigh = high;
                    FormatSpeedRangeText(low, high);
                    gMotionBarStored[5] = 0;
                    RefreshMotionControllerItem(5, 0);
                }
                // Item 7 is enabled only when the range can be reversed.
                s[7] = reversible ? 0 : 2;
            }
        }
        // A target button in state 0 is re-sent on every pass; setting the stored state first
        // keeps the loop below from sending it twice.
        if (s[6] == 0) {
            gMotionBarStored[6] = 0;
            RefreshMotionControllerItem(6, 0);
        }
        s[3] = s[4] = s[5];
    }
    for (int32_t i = 0; i < 8; ++i) {
        if (s[i] != gMotionBarStored[i]) {
            gMotionBarStored[i] = s[i];
            RefreshMotionControllerItem(i, s[i]);
        }
    }
    return 1;
}

int32_t PredEditingCaption(uint32_t) {
    const Sketch* f = GetFrontSketch();
    return f && f->editSession != nullptr;
}

int32_t PredTextSelected(uint32_t) {
    const Sketch* f = GetFrontSketch();
    return f && f->editSession != nullptr && f->editSession->selStart < f->editSession->selEnd;
}

int32_t PredSystemMarked(uint32_t) {
    return MarkedCoordinateSystem() != nullptr;
}

int32_t PredCanMarkSystem(uint32_t) {
    const SketchObject* o = NewestSelected();
    return o && OwningCoordSystem(o) != nullptr;
}

int32_t PredTerminalPoints(uint32_t) {
    for (const SketchObject* o = NewestSelected(); o; o = o->nextSelected)
        if (!IsSingleMapPointImage(o)) return 0;
    return 1;
}

// The newest selected object must be a calculation, and every older selected object must be free
// or on a path and be a point or a calculation of calculation form; a calculation alone passes.
int32_t PredIterateToDepth(uint32_t) {
    const SketchObject* newest = NewestSelected();
    if (!newest || !KindIsA(newest->objectKind, kKindCalculation)) return 0;
    for (const SketchObject* o = newest->nextSelected; o; o = o->nextSelected) {
        const bool free = o->constructionType == kTypeFree || o->constructionType == kTypePointOnPath;
        const CalculationData* calc = CalculationDataOf(o);
        const bool pointOrParameter =
            o->objectClass == kClassPoint || (calc && calc->form == kFormCalculation);
        if (!free || !pointOrParameter) return 0;
    }
    return 1;
}

// Answers for the newest selected table only; with no table in the selection, 0.
int32_t PredTableRemovable(uint32_t) {
    for (const SketchObject* o = NewestSelected(); o; o = o->nextSelected)
        if (o->objectClass == kClassTable) return TableCanRemoveEntry(o);
    return 0;
}

// ---- Interpreter ---------------------------------------------------------------

bool CountsPass(const uint8_t* op, const SelectionCensus& c) {
    // op[0] holds the number of (kind, value) pairs that follow. A value below 0x80 asks for
    // exactly that count; from 0x80 up it asks for at least value − 0x80, so 0x82 means two or
    // more. An unknown kind fails the test.
    const uint8_t n = op[0];
    for (uint8_t i = 0; i < n; ++i) {
        const uint8_t kind = op[1 + 2 * i], v = op[2 + 2 * i];
        if (kind >= kCensusKindCount) return false;
        if (v < 0x80 ? c.counts[kind] != v : c.counts[kind] < v - 0x80) return false;
    }
    return true;
}

// For a row whose entry has RowContextFromArgument, bits 14–15 of the operand move to bits 30–31
// of the argument: 0xC005 gives 0xC0000005. A row without an entry, or without the flag, gets the
// operand unchanged.
uint16_t MoveContextBits(uint32_t row, uint16_t arg, int32_t* argument) {
    const CommandRow* entry = CommandRowAt(row);
    if (entry && (entry->flags & RowContextFromArgument)) {
        const uint32_t a = (arg & 0x3fffu) | (uint32_t(arg & 0xc000u) << 16);
        *argument = int32_t(a);
    } else {
        *argument = arg;
    }
    return arg;
}

bool LineStyleResult(uint32_t row, uint8_t s, uint16_t* text, uint16_t* variant,
                     uint16_t* executor, int32_t* argument) {
    const SelectionCensus& c = Census();
    // style is 0, 1 or 2, since EvalRules only comes here for the three line-style rows.
    const uint32_t style = row - kFirstLineStyleRow;
    // The number of line styles found in the selection: with two styles present this is 2, and
    // each present style's row then shows mixed.
    const int32_t present = c.lineStylePresent[0] + c.lineStylePresent[1] + c.lineStylePresent[2];
    *text = uint16_t(row + 57);
    // The first row's text changes only when some style is present and the census reports only
    // grids.
    if (row == kFirstLineStyleRow && present > 0 && c.gridsOnly) *text = menu_text::kTextDotted;
    if (!c.lineStylePresent[style]) *variant = kVariantPlain;
    else *variant = present == 1 ? kVariantChecked : kVariantMixed;
    *executor = 38;
    *argument = int32_t(style + (s ? 0x80 : 0));
    // The argument is the style, plus 0x80 when the opcode's operand is non-zero; the row is
    // enabled only with a sketch and at least one style present.
    return present > 0 && !c.noSketch;
}

}  // namespace

// Indexed by the predicate number in kRulePredicate and kRuleNotPredicate operands; numbers past
// the table go to the later handler in MenuRulePredicateAnswer.
const MenuRulePredicate MenuRulePredicates[kMenuRulePredicateCount] = {
    PredLocusReady,           //  0
    PredCollinear,            //  1
    PredPointsOnCircle,       //  2
    PredCollinearOrdered,     //  3
    PredObjectsIntersect,     //  4
    PredRectangularSystem,    //  5
    PredPlottedByCoordinates, //  6
    PredEvenSelection,        //  7
    PredGraphTemplates,       //  8
    PredEditingCaption,       //  9
    PredTextSelected,         // 10
    PredSystemMarked,         // 11
    PredCanMarkSystem,        // 12
    PredTerminalPoints,       // 13
    PredIterateToDepth,       // 14
    PredTableRemovable,       // 15
};

// Answers 1 for true and 0 for false, or -1 when no predicate answers, which fails both
// kRulePredicate and kRuleNotPredicate.
int32_t MenuRulePredicateAnswer(uint32_t predicate, uint32_t item) {
    if (predicate < kMenuRulePredicateCount) return MenuRulePredicates[predicate](item);
    if (auto later = LaterForms().engine.menuPredicate) return later(predicate, item);
    return -1;
}

namespace {
// Runs one program starting at offset stateWord. Rules are tried in order; within a rule the tests
// run left to right, and the first failure moves on to the next rule. A rule whose tests all pass
// but which has no result opcode also falls through. Running off the block answers false with all
// outputs zero.
bool EvalRules(const uint8_t* rules, size_t size, uint32_t item, uint32_t row,
               uint16_t stateWord, uint16_t* text, uint16_t* variant, uint16_t* executor,
               int32_t* argument) {
    const SelectionCensus& c = Census();
    // Without a sketch, only rules that begin with a result or line-style opcode are looked at, so
    // a row can still get its text; the motion controller row is exempt, because its result can be
    // enabled without a sketch.
    const bool skipTests = c.noSketch && row != kShowMotionControllerRow;
    *text = 0;
    *variant = 0;
    *executor = 0;
    *argument = 0;
    // The row's state word serves as the byte offset of its program in the block.
    size_t pc = stateWord;
    while (pc < size) {
        const uint8_t length = rules[pc];
        // The length byte counts itself, so a rule of length 8 holds seven opcode bytes.
        const size_t end = pc + length;
        // A rule of length 0 or one that runs past the block ends the program: no
        // program of the block does that, so the row shows disabled.
        if (length < 2 || end > size) return false;
        size_t ip = pc + 1;
        if (skipTests && rules[ip] != kRuleResult && rules[ip] != kRuleLineStyle) {
            pc = end;
            continue;
        }
        bool pass = true;
        while (pass && ip < end) {
            const uint8_t op = rules[ip++];
            const uint8_t* o = rules + ip;
            const size_t left = end - ip;
            switch (op) {
            case kRuleResult: {
                // Result operands are six bytes: text, variant, enabled flag, executor and a
                // big-endian 16-bit argument that MoveContextBits may widen.
                if (left < 6) return false;
                *text = o[0];
                *variant = o[1];
                *executor = o[3];
                MoveContextBits(row, uint16_t(o[4] << 8 | o[5]), argument);
                const bool enabled = o[2] != 0;
                return row == kShowMotionControllerRow ? enabled : enabled && !c.noSketch;
            }
            case kRuleLineStyle:
                // Only kFirstLineStyleRow and the two rows after it may use the line-style opcode;
                // anywhere else it ends the program disabled.
                if (left < 1 || row < kFirstLineStyleRow || row > kFirstLineStyleRow + 2) return false;
                return LineStyleResult(row, o[0], text, variant, executor, argument);
            case kRuleCounts:
                // The operands are a pair count and that many (kind, value) byte pairs, read by
                // CountsPass.
                if (left < 1u + 2u * o[0]) return false;
                pass = CountsPass(o, c);
                ip += 1u + 2u * o[0];
                break;
            case kRuleCountSum:
                if (left < 3) return false;
                // The third operand is signed: 0xFF asks that counts[a] equal counts[b] − 1.
                pass = o[0] < kCensusKindCount && o[1] < kCensusKindCount &&
                       int32_t(c.counts[o[0]]) == int32_t(c.counts[o[1]]) + int8_t(o[2]);
                ip += 3;
                break;
            case kRuleFlagSet:
            case kRuleFlagClear:
                if (left < 1) return false;
                // The operand is a census condition number; kRuleFlagSet passes when the condition
                // is non-zero, kRuleFlagClear when it is zero.
                pass = (CensusCondition(o[0]) != 0) == (op == kRuleFlagSet);
                ip += 1;
                break;
            case kRuleCrossings: {
                if (left < 1) return false;
                // Compares the intersection count of the two newest selected objects with the
                // operand; fewer than two selected objects fails.
                const SketchObject* a = NewestSelected();
                const SketchObject* b = a ? a->nextSelected : nullptr;
                pass = a && b && CountSelectionIntersections(a, b) == o[0];
                ip += 1;
                break;
            }
            case kRulePredicate:
            case kRuleNotPredicate: {
                if (left < 1) return false;
                const int32_t answer = MenuRulePredicateAnswer(o[0], item);
                // Only an exact 1 or 0 passes, so -1 from an unknown predicate fails both forms.
                pass = op == kRulePredicate ? answer == 1 : answer == 0;
                ip += 1;
                break;
            }
            case kRuleCountOfSum: {
                // The operands are a target kind, a list length n, then n kinds whose counts are
                // summed; unknown kinds in the list add nothing, while an unknown target kind
                // fails.
                if (left < 2u || left < 2u + o[1]) return false;
                int32_t sum = 0;
                for (uint8_t i = 0; i < o[1]; ++i)
                    sum += o[2 + i] < kCensusKindCount ? c.counts[o[2 + i]] : 0;
                pass = o[0] < kCensusKindCount && c.counts[o[0]] == sum;
                ip += 2u + o[1];
                break;
            }
            default:
                break;  // unknown opcodes take no operands and decide nothing
            }
        }
        pc = end;
    }
    // The block ended without reaching a result.
    return false;
}
}  // namespace

// Looks up the command-state slot for the row so predicates get an item; a row without a slot
// passes kCmdStateNoSlot.
bool EvalMenuRulesForRow(uint32_t row, uint16_t stateWord, uint16_t* text, uint16_t* variant,
                         uint16_t* executor, int32_t* argument) {
    uint32_t item = kCmdStateNoSlot;
    CmdStateFindItem(row, &item);
    return EvalRules(MenuRules.data(), kMenuRulesSize, item, row, stateWord, text, variant,
                     executor, argument);
}

// The row comes from the item's slot.
bool EvalMenuRules(uint32_t item, uint16_t stateWord, uint16_t* text, uint16_t* variant,
                   uint16_t* executor, int32_t* argument) {
    return EvalRules(MenuRules.data(), kMenuRulesSize, item, CmdStateItemRow(item), stateWord,
                     text, variant, executor, argument);
}

// Runs a program block supplied by the caller from offset; predicates see no item slot.
bool EvalMenuRuleProgram(const uint8_t* rules, size_t size, uint32_t row, uint16_t offset,
                         uint16_t* text, uint16_t* variant, uint16_t* executor,
                         int32_t* argument) {
    return EvalRules(rules, size, kCmdStateNoSlot, row, offset, text, variant, executor, argument);
}
