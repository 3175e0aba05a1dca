#pragma once
// A store of text values by key, as the browser's local storage is: each write is whole and
// durable when it returns, and may be refused (the storage is full or switched off).
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace cbx {

class KeyValueStorage {
  public:
    virtual ~KeyValueStorage() = default;
    // Every byte of the stored value (a NUL byte included); nullopt when there is none.
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    // False when the value was not stored.
    virtual bool set(const std::string& key, const std::string& value) = 0;
    // Stores an exact copy of the value under `from` as `to`, true only once the copy reads back
    // the same (a value the storage holds is copied as it is, even one that is not valid text).
    virtual bool copy(const std::string& from, const std::string& to) = 0;
};

// In memory, with room for at most `quota` bytes of keys and values: for tests and fuzzing.
class MemoryKeyValueStorage : public KeyValueStorage {
  public:
    std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool copy(const std::string& from, const std::string& to) override;

    std::size_t quota = std::numeric_limits<std::size_t>::max();
    std::map<std::string, std::string> values;
    int writes = 0; // values stored so far
};

// The first "<key>.unreadable-N" (N = 1, 2, ...) that holds nothing: where a damaged value is
// kept aside without ever replacing one kept aside before.
std::string firstFreeAsideKey(const KeyValueStorage& storage, const std::string& key);

} // namespace cbx
