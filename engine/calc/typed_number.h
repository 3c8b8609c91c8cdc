// Numbers typed by the user in dialog fields: a number or a small expression of
// digits, the decimal separator or a point, "(", ")", "+", "-", "*", "/", "^", pi
// ("pi", "Pi" or "p") and e, read by compiling and evaluating it as a calculation.
// A number written with a power of ten ("1.5e3", "3e-2") is that number; elsewhere "e"
// is the constant ("2*e", "e^2"). Every number written reads as the nearest value to it.
#pragma once

// What a typed text reads as. A text that is an expression but whose value is no
// number a field can hold is told apart from one that is no expression at all, so that
// a field says why it refuses 1/0 (its value is infinite, as the calculator shows it).
enum class TypedNumber {
    kNumber,          // a finite value
    kNotExpression,   // empty, a character outside those above, does not compile, no memory
    kInfinite,        // plus or minus infinity (1/0)
    kUndefined,       // no value at all (0/0, the root of a negative number)
    kBadExponent,     // "e" after a number without the digits of a power of ten ("2e", "3e-")
    kTooSmall,        // a number written that is not 0 but nearer 0 than any value ("1e-400")
};

TypedNumber ReadTypedNumber(const char* text, double* value);

// True with the finite value of the text; false for an empty text, a character
// outside those above, an expression that does not compile, an undefined or infinite
// result (1/0), or memory running out.
bool ParseTypedNumber(const char* text, double* value);
