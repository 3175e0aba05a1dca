#pragma once
// The preference store of the browser build: the values live in the page's local storage
// under one key, rewritten on every write (local storage writes are durable when the call
// returns). A stored value that cannot be read is kept aside under a new key, never lost.
#include <functional>
#include <string>

#include "platform/engine/Prefs.h"

namespace cbx::web {

class WebPrefStore : public MemoryPrefStore {
  public:
    explicit WebPrefStore(std::string storageKey = "colorbox.prefs",
                          std::function<void(const std::string&)> warn = {});
    // Writes everything again (the page is being hidden).
    void save();

  private:
    void changed() override { save(); }
    std::string storageKey_;
    std::function<void(const std::string&)> warn_;
};

} // namespace cbx::web
