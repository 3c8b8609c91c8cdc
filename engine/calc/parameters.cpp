// Parameters: their change settings, their kinds and the tokens of their numbers.
#include "engine/calc/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/calc/expression_compiler.h"
#include "engine/calc/measurements.h"
#include "engine/core/memory.h"
#include "engine/core/object_tables.h"
#include "engine/core/real_format.h"
#include "engine/core/rounded_constants.h"
#include "engine/core/services/measurements.h"
#include "engine/core/units.h"
#include "engine/core/services/object_labels.h"
#include "engine/core/services/string_groups.h"
#include "engine/text/captions.h"
#include "engine/text/object_labels.h"

namespace {

constexpr uint32_t kValueTokenRoom = 40;
// An inch at the highest screen resolution the preferences hold (a 16-bit word): no
// distance unit is longer in pixels. Angles are stored in radians, the longest unit.
constexpr double kLongestUnitPixels = 65535;

bool IsAngleParameter(const SketchObject* p) { return KindIsA(p->objectKind, kKindAngleParameter); }
bool IsDistanceParameter(const SketchObject* p) { return KindIsA(p->objectKind, kKindDistanceParameter); }

// Sketch units to radians or pixels (or back), for the parameter's kind.
double ToStored(const SketchObject* p, double v) {
    if (IsAngleParameter(p)) return AngleToRadians(&v, CurrentSketchAngleUnit());
    if (IsDistanceParameter(p)) return FromDistanceUnits(&v, CurrentSketchDistanceUnit());
    return v;
}
double FromStored(const SketchObject* p, double v) {
    if (IsAngleParameter(p)) return RadiansToAngleUnits(&v, true);
    if (IsDistanceParameter(p)) return ToDistanceUnits(&v);
    return v;
}

}  // namespace

// Worked example at scale 1: min 5 and max 5 become 4 and 5. A range of one value at -1000000
// cannot reach down, because -1000001 is below the limit, so it becomes -1000000 to -999999.
void NormalizeParameterMotion(ParameterMotion* m, double scale) {
    // At the stored scale of a distance parameter, 65535, the limit is 65,535,000,000.
    const double limit = kMotionLimit * scale;
    // NaN fails every comparison, so it is tested for on its own: a NaN min takes the lower limit
    // and a NaN max the upper one.
    if (std::isnan(m->min) || m->min < -limit) m->min = -limit;
    if (std::isnan(m->max) || m->max > limit) m->max = limit;
    // These two catch a bound past the opposite limit. For example, a min of 2000000 drops to
    // 1000000 and is then ordered against max below.
    if (m->min > limit) m->min = limit;
    if (m->max < -limit) m->max = -limit;
    // Ordered after clamping, so that no clamp can leave min above max.
    if (m->min > m->max) std::swap(m->min, m->max);
    // A range of one value is made one unit wide, downwards unless that leaves the limits.
    if (m->min == m->max) {
        if (m->max - 1 >= -limit) m->min = m->max - 1;
        else m->max = m->min + 1;
    }
    // The NaN test comes before the sign test, since NaN < 0 is false and a NaN rate would
    // otherwise pass through unchanged.
    if (std::isnan(m->rate)) m->rate = 1;
    // A negative rate is read as motion the other way. Rate -3 with direction 0 becomes rate 3
    // with direction 1. Direction 2 is left as it is.
    if (m->rate < 0) {
        m->rate = -m->rate;
        if (m->direction == 0) m->direction = 1;
        else if (m->direction == 1) m->direction = 0;
    }
    // The cap applies after the sign is turned, so it bounds the magnitude. A rate that was 0, or
    // became 0, is set to 1.
    if (m->rate > kMotionRateLimit * scale) m->rate = kMotionRateLimit * scale;
    if (m->rate == 0) m->rate = 1;
    // The negated test also catches a NaN number of seconds, which then takes the 0.001 minimum.
    if (!(m->seconds >= kMotionSecondsMin)) m->seconds = kMotionSecondsMin;
    if (m->seconds > kMotionSecondsMax) m->seconds = kMotionSecondsMax;
    // A step that is NaN, infinite or 0 becomes 1. Any other step keeps its size and loses its
    // sign, so -0.5 becomes 0.5.
    if (!std::isfinite(m->step) || m->step == 0) m->step = 1;
    m->step = std::fabs(m->step);
    // Only 0, 1 and 2 are kept. Anything else, including 3, which would still fit the two-bit
    // mask, becomes 2.
    if (m->direction < 0 || m->direction > 2) m->direction = 2;
}

// This is the scale that NormalizeParameterMotion takes when it checks settings already converted
// to pixels. Angle and plain parameters use 1, since radians and plain numbers are stored as
// given.
double StoredMotionScale(const SketchObject* parameter) {
    return IsDistanceParameter(parameter) ? kLongestUnitPixels : 1;
}

