// The preference store of the browser build over a key-value storage (local storage): what still
// reads of a damaged value is carried over, the damaged value itself kept, never overwritten,
// also when the storage is full.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/StoragePrefStore.h"

namespace {

using cbx::MemoryKeyValueStorage;
using cbx::StoragePrefStore;

// Collects the store's warnings, one entry each. The sink holds a pointer to this object, so it
// must outlive the store and must not be moved; the tests declare it before the store, which makes
// it the last of the two to be destroyed.
struct Warnings {
    std::vector<std::string> lines;
    cbx::Callback<void(const std::string&)> sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(StoragePrefStore, ReadsAndRewritesItsKey) {
    // The test shares ownership of the storage with the store, so it can look at the raw text
    // behind it after each write.
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    storage->values["colorbox.prefs"] = "f coin 500\ni level 3\n";
    Warnings warnings;
    StoragePrefStore store(storage, "colorbox.prefs", warnings.sink());
    EXPECT_EQ(store.getInt("level"), 3);
    EXPECT_EQ(store.getDouble("coin"), 500.0);
    // The change reaches the storage within the call, with no separate save, and the whole text is
    // written anew, including the untouched coin.
    store.setInt("level", 4);
    EXPECT_EQ(storage->values["colorbox.prefs"], "f coin 500\ni level 4\n");
    EXPECT_TRUE(warnings.lines.empty());
}

TEST(StoragePrefStore, WindowsLineEndingsRead) {
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    storage->values["colorbox.prefs"] = "f coin 900\r\ni level 7\r\n";
    Warnings warnings;
    StoragePrefStore store(storage, "colorbox.prefs", warnings.sink());
    EXPECT_EQ(store.getInt("level"), 7);
    EXPECT_EQ(store.getDouble("coin"), 900.0);
    EXPECT_FALSE(store.salvaged());
    EXPECT_TRUE(warnings.lines.empty());
    EXPECT_EQ(storage->values.count("colorbox.prefs.unreadable-1"), 0u);
    // The first change rewrites the text with plain line feeds, so the carriage returns go without
    // having counted as damage.
    store.setInt("level", 8);
    EXPECT_EQ(storage->values["colorbox.prefs"], "f coin 900\ni level 8\n");
}

struct DamageCase {
    const char* name;
    std::string stored;
    std::string kept; // the values still read, as the store writes them
    bool room;        // whether the storage has room for a copy
};

// Without this, GoogleTest would print the raw bytes of the struct, which include pointers and
// padding and so can differ between runs.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoragePrefDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoragePrefDamage, EveryValueThatReadsIsKeptAndTheDamagedTextToo) {
    const DamageCase& c = GetParam();
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    storage->values["colorbox.prefs"] = c.stored;
    // Occupies the first name for a kept copy, so the store has to move on to unreadable-2 instead
    // of replacing it.
    storage->values["colorbox.prefs.unreadable-1"] = "kept from an earlier visit";
    // The quota counts keys and values: 14 is the length of colorbox.prefs, 26 that of the earlier
    // visit's text and 27 that of its key. JunkLineStorageFull stores 34 bytes, so its quota is
    // 101, exactly what is already there.
    if (!c.room) // full: not one more byte fits
        storage->quota = c.stored.size() + 14 + 26 + 27;
    Warnings warnings;
    StoragePrefStore store(storage, "colorbox.prefs", warnings.sink());
    EXPECT_EQ(cbx::FilePrefStore::serialize(store.values()), c.kept);
    EXPECT_TRUE(store.salvaged());
    // Stops the test here if there is no warning, because the checks below index the first one.
    ASSERT_EQ(warnings.lines.size(), 1u);
    // Without room for a copy the store stops saving, since a write would destroy the only text
    // left.
    EXPECT_EQ(store.saving(), c.room);
    EXPECT_EQ(storage->values["colorbox.prefs.unreadable-1"], "kept from an earlier visit");
    if (c.room) {
        EXPECT_EQ(storage->values.at("colorbox.prefs.unreadable-2"), c.stored);
        EXPECT_NE(warnings.lines[0].find("kept them under 'colorbox.prefs.unreadable-2'"),
                  std::string::npos)
            << warnings.lines[0];
        // When nothing could be read there are no values to write back at once, so the main key is
        // not checked in that case.
        if (!c.kept.empty()) {
            EXPECT_EQ(storage->values["colorbox.prefs"], c.kept) << "saved at once, sound";
        }
        store.setInt("level", 8);
        EXPECT_EQ(storage->values.at("colorbox.prefs.unreadable-2"), c.stored);
    } else {
        EXPECT_EQ(storage->values.count("colorbox.prefs.unreadable-2"), 0u);
        EXPECT_NE(warnings.lines[0].find("could not be kept aside"), std::string::npos)
            << warnings.lines[0];
        store.setInt("level", 8);
        EXPECT_EQ(storage->values["colorbox.prefs"], c.stored) << "the only copy stays";
    }
    if (!c.kept.empty()) {
        EXPECT_NE(warnings.lines[0].find("carried over"), std::string::npos) << warnings.lines[0];
    }
}

// The first part is given as 18 bytes, 10 for the level line and 8 for the start of the coin line.
// The zero byte then falls inside the number 5?9, which a reader stopping there would take for a
// coin of 5; the cases expect coin to be dropped instead.
const std::string kWithNul = std::string("i level 7\nf coin 5", 18) + std::string(1, '\0') + "9\n";

// A last line without its line feed counts as cut off even if it parses: in CutOffNumber the 90
// could be the start of 900, so coin is dropped. A key given twice loses both values, as neither
// can be preferred.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoragePrefDamage,
    ::testing::Values(DamageCase{"JunkLine", "f coin 900\nthis is junk\ni level 7\n",
                                 "f coin 900\ni level 7\n", true},
                      DamageCase{"JunkLineStorageFull", "f coin 900\nthis is junk\ni level 7\n",
                                 "f coin 900\ni level 7\n", false},
                      DamageCase{"CutOffLastLine", "f coin 900\ni level 7\ni propel",
                                 "f coin 900\ni level 7\n", true},
                      DamageCase{"CutOffNumber", "i level 7\nf coin 90", "i level 7\n", true},
                      DamageCase{"NulWithRoom", kWithNul, "i level 7\n", true},
                      DamageCase{"NulStorageFull", kWithNul, "i level 7\n", false},
                      DamageCase{"WindowsLinesAndJunk", "f coin 900\r\n\x01\x02\r\ni level 7\r\n",
                                 "f coin 900\ni level 7\n", true},
                      DamageCase{"KeyTwiceTrustsNeither", "i level 7\ni level 9\nf coin 900\n",
                                 "f coin 900\n", true},
                      DamageCase{"NothingReads", "\x7f\x45\x4c\x46 binary", "", true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(StoragePrefStore, AWriteTheStorageRefusesIsSaidAndKeptInMemory) {
    auto storage = std::make_shared<MemoryKeyValueStorage>();
    // Room for the 14 bytes of the key and 16 of text. The level line takes 10 and fits; the long
    // key's line alone takes 42, with each space written as %20.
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
    // Refused too, although its own line is short, because each write carries all values and the
    // long key is still among them.
    store.setInt("level", 3);
    EXPECT_EQ(warnings.lines.size(), 1u) << "said once, not at every refused write";
    // Room again: the next write stores everything kept.
    storage->quota = 1000;
    // One change stores all three values, in order of their keys, so level 3 from the refused
    // write arrives as well.
    store.setInt("propeller", 1);
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(storage->values["colorbox.prefs"],
              "f a%20much%20longer%20key%20than%20fits 1\ni level 3\ni propeller 1\n");
    // The second warning tells that saving works again, which ends the state announced by the
    // first.
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[1].find("stored again"), std::string::npos);
}

} // namespace
