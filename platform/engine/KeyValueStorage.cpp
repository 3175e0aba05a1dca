/*
 * Keeps text pairs in a map under a byte budget and finds unused names for values set aside. A
 * write is measured before the map changes, so a refused one leaves the old value in place.
 */
#include "platform/engine/KeyValueStorage.h"

namespace cbx {

std::optional<std::string> MemoryKeyValueStorage::get(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

bool MemoryKeyValueStorage::set(const std::string& key, const std::string& value) {
    std::size_t used = 0;
    for (const auto& [k, v] : values)
        if (k != key)
            used += k.size() + v.size();
    // `used` leaves out the pair being replaced. Testing the sum first keeps the unsigned
    // subtraction from wrapping: with quota 10 and a 12-byte pair, 10 - 12 would be huge.
    if (key.size() + value.size() > quota || used > quota - key.size() - value.size())
        return false;
    values[key] = value;
    ++writes;
    return true;
}

bool MemoryKeyValueStorage::copy(const std::string& from, const std::string& to) {
    const auto value = get(from);
    return value && set(to, *value) && get(to) == value;
}

std::string firstFreeAsideKey(const KeyValueStorage& storage, const std::string& key) {
    for (int n = 1;; ++n) {
        std::string candidate = key + ".unreadable-" + std::to_string(n);
        if (!storage.get(candidate))
            return candidate;
    }
}

} // namespace cbx
