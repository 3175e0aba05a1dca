#pragma once
// The page's local storage as a KeyValueStorage. Values are read with every byte (a NUL byte
// included, so that it reads as damage). For the browser tests, window.colorboxTest.writesLeft
// (a number) stops the game at the write after that many: the page then behaves as one closed
// between two steps.
#include "platform/engine/KeyValueStorage.h"

namespace cbx::web {

class LocalStorage : public KeyValueStorage {
  public:
    std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool copy(const std::string& from, const std::string& to) override;
};

} // namespace cbx::web
