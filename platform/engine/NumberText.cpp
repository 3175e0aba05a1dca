/*
 * Turns numbers into text and back, by way of a digit string and a decimal point position.
 * Shortest printing asks the host for scientific text, parses it into DecimalDigits and lets each
 * writer choose its own layout, so the hosts differ only in that first step. Reading scans the
 * accepted syntax itself and hands just that span to the host's converter. Fixed six-decimal text
 * takes another path: exact integer arithmetic in 32-bit words, which makes the rounding
 * independent of the host.
 */
#include "platform/engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// The browser's own shortest printing ("1.5e+7"); a float takes the fewest digits that round
// back to it. No printf in the download.
EM_JS(int, colorbox_exponential_text, (double value, int isFloat, char* out), {
    var s = value.toExponential();
    if (isFloat)
        for (var p = 0; p < 9; ++p) {
            // `p` counts digits after the point, so the loop tries 1 to 9 significant digits; 9
            // are enough to identify any float.
            s = value.toExponential(p);
            if (Math.fround(+s) === value) break;
        }
    for (var i = 0; i < s.length; ++i) HEAPU8[out + i] = s.charCodeAt(i);
    return s.length;
});

EM_JS(double, colorbox_read_number, (const char* text, int length), {
    var s = "";
    for (var i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[text + i]);
    return +s;
});
// clang-format on
#endif

namespace cbx {

namespace {

// "d.ddde+X" (any number of exponent digits) into digits and a decimal point position.
DecimalDigits fromExponential(const char* text, const char* end) {
    // "1.5e+7" gives digits "15" and point 8, since 0.15 x 10^8 is the same number.
    DecimalDigits d;
    const char* p = text;
    for (; p != end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && d.count < static_cast<int>(sizeof d.digits))
            d.digits[d.count++] = *p;
    int exponent = 0;
    bool negative = false;
    if (p != end)
        ++p; // 'e'
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    for (; p != end; ++p)
        exponent = exponent * 10 + (*p - '0');
    // Callers compare `count` with `point` to recognise whole numbers, so trailing zeros must go;
    // one digit always stays.
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    // One more than the printed exponent, because DecimalDigits puts the point before the first
    // digit and scientific text puts it after.
    d.point = (negative ? -exponent : exponent) + 1;
    return d;
}

template <class T> DecimalDigits shortestOf(T value) {
    char text[48];
#ifdef __EMSCRIPTEN__
    const int length = colorbox_exponential_text(static_cast<double>(value),
                                                 sizeof(T) == sizeof(float) ? 1 : 0, text);
    return fromExponential(text, text + length);
#else
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    return fromExponential(text, result.ptr);
#endif
}

// Copies all or nothing and adds no terminating NUL; the caller gets the end pointer instead.
char* put(char* first, char* last, std::string_view text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return nullptr;
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

// Must agree with appendExponent(), since the choice between plain and scientific rests on this
// length. A double's exponent never needs more than three digits.
int exponentLength(int exponent) {
    exponent = exponent < 0 ? -exponent : exponent;
    return exponent >= 100 ? 3 : 2;
}

void appendExponent(std::string& out, int exponent) {
    out += exponent < 0 ? '-' : '+';
    exponent = exponent < 0 ? -exponent : exponent;
    if (exponent >= 100)
        out += static_cast<char>('0' + exponent / 100);
    out += static_cast<char>('0' + exponent / 10 % 10);
    out += static_cast<char>('0' + exponent % 10);
}

// Plain notation: "0.00ddd", "dd.dd" or "ddd000".
void appendPlain(std::string& out, const DecimalDigits& d) {
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    // Digits "15" with point -2 become "0.0015".
    if (d.point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.point), '0');
        out += digits;
    } else if (d.point < d.count) {
        // Digits "1205" with point 3 become "120.5".
        out += digits.substr(0, static_cast<std::size_t>(d.point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(d.point));
    } else {
        out += digits;
        // Digits "15" with point 4 become "1500".
        out.append(static_cast<std::size_t>(d.point - d.count), '0');
    }
}

// "d.ddde+XX" (at least two exponent digits).
void appendScientific(std::string& out, const DecimalDigits& d) {
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += 'e';
    appendExponent(out, d.point - 1);
}

template <class T> char* writeShortestOf(char* first, char* last, T value) {
    // Read from the sign bit, not by comparing with zero, so that negative zero keeps its '-'.
    const bool negative = std::signbit(value);
    std::string text = negative ? "-" : "";
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (value == 0) {
        text += '0';
    } else {
        const DecimalDigits d = shortestOf(negative ? -value : value);
        // The length appendPlain() would produce in each of its three layouts, without the sign,
        // which both notations share.
        const int plain = d.point <= 0        ? 2 - d.point + d.count
                          : d.point < d.count ? d.count + 1
                                              : d.point;
        // Digits, a point if there is more than one digit, 'e' with its sign, and the exponent.
        // For 100000 plain takes 6 characters and scientific 5, so it becomes "1e+05"; 10000 ties
        // at 5 and stays plain.
        const int scientific = d.count + (d.count > 1 ? 1 : 0) + 2 + exponentLength(d.point - 1);
        const T magnitude = negative ? -value : value;
        if (plain <= scientific && d.point > d.count && magnitude < T(18446744073709551616.0)) {
            // A whole number in plain notation: its exact digits, as std::to_chars writes them.
            char digits[24];
            // The float 1073741824 has the shortest digits "10737418", and padding them would give
            // 1073741800. The bound of 2^64 in the test above keeps this cast defined.
            const auto whole = static_cast<std::uint64_t>(magnitude);
            text.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
        } else if (plain <= scientific)
            appendPlain(text, d);
        else
            appendScientific(text, d);
    }
    return put(first, last, text);
}

// `word` must be lower case letters: setting bit 0x20 folds an ASCII capital onto its small
// letter. Matches a prefix only, so whatever follows the word is left to the caller.
bool sameLetters(const char* first, const char* last, std::string_view word) {
    if (static_cast<std::size_t>(last - first) < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((first[i] | 0x20) != word[i])
            return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
const char* readRealOf(const char* first, const char* last, T& value, bool& outOfRange) {
    outOfRange = false;
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    if (sameLetters(p, last, "inf")) {
        value = negative ? -INFINITY : INFINITY;
        // "inf" is also the start of "infinity", so the longer word is tried to consume all of it.
        return p + (sameLetters(p, last, "infinity") ? 8 : 3);
    }
    if (sameLetters(p, last, "nan")) {
        value = negative ? -NAN : NAN;
        return p + 3;
    }
    [[maybe_unused]] bool nonZero = false; // read by the browser's range check only
    // Counts digits on both sides of the point, so "5." and ".5" are numbers but "." and "-" are
    // not.
    int digits = 0;
    for (; p != last && isDigit(*p); ++p, ++digits)
        nonZero |= *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && isDigit(*p); ++p, ++digits)
            nonZero |= *p != '0';
    }
    if (digits == 0)
        return nullptr;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        // The exponent is consumed only if it has a digit. For "2em" or "2e+" the number ends
        // after the 2, and the rest stays for the caller.
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q))
                ++q;
            p = q;
        }
    }