// The output is zeroed first, so an object without calculation data yields all-zero settings. The
// flag word is decoded with the mode flag set to 1 unless bit 0x4 is set, and the direction taken
// from the low two bits.
void GetParameterMotion(const SketchObject* parameter, ParameterMotion* out, bool raw) {
    const CalculationData* c = CalculationDataOf(parameter);
    *out = ParameterMotion{};
    if (!c) return;
    out->min = c->change.min;
    out->max = c->change.max;
    out->rate = c->change.rate;
    out->seconds = c->change.seconds;
    out->step = c->change.step;
    out->modeFlag = (c->change.flags & kChangeNoModeFlag) ? 0 : 1;
    out->direction = c->change.flags & kChangeDirectionMask;
    if (raw) return;
    // Seconds are not converted, since a duration is neither an angle nor a distance.
    out->min = FromStored(parameter, out->min);
    out->max = FromStored(parameter, out->max);
    out->rate = FromStored(parameter, out->rate);
    out->step = FromStored(parameter, out->step);
}

// The settings are put in order at scale 1 while they are still in the sketch's units, so the
// limits apply to what the user gave; only then are they converted for storage.
void SetParameterMotion(SketchObject* parameter, ParameterMotion m) {
    CalculationData* c = CalculationDataOf(parameter);
    if (!c) return;
    NormalizeParameterMotion(&m);
    c->change.min = ToStored(parameter, m.min);
    c->change.max = ToStored(parameter, m.max);
    c->change.rate = ToStored(parameter, m.rate);
    c->change.seconds = m.seconds;
    c->change.step = std::fabs(ToStored(parameter, m.step));
    // Only the mode and direction bits are replaced; any other bits of the flag word are kept.
    // After normalizing, the direction is 0 to 2, so it fits the mask.
    uint16_t flags = uint16_t(c->change.flags & ~(kChangeNoModeFlag | kChangeDirectionMask));
    if (m.modeFlag == 0) flags |= kChangeNoModeFlag;
    c->change.flags = uint16_t(flags | uint16_t(m.direction));
}

void SetDefaultParameterMotion(SketchObject* parameter) {
    // The fields in order are min, max, rate, seconds, step, mode flag and direction. A plain
    // parameter gets -100 to 100 at rate 1 and step 1 with direction 2. A distance parameter
    // differs only by starting at 0.
    ParameterMotion m{-100, 100, 1, 1, 1, 1, 2};
    if (IsDistanceParameter(parameter)) {
        m.min = 0;
    } else if (IsAngleParameter(parameter)) {
        // These values are in the sketch's angle unit, since SetParameterMotion converts them. In
        // radians the range is 0 to 2π at rate π/4 with a 5° step. Any other unit gets 0 to 360 at
        // rate 45 with step 5.
        if (CurrentSketchAngleUnit() == kAngleRadians) m = {0, kTwoPi, kQuarterPi, 1, 5 * kRadiansPerDegree, 1, 0};
        else m = {0, 360, 45, 1, 5, 1, 0};
    }
    SetParameterMotion(parameter, m);
}

void ReKindParameter(SketchObject* parameter, bool isNew, bool force) {
    CalculationData* c = CalculationDataOf(parameter);
    // The kind comes from the class of the first compiled token, so a parameter that is not yet
    // compiled, or has no tokens, is left untouched.
    if (!c || !c->compiled.tokens || c->compiled.tokenCount == 0) return;
    const int32_t old = parameter->objectKind;
    switch (TokenClass(c->compiled.tokens[0])) {
        case kClassDistanceConst: parameter->objectKind = kKindDistanceParameter; break;
        case kClassAngleConst: parameter->objectKind = kKindAngleParameter; break;
        default: parameter->objectKind = kKindPlainParameter; break;
    }
    // Motion settings that the user set survive an edit that keeps the kind. They are reset when
    // the parameter is new, when a reset is forced, or when the kind changed, because the stored
    // units would then no longer match.
    if (isNew || force || old != parameter->objectKind) SetDefaultParameterMotion(parameter);
    if (isNew) {
        GenerateObjectLabel(parameter, kLabelAutomatic, nullptr, false, false);
        if (c->display.displayMode == kDisplayOriginalName) c->display.displayMode = kDisplayCurrentLabel;
    }
}

namespace {
// 10^-307 is the last power of ten below 1 that is a normal double.
constexpr int kLowestFullPower = -307;
}  // namespace

