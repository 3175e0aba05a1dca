#pragma once
// One stable sort for the engine's and the game's lists of pointers. std::stable_sort and
// std::sort make a copy of themselves per comparator (1-3 KB each of the web download); this
// one is compiled once and reaches the comparison through a plain function pointer.
#include <cstddef>
#include <type_traits>
#include <vector>

namespace cbx {
namespace detail {

using SlotLess = bool (*)(const void* a, const void* b, const void* context);

// Sorts `count` pointer-sized slots at `slots` by `less(slotA, slotB, context)`; slots that
// compare equal keep their order. Allocates only for a long list not already in order.
void sortSlotsStable(void* slots, std::size_t count, SlotLess less, const void* context);

template <class T> bool lessThrough(const void* a, const void* b, const void* context) {
    using Less = bool (*)(const T*, const T*);
    return (*static_cast<const Less*>(context))(*static_cast<T* const*>(a),
                                                *static_cast<T* const*>(b));
}

} // namespace detail

// Sorts `items` so that `less` holds between neighbours, equal items keeping the order they
// came in (the order std::stable_sort gives). `less` is a function or a captureless lambda.
template <class T>
void sortStable(std::vector<T*>& items, std::type_identity_t<bool (*)(const T*, const T*)> less) {
    detail::sortSlotsStable(items.data(), items.size(), &detail::lessThrough<T>, &less);
}

} // namespace cbx
