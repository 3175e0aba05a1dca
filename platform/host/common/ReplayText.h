#pragma once
// The pieces of a replay line the writer, the reader and the recorder share: numbers in their
// shortest exact text and back, and a line's words.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/NumberText.h"

namespace cbx::host::replaytext {

// The game's own shortest text, so that every build writes the same digits.
template <class T> void appendReal(std::string& out, T value) {
    char buffer[40];
    if (char* end = writeShortest(buffer, buffer + sizeof buffer, value))
        out.append(buffer, end);
    else
        out += '0';
}

template <class T> std::string realText(T value) {
    std::string text;
    appendReal(text, value);
    return text;
}

template <class T> void appendWhole(std::string& out, T value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// "FRAME LINE\n", an input line as the file has it.
inline void appendInput(std::string& out, std::int64_t frame, std::string_view line) {
    appendWhole(out, frame);
    out += ' ';
    out += line;
    out += '\n';
}

// The words of a line, split at spaces, into `out` (views into `line`).
inline void splitWords(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > begin)
            out.push_back(line.substr(begin, i - begin));
    }
}

inline std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    splitWords(line, out);
    return out;
}

template <class T> std::optional<T> whole(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

template <class T = float> std::optional<T> real(std::string_view text) {
    T value = 0;
    bool outOfRange = false;
    const char* end = readReal(text.data(), text.data() + text.size(), value, outOfRange);
    if (!end || end != text.data() + text.size() || outOfRange || value != value)
        return std::nullopt;
    return value;
}

} // namespace cbx::host::replaytext
