#include "platform/engine/Log.h"

#include <algorithm>

namespace cbx {

void DebugLog::write(std::string line) {
    if (echo)
        echo(line);
    lines_.push_back(std::move(line));
    if (lines_.size() <= capacity)
        return;
    // Drop a batch of the oldest lines at once so a full log does not shift on every write;
    // small logs (as in tests) keep exactly `capacity` lines.
    std::size_t keep = capacity - capacity / 16;
    std::size_t drop = lines_.size() - keep;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    unread_ = unread_ > drop ? unread_ - drop : 0;
}

std::vector<std::string> DebugLog::takeNew() {
    std::vector<std::string> result(lines_.begin() + static_cast<std::ptrdiff_t>(unread_),
                                    lines_.end());
    unread_ = lines_.size();
    return result;
}

void DebugLog::clear() {
    lines_.clear();
    unread_ = 0;
}

} // namespace cbx