#ifdef __EMSCRIPTEN__
    double read = colorbox_read_number(first, static_cast<int>(p - first));
    T parsed = static_cast<T>(read);
    // The browser gives infinity for too large a number and zero for too small a one. `nonZero`
    // tells "1e-400", which is out of range, from a written "0.0"; only the digits before the
    // exponent count for it.
    if (std::isinf(parsed) || (parsed == 0 && nonZero)) {
        outOfRange = true;
        return p;
    }
    value = parsed;
#else
    T parsed{};
    // Bounded by `p` and not `last`, so the converter sees the span accepted above.
    const auto result = std::from_chars(first, p, parsed);
    if (result.ec == std::errc::result_out_of_range) {
        outOfRange = true;
        return p;
    }
    value = parsed;
#endif
    return p;
}

} // namespace

DecimalDigits shortestDigits(double value) { return shortestOf(value); }
DecimalDigits shortestDigits(float value) { return shortestOf(value); }

char* writeShortest(char* first, char* last, double value) {
    return writeShortestOf(first, last, value);
}
char* writeShortest(char* first, char* last, float value) {
    return writeShortestOf(first, last, value);
}

void appendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Stripped before the zero test, so negative zero comes out as "-0.0"; shortestDigits() also
    // needs a positive value.
    if (std::signbit(value)) {
        out += '-';
        value = -value;
    }
    if (value == 0) {
        out += "0.0";
        return;
    }
    const DecimalDigits d = shortestDigits(value);
    // Plain up to 15 integer digits and down to 0.0001; "1.0" keeps a whole real a real.
    if (d.count <= d.point && d.point <= 15) {
        appendPlain(out, d);
        out += ".0";
    } else if (d.point > -4 && d.point <= 15) {
        // 0.0001 has point -3 and stays plain.
        appendPlain(out, d);
    } else {
        // 0.00001 has point -4 and becomes "1e-05"; 1e15 has point 16 and becomes "1e+15".
        appendScientific(out, d);
    }
}

const char* readReal(const char* first, const char* last, double& value, bool& outOfRange) {
    return readRealOf(first, last, value, outOfRange);
}
const char* readReal(const char* first, const char* last, float& value, bool& outOfRange) {
    return readRealOf(first, last, value, outOfRange);
}

