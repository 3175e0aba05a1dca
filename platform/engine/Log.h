#pragma once
// The debug log: one sink that components write lines to; tests and the headless state dump
// read what was written since they last looked.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Callback.h"

namespace cbx {

// One line for the person running the program: stderr natively, the console in the browser
// (the page would otherwise carry the C library's whole stdio for a line it never expects).
void printWarning(std::string_view line);
// printWarning("colorbox: warning: " + message): where the services' and hosts' warnings go
// when nobody was given to take them.
void printColorboxWarning(const std::string& message);

class DebugLog {
  public:
    void write(std::string_view line) { writeJoined({line}); }
    // One line made of the parts one after another, written without building it first (the
    // examinations write hundreds of lines a move).
    void writeJoined(std::initializer_list<std::string_view> parts);
    // The lines kept, oldest first (a copy: for tests and diagnostics).
    std::vector<std::string> lines() const { return linesFrom(0); }
    // Lines written since the previous call.
    std::vector<std::string> takeNew();
    void clear();
    // Also called with every line (the desktop's verbose mode prints them).
    Callback<void(const std::string&)> echo;
    // Keeps at most this many lines in memory (oldest dropped) so long runs stay small; 0 keeps
    // none.
    std::size_t capacity = 100000;

  private:
    std::vector<std::string> linesFrom(std::size_t first) const;
    std::string_view line(std::size_t index) const;

    std::size_t size() const { return starts_.size() - first_; }

    // The lines end to end and where each begins: a line costs no allocation of its own.
    // Dropped lines stay in front (from starts_[first_] on the text is kept) until they are as
    // many as the kept ones, so the kept text moves about once per line written.
    std::string text_;
    std::vector<std::size_t> starts_;
    std::size_t first_ = 0;  // index in starts_ of the oldest kept line
    std::size_t unread_ = 0; // index among the kept lines of the first line not yet taken
};

} // namespace cbx