// Worked examples: 0.25 is formatted "0.250000000", trimmed to "0.25" and becomes the tokens 0 . 2
// 5. The value 1.5e20 is formatted "1.50000000e+20"; its mantissa becomes 1 . 5 and its exponent
// becomes * 1 0 ^ 2 0.
bool NumberToExpressionTokens(CalculationEditRecord* record, uint32_t capacity, double value, int32_t kind) {
    // Its '.' becomes the point token, which shows as the user's separator wherever the
    // tokens are shown: printed under the user's locale the text would hold that
    // separator instead ("2,00000000", read as 200000000).
    char text[64];
    FormatReal(text, sizeof text, value, 'g', 9, kRealKeepPoint);
    char mantissa[64];
    char exponent[16] = "";
    std::strcpy(mantissa, text);
    // Trimming runs only when the text has a point, so the zeros of a text without one are never
    // dropped.
    if (std::strchr(mantissa, '.')) {
        if (char* e = std::strchr(mantissa, 'e')) {
            const char* digits = e + 1;
            const bool negative = *digits == '-';
            if (*digits == '+' || *digits == '-') ++digits;
            while (*digits == '0' && digits[1]) ++digits;
            std::snprintf(exponent, sizeof exponent, "%s%s", negative ? "-" : "", digits);
            *e = 0;
        }
        size_t n = std::strlen(mantissa);
        while (n > 0 && mantissa[n - 1] == '0') mantissa[--n] = 0;
        if (n > 0 && mantissa[n - 1] == '.') mantissa[--n] = 0;
    }
    // Below 10^-307 a power of ten is no full double, and from 10^-324 on it is 0: a
    // subnormal value's mantissa times its power would lose the value (4.94065646 times
    // 10^-324 is 0). Its digits move behind the point instead, to the power 10^-307
    // ("0.0000000000000000988131292*10^-307"), and the product rounds once to the value.
    const int power = exponent[0] ? std::atoi(exponent) : 0;
    // Worked example: 1.5e-310 has mantissa "1.5" and power -310. The loop writes zeros for -309
    // and -308, so the shifted text is "0.0015" with exponent -307.
    if (power < kLowestFullPower) {
        const bool negative = mantissa[0] == '-';
        char shifted[64];
        size_t n = 0;
        if (negative) shifted[n++] = '-';
        shifted[n++] = '0';
        shifted[n++] = '.';
        for (int zero = power + 1; zero < kLowestFullPower; ++zero) shifted[n++] = '0';
        for (const char* m = mantissa + (negative ? 1 : 0); *m; ++m)
            if (*m != '.') shifted[n++] = *m;
        shifted[n] = 0;
        std::strcpy(mantissa, shifted);
        std::snprintf(exponent, sizeof exponent, "%d", kLowestFullPower);
    }
    // The token array is only 64 entries long, so the capacity is tested both against the text
    // before building and against the real token count after it.
    if (capacity < std::strlen(text) + 5) return false;
    ExpressionToken tokens[64];
    uint32_t count = 0;
    // Each minus becomes the negate operator, a point becomes the decimal-point token and a digit
    // becomes the token of its value. Any other character, such as '+', is dropped.
    auto put = [&](const char* s) {
        for (; *s; ++s) {
            if (*s == '-') tokens[count++] = kClassOperator | kOpNegate;
            else if (*s == '.') tokens[count++] = kTokenDecimalPoint;
            else if (*s >= '0' && *s <= '9') tokens[count++] = ExpressionToken(*s - '0');
        }
    };
    put(mantissa);
    // Kinds are compared by equality here. The unit token follows the mantissa and comes before
    // "*10^", and it carries the sketch's current unit, so the number is read in that unit.
    if (kind == kKindAngleParameter) tokens[count++] = ExpressionToken(kTokenAngleUnit + CurrentSketchAngleUnit());
    else if (kind == kKindDistanceParameter) tokens[count++] = ExpressionToken(kTokenDistanceUnit + CurrentSketchDistanceUnit());
    if (exponent[0]) {
        tokens[count++] = kClassOperator | kOpMultiply;
        tokens[count++] = 1;
        tokens[count++] = 0;
        tokens[count++] = kClassOperator | kOpPower;
        put(exponent);
    }
    if (count > capacity) return false;
    // The record's old tokens are freed only after the new array exists, so on any failure the
    // record keeps what it had. On success the record owns the new array.
    auto* owned = static_cast<ExpressionToken*>(AllocMemory(count * sizeof(ExpressionToken), 0));
    if (!owned) return false;
    std::memcpy(owned, tokens, count * sizeof(ExpressionToken));
    if (record->tokens) FreeMemory(record->tokens);
    record->tokens = owned;
    record->count = count;
    record->form = kFormCalculation;
    return true;
}