namespace {

// A whole number of up to 128 bits in 32-bit words, lowest first: a value below 1e32 in
// millionths fits, with no 128-bit arithmetic from the compiler's library in the download.
struct Words {
    std::uint32_t w[4] = {};

    bool bit(int at) const { return (w[at / 32] >> (at % 32)) & 1u; }
    bool anyBelow(int at) const { // any bit under `at`
        for (int i = 0; i < at; ++i)
            if (bit(i))
                return true;
        return false;
    }
    bool zero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    // A carry out of the top word is dropped, so the product must fit in 128 bits.
    void multiply(std::uint32_t by) {
        std::uint64_t carry = 0;
        for (std::uint32_t& word : w) {
            carry += static_cast<std::uint64_t>(word) * by;
            word = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
    }
    void add(std::uint32_t amount) {
        for (std::uint32_t& word : w) {
            // Unsigned addition wraps, and a sum smaller than the amount added shows it did; a
            // carry of 1 then goes to the next word.
            word += amount;
            if (word >= amount)
                return;
            amount = 1;
        }
    }
    // Shifts by `bits` (0 to 127): left when `left`, else right.
    void shift(int bits, bool left) {
        // Built in a separate value because the source bits are still being read. Bits moved past
        // either end are lost.
        Words out;
        for (int i = 0; i < 128; ++i) {
            const int from = left ? i - bits : i + bits;
            if (from >= 0 && from < 128 && bit(from))
                out.w[i / 32] |= 1u << (i % 32);
        }
        *this = out;
    }
    // Divides by `by`; returns the remainder.
    std::uint32_t divide(std::uint32_t by) {
        // Long division from the highest word down. `rest` stays below `by`, so each partial
        // quotient fits in 32 bits. `by` must not be zero.
        std::uint64_t rest = 0;
        for (int i = 3; i >= 0; --i) {
            rest = rest << 32 | w[i];
            w[i] = static_cast<std::uint32_t>(rest / by);
            rest %= by;
        }
        return static_cast<std::uint32_t>(rest);
    }
};

} // namespace

// Scales the value to whole millionths, rounds once, then splits off six decimals. 120.5 becomes
// 120500000 millionths, which divides into 120 and 500000. The limit of 1e32 keeps the scaled
// value below 1e38, and so within 128 bits.
std::string fixedText(double value) {
    std::string out = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return out + "nan";
    if (std::isinf(value))
        return out + "inf";
    value = std::fabs(value);
    if (value >= 1e32) {
        // Far past anything the game counts: the shortest digits and zeros.
        const DecimalDigits d = shortestDigits(value);
        out.append(d.digits, static_cast<std::size_t>(d.count));
        // At this size the point is at least 33, well beyond the digits a double can have, so the
        // count of zeros is positive.
        out.append(static_cast<std::size_t>(d.point - d.count), '0');
        return out + ".000000";
    }
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent
    // Exact: a double has at most 53 significant bits, so multiplying the fraction by 2^53 leaves
    // nothing behind the point.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53; // value = mantissa * 2^shift
    Words micro;                     // value in millionths, rounded half to even
    micro.w[0] = static_cast<std::uint32_t>(mantissa);
    micro.w[1] = static_cast<std::uint32_t>(mantissa >> 32);
    // Done before the shift, while every bit of the value is still there. The product stays below
    // 2^73.
    micro.multiply(1000000);
    if (shift >= 0) {
        micro.shift(shift, true);
    } else if (-shift < 127) {
        const int k = -shift;
        // Bit k - 1 is worth half a millionth and the bits under it say whether the remainder is
        // more than that. They must be read before the shift discards them.
        const bool half = micro.bit(k - 1);
        const bool past = micro.anyBelow(k - 1);
        micro.shift(k, false);
        // An exact half goes to the even neighbour: 0.0078125 is 7812.5 millionths and gives
        // "0.007812".
        if (half && (past || (micro.w[0] & 1u)))
            micro.add(1);
    } else {
        // A product below 2^73 shifted by 127 or more is far less than half a millionth, so it
        // rounds to zero.
        micro = Words();
    }
    // Leaves the whole part in `micro` and the millionths in `part`.
    const std::uint32_t part = micro.divide(1000000);
    char digits[48];
    char* p = digits + sizeof digits;
    // Digits come out lowest first, so they are written backwards from the end of the buffer. The
    // loop runs at least once, which gives the "0" in "0.500000".
    do {
        *--p = static_cast<char>('0' + micro.divide(10));
    } while (!micro.zero());
    out.append(p, digits + sizeof digits);
    out += '.';
    // Going through fixed places keeps leading zeros: 7812 is written as "007812".
    for (std::uint32_t unit = 100000; unit > 0; unit /= 10)
        out += static_cast<char>('0' + part / unit % 10);
    return out;
}

std::string intText(long long value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace cbx
