#pragma once
// Events a local service posts from inside a call, delivered at its next pump, as a real
// service delivers its callbacks later and never inside the call that caused them.
#include <deque>
#include <functional>
#include <utility>

namespace cbx::services {

class EventQueue {
  public:
    void post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    // Runs what is queued now; events posted by those handlers wait for the next call.
    void runQueued() {
        if (queue_.empty())
            return; // the usual frame: spare the deque its allocation
        std::deque<std::function<void()>> due;
        due.swap(queue_);
        for (auto& event : due)
            event();
    }

  private:
    std::deque<std::function<void()>> queue_;
};

} // namespace cbx::services
