#pragma once
// The inputs kept for a fuzz target: its seeds (fuzz/seeds/<target>/) and every crash found
// and fixed (fuzz/regressions/<target>/), each replayed through the target's own entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fuzzregress {

inline std::vector<std::filesystem::path> keptInputs(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const char* kind : {"seeds", "regressions"}) {
        const auto dir = std::filesystem::path(COLORBOX_SOURCE_DIR) / "fuzz" / kind / target;
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    return files;
}

template <class Entry> void replayAll(const std::string& target, Entry entry) {
    const auto files = keptInputs(target);
    EXPECT_FALSE(files.empty()) << "no seed for the fuzz target " << target << " in fuzz/seeds/"
                                << target;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = testsupport::readFile(file);
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

} // namespace fuzzregress
