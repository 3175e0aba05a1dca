// Fuzzes the purchase ledger reader through the store's own start-up: any file contents are
// read or set aside with a warning, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzFolder.h"
#include "platform/services/purchases/LocalPurchases.h"

namespace {
std::filesystem::path folder() {
    static const std::filesystem::path dir = [] {
        auto d = fuzzsupport::scratchFolder("colorbox-ledger-fuzz");
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = folder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "purchases.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    cbx::services::LocalPurchases store(dir, [](const std::string&) {});
    for (const auto& entry : store.ledger())
        if (entry.transaction.empty() && entry.product.empty() && entry.finished)
            return 0; // touch every entry so that a broken one shows under the sanitizers
    return 0;
}
