// Fuzzes the preference file reader: any bytes are either refused or read into values that
// write back to a text which reads again to the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/engine/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, cbx::MemoryPrefStore::Value> values;
    if (!cbx::FilePrefStore::parse(text, values))
        return 0;
    const std::string written = cbx::FilePrefStore::serialize(values);
    std::map<std::string, cbx::MemoryPrefStore::Value> again;
    if (!cbx::FilePrefStore::parse(written, again))
        std::abort(); // the store would refuse a file it wrote itself
    if (cbx::FilePrefStore::serialize(again) != written || again.size() != values.size())
        std::abort(); // a value changed on its way through the file
    return 0;
}
