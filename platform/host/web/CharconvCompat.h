#pragma once
// Force-included in the web build only. The web toolchain's libc++ 13 declares no
// floating-point to_chars/from_chars; these fill the gap with the same results for the texts
// the game writes (shortest round-trip digits, "C" locale, no leading '+' or space, no hex).
#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

_LIBCPP_BEGIN_NAMESPACE_STD

namespace colorbox_charconv {

template <class T> to_chars_result shortest(char* first, char* last, T value, int maxDigits) {
    char text[40];
    int length = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(text, nullptr))
                                                  : static_cast<T>(strtod(text, nullptr));
        if (back == value || value != value)
            break;
    }
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}

template <class T> from_chars_result parse(const char* first, const char* last, T& value) {
    if (first == last || isspace(static_cast<unsigned char>(*first)) || *first == '+')
        return {first, errc::invalid_argument};
    const string copy(first, last);
    const char* digits = copy.c_str() + (copy[0] == '-' ? 1 : 0);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(copy.c_str(), &end))
                                                : static_cast<T>(strtod(copy.c_str(), &end));
    const ptrdiff_t used = end - copy.c_str();
    if (used == 0)
        return {first, errc::invalid_argument};
    if (errno == ERANGE)
        return {first + used, errc::result_out_of_range};
    value = parsed;
    return {first + used, errc{}};
}

} // namespace colorbox_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
    return colorbox_charconv::shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return colorbox_charconv::shortest(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return colorbox_charconv::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return colorbox_charconv::parse(first, last, value);
}

_LIBCPP_END_NAMESPACE_STD

#endif
