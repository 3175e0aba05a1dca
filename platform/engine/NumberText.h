#pragma once
// Numbers to text and back without printf, scanf or streams, with the same results on every
// host: the shortest digits that read back as the same value (the desktop's to_chars, the
// browser's own number printing), the C locale, no leading '+' or blanks.
#include <cstddef>
#include <string>
#include <string_view>

namespace cbx {

// value = 0.d1 d2 ... dcount x 10^point, digits as characters '0'..'9', no trailing zeros.
struct DecimalDigits {
    char digits[20] = {};
    int count = 0;
    int point = 0;
};

// The fewest digits that read back as `value` (finite and greater than zero).
DecimalDigits shortestDigits(double value);
DecimalDigits shortestDigits(float value);

// What std::to_chars(first, last, value) writes: the shorter of plain and scientific
// ("1e+16") notation, plain on a tie; "inf", "-inf", "nan". Returns the end, or nullptr when
// the text does not fit.
char* writeShortest(char* first, char* last, double value);
char* writeShortest(char* first, char* last, float value);

// A JSON number as the state dump and analytics have always written reals: "1.0", "0.25",
// "1e+16", "1.5e-07"; "null" for a value that is not finite.
void appendJsonNumber(std::string& out, double value);

// Reads a real from the start of [first, last): [-]digits[.digits][(e|E)[+|-]digits], or
// [-]inf, infinity, nan (any case). Returns the end of what was read, nullptr when nothing
// there is a number (a '+' or a blank first included); `outOfRange` is set when the number
// is too large for the type (value then unchanged), as std::from_chars reports it.
const char* readReal(const char* first, const char* last, double& value, bool& outOfRange);
const char* readReal(const char* first, const char* last, float& value, bool& outOfRange);

// What std::to_string(value) (printf's "%f") writes: six decimals, rounded half to even from
// the exact value ("120.500000", "-0.000000", "inf", "nan").
std::string fixedText(double value);

// "123" for an integer, as std::to_string writes it.
std::string intText(long long value);

} // namespace cbx
