#pragma once
// Force-included in the web build only. The web toolchain's libc++ 13 declares no
// floating-point to_chars/from_chars; these fill the gap with the game's own number text
// (platform/engine/NumberText.h): shortest round-trip digits, "C" locale, no leading '+' or
// blank, no hex, and no printf or strtod in the download.
#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <charconv>
#include <system_error>

namespace cbx {
char* writeShortest(char* first, char* last, double value);
char* writeShortest(char* first, char* last, float value);
const char* readReal(const char* first, const char* last, double& value, bool& outOfRange);
const char* readReal(const char* first, const char* last, float& value, bool& outOfRange);
} // namespace cbx

_LIBCPP_BEGIN_NAMESPACE_STD

namespace colorbox_charconv {

template <class T> to_chars_result write(char* first, char* last, T value) {
    char* end = ::cbx::writeShortest(first, last, value);
    return end ? to_chars_result{end, errc{}} : to_chars_result{last, errc::value_too_large};
}

template <class T> from_chars_result read(const char* first, const char* last, T& value) {
    bool outOfRange = false;
    const char* end = ::cbx::readReal(first, last, value, outOfRange);
    if (!end)
        return {first, errc::invalid_argument};
    return {end, outOfRange ? errc::result_out_of_range : errc{}};
}

} // namespace colorbox_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
    return colorbox_charconv::write(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return colorbox_charconv::write(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return colorbox_charconv::read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return colorbox_charconv::read(first, last, value);
}

_LIBCPP_END_NAMESPACE_STD

#endif
