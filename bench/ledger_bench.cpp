// Reading the purchase ledger at its size limit (16 MiB, about 120 000 finished transactions, as
// the store writes them) against the floor: the least the same job needs, the file read whole
// and its JSON parsed. Run interleaved and repeated; the ratio of the medians is the figure:
//   build/release/bench/bench_ledger_bench --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true (one command line)
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/Json.h"
#include "platform/engine/SafeFile.h"
#include "platform/services/purchases/LocalPurchases.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 16u << 20;

cbx::Json transaction(long long n) {
    return cbx::Json::object({{"transaction", "local-" + std::to_string(n)},
                              {"product", "coins_500"},
                              {"state", "finished"},
                              {"balanceBefore", 100.0 + 500.0 * static_cast<double>(n)},
                              {"amount", 500.0}});
}

// A folder holding purchases.json just under the limit, made once.
const fs::path& ledgerFolder() {
    static const fs::path folder = [] {
        char name[] = "/tmp/colorbox-ledger-bench-XXXXXX";
        const fs::path dir = ::mkdtemp(name);
        auto ledger = [](long long count) {
            cbx::Json json;
            json["next"] = count + 1;
            json["transactions"] = cbx::Json::array();
            for (long long n = 1; n <= count; ++n)
                json["transactions"].push(transaction(n));
            return json.dump(1) + "\n";
        };
        // Sized from a small one, then cut until it is not over the limit (the store would
        // not read it).
        const std::string sample = ledger(1000);
        long long count = static_cast<long long>(kLimit / (sample.size() / 1000.0));
        std::string text = ledger(count);
        while (text.size() > kLimit)
            text = ledger(
                count -= 1 + static_cast<long long>((text.size() - kLimit) * 1000 / sample.size()));
        if (!cbx::writeFileAtomically(dir / "purchases.json", text))
            std::perror("ledger_bench: cannot write the ledger");
        std::printf("ledger: %zu bytes, %lld transactions\n", text.size(), count);
        return dir;
    }();
    return folder;
}

void BM_LedgerRead(benchmark::State& state) {
    const fs::path& folder = ledgerFolder();
    for (auto _ : state) {
        cbx::services::LocalPurchases store(folder, [](const std::string& warning) {
            std::fprintf(stderr, "ledger_bench: %s\n", warning.c_str());
        });
        benchmark::DoNotOptimize(store.ledger().size());
    }
}
BENCHMARK(BM_LedgerRead)->Unit(benchmark::kMillisecond);

// The floor: the same bytes read and parsed, nothing checked or kept.
void BM_LedgerFloor(benchmark::State& state) {
    const fs::path file = ledgerFolder() / "purchases.json";
    for (auto _ : state) {
        const cbx::FileRead read = cbx::readRegularFile(file, kLimit);
        bool ok = false;
        const cbx::Json json = cbx::Json::parse(read.text, ok);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(json["transactions"].size());
    }
}
BENCHMARK(BM_LedgerFloor)->Unit(benchmark::kMillisecond);

} // namespace
