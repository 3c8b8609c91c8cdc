// The value display shared by measurements and calculations.
#include "engine/calc/value_display.h"

#include "engine/calc/measurements.h"
#include "engine/core/copy_map.h"
#include "engine/core/object_parents.h"
#include "engine/core/object_tables.h"
#include "engine/core/services/custom_tools.h"
#include "engine/core/object_creation.h"
#include "engine/core/units.h"
#include "engine/text/captions.h"
#include "engine/text/layout.h"
#include "engine/text/object_text.h"

namespace {

// Result code returned when a stored value-display tail is shorter than its format needs.
constexpr ResultCode kDamagedRecord = 35;
// Largest precision that format 1 (the handheld form) can store. WriteValueDisplayTail writes any
// higher precision, such as 5, as 4.
constexpr int32_t kHandheldPrecisionLimit = 4;

// Reads little-endian, so the bytes 0x34, 0x12 give 0x1234. WriteU16 stores the low byte first to
// match and drops any bits above 16.
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void WriteU16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Limits v to the range 0..high, so Clamp(-3, 5) is 0 and Clamp(9, 5) is 5. Display modes and
// precisions read or written in this file pass through it.
int32_t Clamp(int32_t v, int32_t high) { return v < 0 ? 0 : v > high ? high : v; }

}  // namespace

// Fills a default creation record: the caption at the default measurement position in the
// measurement text style, the original-name display, and a precision chosen by whether the measure
// function row has a distance or angle exponent. A row past the table counts as neither. Returns
// false only when the caption data cannot be set up.
bool InitValueDisplay(ValueDisplayInit* record, uint32_t row) {
    *record = ValueDisplayInit{};
    ScreenPoint at{};
    DefaultObjectPosition(&at, kClassMeasurement);
    if (!InitCaptionData(&record->caption, nullptr, at.x, at.y)) return false;
    DefaultTextStyle(kMeasurementClass, &record->caption.style);
    bool distance = false, angle = false;
    if (row < kMeasurementFunctionRows) {
        distance = MeasurementFunctionTable[row].distanceExponent != 0;
        angle = MeasurementFunctionTable[row].angleExponent != 0;
    }
    record->precision = DefaultPrecision(distance, angle, false);
    record->displayMode = kDisplayOriginalName;
    return true;
}

// Returns false, leaving value untouched, for objects without a value display and for displays
// whose value is undefined.
bool ParentValue(const SketchObject* object, double* value) {
    if (!HasValueDisplay(object)) return false;
    const ValueDisplay* display = ValueDisplayOf(object);
    if (!display->defined) return false;
    *value = display->value;
    return true;
}

bool GetValueState(const SketchObject* object, int32_t* defined, double* value) {
    if (!HasValueDisplay(object)) return false;
    const ValueDisplay* display = ValueDisplayOf(object);
    *defined = display->defined;
    *value = display->value;
    return true;
}

// Only stores the state and does not relayout. The shown text changes when RelayoutValueDisplay
// next formats it.
bool SetValueState(SketchObject* object, int32_t defined, double value) {
    if (!HasValueDisplay(object)) return false;
    ValueDisplay* display = ValueDisplayOf(object);
    display->defined = defined;
    display->value = value;
    return true;
}

// With a null object it only releases what the record holds (its caption layout and custom name).
// Otherwise it installs the caption from the record, or from a default record when none is given,
// and starts the value as undefined.
int32_t InitMeasurementData(SketchObject* object, void* parameter) {
    ValueDisplayInit* record = static_cast<ValueDisplayInit*>(parameter);
    if (!object) {
        if (record) {
            SetObjectTextLayout(nullptr, &record->caption);
            if (record->customLayout) FreeLayoutNode(record->customLayout);
            record->customLayout = nullptr;
        }
        return 1;
    }
    const uint32_t row = MeasureFunctionOfType(object->constructionType);
    ValueDisplayInit made;
    int32_t result = 1;
    if (!record) {
        result = InitValueDisplay(&made, row) ? 1 : 0;
        if (!result) return 0;
        record = &made;
    } else if (CurrentCloneMode() == kClonePlayback) {
        // A measurement played into a sketch by a custom tool goes where new ones go.
        ScreenPoint at{};
        DefaultObjectPosition(&at, kClassMeasurement);
        record->caption.x = at.x;
        record->caption.y = at.y;
        record->caption.style = object->textStyle;
    }
    // If this fails, a default record built here is released at once, while a caller's record is
    // left to the caller.
    if (!SetObjectTextLayout(object, &record->caption)) {
        if (record == &made) SetObjectTextLayout(nullptr, &made.caption);
        return 0;
    }
    ValueDisplay* d = ValueDisplayOf(object);
    d->value = 0;
    d->defined = 0;
    d->busy = 0;
    d->captionTemplate = MeasurementCaptionTemplate(object->constructionType, ParentCountOf(object));
    // Out-of-range settings in the record are clamped rather than refused.
    d->precision = Clamp(record->precision, kMaxPrecision);
    d->displayMode = Clamp(record->displayMode, kMaxDisplayMode);
    d->customLayout = record->customLayout;
    record->customLayout = nullptr;  // the object owns it now
    // Caching the units lets RelayoutValueDisplay notice a later change of sketch units and
    // rebuild the unit text.
    d->cachedDistanceUnit = CurrentSketchDistanceUnit();
    d->cachedAngleUnit = CurrentSketchAngleUnit();
    return result;
}

