// Numbers as text with '.' before their decimals, whatever locale the C library runs under.
//
// The program runs the C library under the user's locale (that is how it learns the
// user's decimal separator), and there the C library writes and reads the user's
// separator: "2,00000000" for 2 under a German setting. So every number text is made
// here: a text that a program reads back (a parameter's expression tokens, the applet
// page, a converted document, the test hook's answers) keeps the '.', and a text shown
// to the user gets the user's separator in its place (DecimalSeparator).
#pragma once

#include <cstddef>
#include <cstdint>

// printf's flags "+" and "#".
constexpr uint32_t kRealShowPlus = 1;   // "+" before a value whose sign is plus
constexpr uint32_t kRealKeepPoint = 2;  // the point always, and a 'g' text's trailing zeros

// The text snprintf writes for one double with "%.{precision}{conversion}" ('f', 'e' or
// 'g'; a negative precision is printf's default of 6) and the flags, but with '.' as the
// decimal point. Cut to fit `size` and terminated; returns the length of the whole text,
// as snprintf does.
int FormatReal(char* out, size_t size, double value, char conversion, int precision, uint32_t flags = 0);

// Reads a number as the C library does in the "C" locale: blanks, a sign, decimal digits with
// '.', an exponent, or "inf" or "nan". A number beyond the largest double reads as
// infinity, one nearer zero than the smallest as zero. False when no number starts the
// text; `end`, when given, is left after what was read (at the text when nothing was).
bool ReadReal(const char* text, double* value, const char** end = nullptr);

// A number text made here, shown to the user: its '.' becomes the user's decimal separator.
void ShowDecimalSeparator(char* text);
