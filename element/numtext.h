// Numbers as text with a point as the decimal mark, whatever the user's locale: element
// files, typed coordinates and every figure the program shows go through here.
#pragma once

#include <string>

#include <locale.h>

// Reads a number at the start of text as strtod does in the C locale: leading white space,
// an optional sign, decimal or hexadecimal digits with an optional point and exponent, or
// "inf", "infinity", "nan". Returns 1 with the value in *value and, when used is not null,
// the count of characters read in *used; returns 0, changing nothing, when no number starts
// there. A value too large for a double reads as an infinity.
int numParse(const char* text, double* value, std::size_t* used);

// Reads the whole text, blanks around it allowed, as one number (numParse). Returns 0,
// changing nothing, when the text is empty or holds anything beside that one number.
int numReadWhole(const std::string& text, double* value);

// Reads the whole text as one number in decimal notation with a point, as numbers are
// written: an optional sign, digits with an optional point (at least one digit), an optional
// exponent ("e" or "E", an optional sign, digits); no blanks, no hexadecimal, no "inf" or
// "nan", and a value that would be an infinity is refused. Returns 0, changing nothing,
// for anything else.
int numReadDecimal(const std::string& text, double* value);

// Reads a number typed by the user: numReadWhole, except that a text with exactly one comma
// and no point takes the comma as its decimal mark ("1,5" is 1.5, "-2,25e1" is -22.5), as
// users of a decimal-comma locale type it, whatever the process's locale. Hexadecimal numbers
// keep their point. Returns 0, changing nothing, for anything else numReadWhole refuses.
int numReadTyped(const std::string& text, double* value);

// The C locale as an object of its own, made once (the process's locale is never changed):
// for reading with the C library's own functions in a thread switched to it with uselocale.
locale_t numCLocale();

// The value as printf's "%.<digits>g" writes it in the C locale (digits from 1 to 17):
// "%g" is numFormat(v, 6).
std::string numFormat(double value, int digits);
