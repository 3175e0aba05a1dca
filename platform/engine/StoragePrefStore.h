#pragma once
// The preference store kept under one key of a KeyValueStorage (the browser's local storage),
// in the text of the preference file, rewritten on every write. A stored value that cannot be
// read (a NUL byte in it included) is copied aside under a new key first, and every line of it
// that still reads is carried over (as the preference file does); when the copy cannot be stored
// (the storage is full), the damaged value stays as it is and nothing is saved.
#include <memory>
#include <string>

#include "platform/engine/Callback.h"
#include "platform/engine/KeyValueStorage.h"
#include "platform/engine/Prefs.h"

namespace cbx {

class StoragePrefStore : public MemoryPrefStore {
  public:
    StoragePrefStore(std::shared_ptr<KeyValueStorage> storage, std::string key,
                     Callback<void(const std::string&)> warn = {});
    // Writes everything again (the page is being hidden).
    void save();
    // False when a damaged value could not be kept aside: nothing is saved then.
    bool saving() const { return !saveDisabled_; }
    bool salvaged() const override { return salvaged_; }
    bool unsaved() const override { return unsaved_ || saveDisabled_; }

  private:
    void changed() override { save(); }
    std::shared_ptr<KeyValueStorage> storage_;
    std::string key_;
    Callback<void(const std::string&)> warn_;
    bool saveDisabled_ = false;
    bool salvaged_ = false;
    bool unsaved_ = false; // the latest save was refused; reported once until one is stored
};

} // namespace cbx
