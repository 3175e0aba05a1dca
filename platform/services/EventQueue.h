#pragma once
// Events a local service posts from inside a call, delivered at its next pump, as a real
// service delivers its callbacks later and never inside the call that caused them.
#include <utility>
#include <vector>

#include "platform/engine/Callback.h"

namespace cbx::services {

class EventQueue {
  public:
    void post(Callback<void()> event) { queue_.push_back(std::move(event)); }
    // Runs what is queued now; events posted by those handlers wait for the next call.
    void runQueued() {
        if (queue_.empty())
            return; // the usual frame
        std::vector<Callback<void()>> due;
        due.swap(queue_);
        for (auto& event : due)
            event();
    }

  private:
    // A vector, not a deque: one container type less in the browser download.
    std::vector<Callback<void()>> queue_;
};

} // namespace cbx::services