// Frees the custom name before the caption data, so nothing the display owns is left behind.
void FreeMeasurementData(SketchObject* object) {
    ValueDisplay* d = ValueDisplayOf(object);
    if (d->customLayout) FreeLayoutNode(d->customLayout);
    d->customLayout = nullptr;
    FreeCaptionData(object);
}

bool MeasurementHasValue(const SketchObject*) { return true; }
int32_t MeasurementPartCount(const SketchObject*) { return 4; }

void MeasurementPartInfo(const SketchObject*, int32_t part, int32_t* mayChange, int32_t* dropOnClear) {
    // Display part 0 is the value, 1 the whole display, 2 the caption template, 3 the label.
    *mayChange = part == 0 || part == 1 || part > 3 ? 1 : 0;
    *dropOnClear = part == 0 ? 0 : 1;
}

// Bytes of display settings stored after the caption: 8 in format 1, 10 in format 2 and 6 in any
// other format.
uint32_t ValueDisplayTailLength(int32_t formatVersion) {
    return formatVersion == 1 ? 8 : formatVersion == 2 ? 10 : 6;
}

// Formats other than 1 write three 16-bit words: 6, then the clamped display mode, then the
// clamped precision, which ReadValueDisplayTail reads back at offsets 2 and 4.
void WriteValueDisplayTail(uint8_t* out, int32_t formatVersion, int32_t displayMode, int32_t precision) {
    if (formatVersion == 1) {
        // The handheld form has no custom names: it always shows the original name.
        WriteU16(out, 0);
        WriteU16(out + 2, 0);
        // A nonzero name flag at offset 4 makes ReadValueDisplayTail keep the original name.
        WriteU16(out + 4, 1);
        WriteU16(out + 6, uint32_t(Clamp(precision, kHandheldPrecisionLimit)));
        return;
    }
    WriteU16(out, 6);
    WriteU16(out + 2, uint32_t(Clamp(displayMode, kMaxDisplayMode)));
    WriteU16(out + 4, uint32_t(Clamp(precision, kMaxPrecision)));
}

// The defaults are set first, so they remain in out when the record is too short.
ResultCode ReadValueDisplayTail(const uint8_t* bytes, uint32_t length, int32_t formatVersion,
                                const char* captionText, uint32_t captionLength, ValueDisplayTail* out) {
    *out = ValueDisplayTail{kDisplayOriginalName, 0, 0};
    if (length < ValueDisplayTailLength(formatVersion)) return kDamagedRecord;
    // Formats other than 1 and 2 hold the mode and precision directly.
    if (formatVersion != 1 && formatVersion != 2) {
        out->displayMode = Clamp(ReadU16(bytes + 2), kMaxDisplayMode);
        out->precision = Clamp(ReadU16(bytes + 4), kMaxPrecision);
        return kResultOK;
    }
    // Format 2 has two leading bytes before the layout that format 1 uses: the name length at 0,
    // the name flag at 4 and the precision at 6.
    const uint8_t* p = formatVersion == 2 ? bytes + 2 : bytes;
    const uint32_t nameLength = ReadU16(p);
    const uint32_t nameFlag = ReadU16(p + 4);
    out->precision = Clamp(ReadU16(p + 6), kMaxPrecision);
    // A nonzero flag keeps the original name. A zero flag with a zero name length means no name.
    if (nameFlag != 0) return kResultOK;
    if (nameLength == 0) {
        out->displayMode = kDisplayNoName;
        return kResultOK;
    }
    // Example: with the caption "AB = 5 cm" and a name length of 5, the name covers "AB = ".
    // Dropping the trailing spaces and equals sign leaves a custom name of length 2. A name made
    // only of such characters means no name, and a length not shorter than the caption keeps the
    // original name.
    if (nameLength < captionLength && captionText) {
        // The old record kept the name at the front of the caption text.
        uint32_t n = nameLength;
        while (n > 0 && (captionText[n - 1] == ' ' || captionText[n - 1] == '=')) --n;
        out->displayMode = n > 0 ? kDisplayCustomName : kDisplayNoName;
        out->customLength = n;
    }
    return kResultOK;
}

// Returns -1 for objects whose class has no value display.
int32_t ValueDisplayModeOf(const SketchObject* object) {
    return HasValueDisplay(object) ? ValueDisplayOf(object)->displayMode : -1;
}

// One static table serves every measurement, and the parts it lists are built by
// BuildMeasurementPart.
const DisplayPartsOps* MeasurementDisplayPartsOf(const SketchObject*) {
    static const DisplayPartsOps ops = { MeasurementHasValue, MeasurementPartCount, MeasurementPartInfo,
                                         BuildMeasurementPart };
    return &ops;
}

// Objects that are not calculations, and forms outside 0..3, read as form 0.
int32_t ExpressionFormOf(const SketchObject* object) {
    const CalculationData* c = CalculationDataOf(object);
    return c && c->form >= 0 && c->form <= 3 ? c->form : 0;
}
