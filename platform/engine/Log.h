#pragma once
// The debug log: one sink that components write lines to; tests and the headless state dump
// read what was written since they last looked.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace cbx {

class DebugLog {
  public:
    void write(std::string line);
    // The lines kept, oldest first (a copy: for tests and diagnostics).
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }
    // Lines written since the previous call.
    std::vector<std::string> takeNew();
    void clear();
    // Also called with every line (the desktop's verbose mode prints them).
    std::function<void(const std::string&)> echo;
    // Keeps at most this many lines in memory (oldest dropped) so long runs stay small.
    std::size_t capacity = 100000;

  private:
    // A deque: dropping the oldest lines of a full log moves none of the others.
    std::deque<std::string> lines_;
    std::size_t unread_ = 0; // index of the first line not yet taken
};

} // namespace cbx