bool SetParameterValue(SketchObject* parameter, double value, bool undo) {
    CalculationData* c = CalculationDataOf(parameter);
    // CalculationDataOf gives null for an object that is not a calculation, and such an object is
    // refused, as is a value that is NaN or infinite.
    if (!c || !std::isfinite(value)) return false;
    CalculationEditRecord record{};
    if (!NumberToExpressionTokens(&record, kValueTokenRoom, value, parameter->objectKind)) return false;
    if (undo) return ApplyEditedExpressionTokens(parameter, kFormCalculation, record.tokens, record.count) == kResultOK;
    const int32_t result = InstallCalculationExpression(parameter, kFormCalculation, record.tokens, record.count,
                                                        nullptr, 0, nullptr);
    // Only on a failed install are the new tokens freed here.
    if (result != kCompileOK) {
        FreeMemory(record.tokens);
        return false;
    }
    // The generation changes with the value; measurement tables compare it with the one they
    // stored to see that the value must be shown again.
    ++parameter->generation;
    SetCalculationKind(parameter);
    ClearValueSlots(parameter);
    return true;
}

namespace {

// These are items of the motion text group: the dialog's title for a new parameter and for editing
// an existing one.
constexpr int32_t kItemNewParameter = 40;
constexpr int32_t kItemEditParameterValue = 41;
}  // namespace

ParameterUnits ParameterUnitKind(const SketchObject* parameter) {
    if (KindIsA(parameter->objectKind, kKindAngleParameter)) return kUnitsAngle;
    if (KindIsA(parameter->objectKind, kKindDistanceParameter)) return kUnitsDistance;
    return kUnitsNone;
}

// The starting name and value are kept before the dialog runs, so that afterwards only what the
// user changed is applied. An existing parameter gets its changed name and value. A new one gets
// its tokens in `record` and a changed name in `name`.
bool RunParameterDialog(SketchObject* parameter, CalculationEditRecord* record, char* name, uint32_t capacity) {
    ParameterDialogRecord dialog{};
    // The title is only shown; the field's text type has no const.
    dialog.title = {kFieldText, kFieldVisible, {}, 0, 0};
    dialog.title.value.text = const_cast<char*>(GroupText(kGroupMotionTexts,
                                                          parameter ? kItemEditParameterValue : kItemNewParameter));
    // With neither a parameter nor a name, the name field starts empty, because the dialog record
    // was zero-initialized.
    if (parameter) GetObjectLabelText(parameter, dialog.nameText, sizeof dialog.nameText);
    else if (name) std::snprintf(dialog.nameText, sizeof dialog.nameText, "%s", name);
    dialog.name = {kFieldText, kFieldEnabled | kFieldVisible, {}, int32_t(kParameterNameRoom), 0};
    dialog.name.value.text = dialog.nameText;
    dialog.value = {kFieldNumber, kFieldEnabled | kFieldVisible, {}, 0, 0};
    // A new parameter's value field starts at 1.
    dialog.value.value.real = parameter ? CalculationValue(parameter) : 1;
    const int32_t units = parameter ? ParameterUnitKind(parameter) : kUnitsNone;
    // An existing parameter keeps its unit: the dialog leaves the group out.
    dialog.units = {kFieldChoice, parameter ? 0u : kFieldEnabled | kFieldVisible, {}, kUnitsDistance, kUnitsNone};
    dialog.units.value.integer = units;
    char proposed[kParameterNameRoom];
    std::memcpy(proposed, dialog.nameText, sizeof proposed);
    const double value = dialog.value.value.real;
    if (!RunCommandDialog(kDialogNewParameter, &dialog, nullptr, 0, 0)) return false;
    // The returned name is terminated at its room before it is compared with the proposed name.
    dialog.nameText[kParameterNameRoom - 1] = 0;
    const bool renamed = std::strcmp(dialog.nameText, proposed) != 0;
    if (parameter) {
        // The unit choice does not change an existing parameter.
        if (renamed) SetObjectLabel(parameter, dialog.nameText, false);
        // The value is set only when it differs from the one shown, so a rename alone leaves the
        // expression as it is.
        if (dialog.value.value.real != value && !SetParameterValue(parameter, dialog.value.value.real, true)) return false;
        return true;
    }
    const int32_t choice = dialog.units.value.integer;
    const int32_t kind = choice == kUnitsAngle ? kKindAngleParameter
                         : choice == kUnitsDistance ? kKindDistanceParameter : kKindPlainParameter;
    // A value the dialog returned as NaN or infinite is refused before it can be turned into
    // tokens.
    if (!std::isfinite(dialog.value.value.real) ||
        !NumberToExpressionTokens(record, 40, dialog.value.value.real, kind))
        return false;
    // The caller's name buffer is written only when the name was changed, and truncated to
    // `capacity` bytes; otherwise the proposed name stands.
    if (renamed && name && capacity) std::snprintf(name, capacity, "%s", dialog.nameText);
    return true;
}
