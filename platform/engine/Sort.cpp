#include "platform/engine/Sort.h"

#include <cstring>
#include <memory>
#include <utility>

namespace cbx::detail {
namespace {

constexpr std::size_t kSlot = sizeof(void*);
// Lists up to this long are sorted by insertion (no buffer); longer ones are merged from
// runs of this length.
constexpr std::size_t kRun = 32;

struct Slots {
    unsigned char* base;
    SlotLess less;
    const void* context;

    unsigned char* at(std::size_t i) const { return base + i * kSlot; }
    bool before(const unsigned char* a, const unsigned char* b) const {
        return less(a, b, context);
    }
};

// Insertion sort of [first, last), whose part before `sortedUpTo` is in order already. An
// element moves left past strictly greater ones only, so equal ones keep their order.
void insertionSort(const Slots& s, std::size_t first, std::size_t sortedUpTo, std::size_t last) {
    alignas(void*) unsigned char held[kSlot];
    for (std::size_t i = sortedUpTo; i < last; ++i) {
        if (!s.before(s.at(i), s.at(i - 1)))
            continue;
        std::memcpy(held, s.at(i), kSlot);
        std::size_t j = i;
        do {
            std::memcpy(s.at(j), s.at(j - 1), kSlot);
            --j;
        } while (j > first && s.before(held, s.at(j - 1)));
        std::memcpy(s.at(j), held, kSlot);
    }
}

// Merges the sorted runs [lo, mid) and [mid, hi) of `from` into `to`; on a tie the left
// run's element goes first.
void merge(const Slots& s, const unsigned char* from, unsigned char* to, std::size_t lo,
           std::size_t mid, std::size_t hi) {
    std::size_t left = lo, right = mid, out = lo;
    while (left < mid && right < hi) {
        const bool takeRight = s.before(from + right * kSlot, from + left * kSlot);
        std::memcpy(to + out++ * kSlot, from + (takeRight ? right++ : left++) * kSlot, kSlot);
    }
    std::memcpy(to + out * kSlot, from + left * kSlot, (mid - left) * kSlot);
    out += mid - left;
    std::memcpy(to + out * kSlot, from + right * kSlot, (hi - right) * kSlot);
}

} // namespace

void sortSlotsStable(void* slots, std::size_t count, SlotLess less, const void* context) {
    const Slots s{static_cast<unsigned char*>(slots), less, context};
    // Most lists come in order already: then nothing moves.
    std::size_t ordered = 1;
    while (ordered < count && !s.before(s.at(ordered), s.at(ordered - 1)))
        ++ordered;
    if (ordered >= count)
        return;
    if (count <= kRun) {
        insertionSort(s, 0, ordered, count);
        return;
    }
    for (std::size_t lo = 0; lo < count; lo += kRun) {
        const std::size_t hi = lo + kRun < count ? lo + kRun : count;
        insertionSort(s, lo, lo + 1, hi);
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[count * kSlot]);
    unsigned char* from = s.base;
    unsigned char* to = buffer.get();
    for (std::size_t width = kRun; width < count; width *= 2) {
        for (std::size_t lo = 0; lo < count; lo += 2 * width) {
            const std::size_t mid = lo + width < count ? lo + width : count;
            const std::size_t hi = lo + 2 * width < count ? lo + 2 * width : count;
            merge(s, from, to, lo, mid, hi);
        }
        std::swap(from, to);
    }
    if (from != s.base)
        std::memcpy(s.base, from, count * kSlot);
}

} // namespace cbx::detail
