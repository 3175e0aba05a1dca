// The preference store of the browser build over a key-value storage (local storage): damaged
// values are kept, never overwritten, also when the storage is full.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/StoragePrefStore.h"

namespace {

using cbx::MemoryKeyValueStorage;
using cbx::StoragePrefStore;

struct Warnings {
    std::vector<std::string> lines;
    cbx::Callback<void(const std::string&)> sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(StoragePrefStore, ReadsAndRewritesItsKey) {
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    storage->values["colorbox.prefs"] = "f coin 500\ni level 3\n";
    Warnings warnings;
    StoragePrefStore store(storage, "colorbox.prefs", warnings.sink());
    EXPECT_EQ(store.getInt("level"), 3);
    EXPECT_EQ(store.getDouble("coin"), 500.0);
    store.setInt("level", 4);
    EXPECT_EQ(storage->values["colorbox.prefs"], "f coin 500\ni level 4\n");
    EXPECT_TRUE(warnings.lines.empty());
}

struct DamageCase {
    const char* name;
    std::string stored;
    bool room; // whether the storage has room for a copy
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoragePrefDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoragePrefDamage, TheDamagedValueIsCopiedAsideOrLeftAsItIs) {
    const DamageCase& c = GetParam();
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    storage->values["colorbox.prefs"] = c.stored;
    storage->values["colorbox.prefs.unreadable-1"] = "kept from an earlier visit";
    if (!c.room) // full: not one more byte fits
        storage->quota = c.stored.size() + 14 + 26 + 27;
    Warnings warnings;
    StoragePrefStore store(storage, "colorbox.prefs", warnings.sink());
    EXPECT_FALSE(store.hasKey("level")) << "a damaged value is not half read";
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(store.saving(), c.room);
    store.setInt("level", 1);
    store.setDouble("coin", 200.0);
    EXPECT_EQ(storage->values["colorbox.prefs.unreadable-1"], "kept from an earlier visit");
    if (c.room) {
        EXPECT_EQ(storage->values.at("colorbox.prefs.unreadable-2"), c.stored);
        EXPECT_NE(warnings.lines[0].find("kept them under 'colorbox.prefs.unreadable-2'"),
                  std::string::npos)
            << warnings.lines[0];
        EXPECT_EQ(storage->values["colorbox.prefs"], "f coin 200\ni level 1\n");
    } else {
        EXPECT_EQ(storage->values.count("colorbox.prefs.unreadable-2"), 0u);
        EXPECT_NE(warnings.lines[0].find("could not be kept aside"), std::string::npos)
            << warnings.lines[0];
        EXPECT_EQ(storage->values["colorbox.prefs"], c.stored) << "the only copy stays";
    }
}

const std::string kWithNul = std::string("i level 7\nf coin 5", 18) + std::string(1, '\0') + "9\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StoragePrefDamage,
    ::testing::Values(DamageCase{"NulWithRoom", kWithNul, true},
                      DamageCase{"NulStorageFull", kWithNul, false},
                      DamageCase{"CutOffWithRoom", "i level 7\nf coin", true},
                      DamageCase{"CutOffStorageFull", "i level 7\nf coin", false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(StoragePrefStore, AWriteTheStorageRefusesIsSaidAndKeptInMemory) {
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    storage->quota = 30;
    Warnings warnings;
    StoragePrefStore store(storage, "colorbox.prefs", warnings.sink());
    store.setInt("level", 2);
    ASSERT_TRUE(warnings.lines.empty());
    store.setDouble("a much longer key than fits", 1.0);
    EXPECT_EQ(store.getDouble("a much longer key than fits"), 1.0);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("stored again with the next change"), std::string::npos);
    EXPECT_EQ(storage->values["colorbox.prefs"], "i level 2\n");
    EXPECT_TRUE(store.unsaved());
    store.setInt("level", 3);
    EXPECT_EQ(warnings.lines.size(), 1u) << "said once, not at every refused write";
    // Room again: the next write stores everything kept.
    storage->quota = 1000;
    store.setInt("propeller", 1);
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(storage->values["colorbox.prefs"],
              "f a%20much%20longer%20key%20than%20fits 1\ni level 3\ni propeller 1\n");
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[1].find("stored again"), std::string::npos);
}

} // namespace
