/*
 * Sends warnings out at once and keeps debug lines in one growing string with an index of where
 * each begins. Writing appends to both, echoes the line and then trims in two stages: old lines
 * are first only skipped by moving `first_`, and later cut out of the string. Readers count from
 * the oldest kept line, so every trim has to move the unread mark too.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

namespace cbx {

void printWarning(std::string_view line) {
#ifdef __EMSCRIPTEN__
    emscripten_console_warn(std::string(line).c_str());
#else
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
#endif
}

void printColorboxWarning(const std::string& message) {
    printWarning("colorbox: warning: " + message);
}

void DebugLog::writeJoined(std::initializer_list<std::string_view> parts) {
    if (capacity == 0 && !echo && size() == 0)
        return; // kept nowhere and shown nowhere: not even put together
    starts_.push_back(text_.size());
    for (std::string_view part : parts)
        text_.append(part);
    // Echoed before trimming, because with capacity 0 the line is dropped again just below.
    if (echo)
        echo(std::string(line(size() - 1)));
    if (size() <= capacity)
        return;
    // Drop a batch of the oldest lines at once so a full log does not shift on every write;
    // small logs (as in tests) keep exactly `capacity` lines.
    const std::size_t keep = capacity - capacity / 16;
    // With capacity 100000, the 100001st line leaves 93750 kept and drops 6251.
    const std::size_t drop = size() - keep;
    first_ += drop;
    // Lines dropped before takeNew() saw them are lost to it; the mark then stops at the oldest
    // kept line.
    unread_ = unread_ > drop ? unread_ - drop : 0;
    if (first_ < size())
        return;
    const std::size_t cut = first_ < starts_.size() ? starts_[first_] : text_.size();
    text_.erase(0, cut);
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(first_));
    // The starts are offsets into `text_`, so they move down by the bytes cut from its front.
    for (std::size_t& start : starts_)
        start -= cut;
    first_ = 0;
}

std::string_view DebugLog::line(std::size_t index) const {
    const std::size_t at = first_ + index;
    const std::size_t end = at + 1 < starts_.size() ? starts_[at + 1] : text_.size();
    return std::string_view(text_).substr(starts_[at], end - starts_[at]);
}

std::vector<std::string> DebugLog::linesFrom(std::size_t first) const {
    std::vector<std::string> result;
    result.reserve(size() - std::min(first, size()));
    for (std::size_t i = first; i < size(); ++i)
        result.emplace_back(line(i));
    return result;
}

std::vector<std::string> DebugLog::takeNew() {
    std::vector<std::string> result = linesFrom(unread_);
    unread_ = size();
    return result;
}

void DebugLog::clear() {
    text_.clear();
    starts_.clear();
    first_ = 0;
    unread_ = 0;
}

} // namespace cbx
