#pragma once
// Small blocks for what levels make and drop by the thousand (objects, their components): a
// free list per 16-byte size class, refilled from 64 KiB chunks that are kept for reuse (the
// pool is as large as the most ever live at once). One thread, as the engine itself. Under
// AddressSanitizer every block comes from the heap, so a use after free is still reported.
#include <cstddef>
#include <new>

namespace cbx::blockpool {

inline constexpr std::size_t kLargestBlock = 1024; // larger requests go to the heap

void* allocate(std::size_t size);
void release(void* block, std::size_t size) noexcept;

// For std::allocate_shared: the object and its reference counts in one pooled block.
template <class T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(blockpool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { blockpool::release(p, n * sizeof(T)); }
    template <class U> bool operator==(const Allocator<U>&) const { return true; }
};

} // namespace cbx::blockpool
