// Fuzzes the browser build's stores through their own start-up over a local-storage-like
// storage: any stored value is read, or kept: copied aside byte for byte, or (when the storage
// is full) left exactly as it was with nothing written over it. Damaged preferences carry over
// what the preference file would. The first byte picks whether the storage has room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/KeyValueStorage.h"
#include "platform/engine/StoragePrefStore.h"
#include "platform/services/purchases/LocalPurchases.h"

namespace {

// The value under `key` was either read, or is still there untouched, or its exact copy is.
void checkKept(const cbx::MemoryKeyValueStorage& storage, const std::string& key,
               const std::string& value, bool read) {
    if (read)
        return;
    const auto aside = storage.get(key + ".unreadable-1");
    const auto original = storage.get(key);
    if (aside ? *aside != value : original != value)
        std::abort(); // a damaged stored value was lost
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool full = data[0] & 1;
    const std::string value(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const std::string key : {"colorbox.prefs", "colorbox.purchases"}) {
        auto storage = std::make_shared<cbx::MemoryKeyValueStorage>();
        storage->values[key] = value;
        if (full)
            storage->quota = key.size() + value.size();
        bool read = true;
        if (key == "colorbox.prefs") {
            cbx::StoragePrefStore store(storage, key, [&](const std::string&) { read = false; });
            std::map<std::string, cbx::MemoryPrefStore::Value> kept;
            if (read ? !cbx::FilePrefStore::parse(value, kept)
                     : (cbx::FilePrefStore::salvage(value, kept), !store.salvaged()))
                std::abort(); // read what does not parse, or warned of what does
            if (store.values() != kept)
                std::abort();         // a value that reads was lost, or one that does not was taken
            store.setInt("level", 1); // a write after start-up never loses the damaged value
            checkKept(*storage, key, value, read);
            if (read && store.getInt("level") != 1)
                std::abort();
        } else {
            cbx::services::LocalPurchases store(storage, key, [&](const std::string& w) {
                // Only damage warns of the ledger itself.
                if (w.find("cannot be read") != std::string::npos)
                    read = false;
            });
            checkKept(*storage, key, value, read);
        }
    }
    return 0;
}
