/*
 * Checks cbx::sortStable() against std::stable_sort on lists of pointers. makeKeys() builds the
 * items, both sorts get the same pointer list with the same comparison, and comparing the results
 * as addresses reveals swapped ties that equal keys would hide. The pointers look into one vector,
 * which must not grow while they are in use.
 */
#include "platform/engine/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

struct Keyed {
    int key;
};

bool byKey(const Keyed* a, const Keyed* b) { return a->key < b->key; }

enum class Shape { Random, Sorted, Reversed, AllEqual };

std::vector<Keyed> makeKeys(std::size_t count, Shape shape) {
    std::vector<Keyed> keys(count);
    unsigned state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned overflow wraps, and the fixed start value gives each run the same data. The
        // random shape takes the high bits because the low bits of such a generator repeat after
        // short periods.
        state = state * 1103515245u + 12345u;
        switch (shape) {
        case Shape::Random:
            keys[i].key = static_cast<int>((state >> 16) % 7); // many ties
            break;
        case Shape::Sorted:
            keys[i].key = static_cast<int>(i / 3);
            break;
        case Shape::Reversed:
            // Falling runs of three ties: 0, 0, 0, -1, -1, -1. The runs must swap places while the
            // items inside each keep their order.
            keys[i].key = -static_cast<int>(i / 3);
            break;
        case Shape::AllEqual:
            keys[i].key = 4;
            break;
        }
    }
    return keys;
}

TEST(SortStable, GivesStdStableSortsOrderTiesIncluded) {
    // Lengths around the insertion-sort limit and the merge widths; pointer identity shows
    // which of equal items went first.
    for (std::size_t count : {0u, 1u, 2u, 3u, 31u, 32u, 33u, 64u, 65u, 100u, 1000u}) {
        for (Shape shape : {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::AllEqual}) {
            std::vector<Keyed> keys = makeKeys(count, shape);
            std::vector<const Keyed*> ours, theirs;
            for (const Keyed& k : keys)
                ours.push_back(&k);
            theirs = ours;
            cbx::sortStable(ours, byKey);
            std::stable_sort(theirs.begin(), theirs.end(), byKey);
            EXPECT_EQ(ours, theirs) << count << " items, shape " << static_cast<int>(shape);
        }
    }
}

TEST(SortStable, TakesACaptureLessLambdaOverMutablePointers) {
    std::vector<Keyed> keys{{3}, {1}, {2}, {1}};
    std::vector<Keyed*> items{&keys[0], &keys[1], &keys[2], &keys[3]};
    cbx::sortStable(items, [](const Keyed* a, const Keyed* b) { return a->key > b->key; });
    // The keys read 3, 2, 1, 1: the two ones tie, so item 1 stays ahead of item 3.
    EXPECT_EQ(items, (std::vector<Keyed*>{&keys[0], &keys[2], &keys[1], &keys[3]}));
}

} // namespace
