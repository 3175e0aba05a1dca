#include "platform/engine/BlockPool.h"

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CBX_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CBX_POOL_BYPASS 1
#endif
#endif

namespace cbx::blockpool {

namespace {

constexpr std::size_t kGranule = 16; // also the alignment of every block
constexpr std::size_t kClasses = kLargestBlock / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kClasses] = {};
    std::vector<std::byte*> chunks; // kept for good, like the pool itself
    std::byte* carve = nullptr;     // the unused end of the newest chunk
    std::size_t carveLeft = 0;

    void* take(std::size_t cls) {
        if (FreeBlock* block = free[cls]) {
            free[cls] = block->next;
            return block;
        }
        const std::size_t bytes = (cls + 1) * kGranule;
        if (carveLeft < bytes) {
            // The rest of the old chunk goes to the free lists of the sizes it still fits.
            while (carveLeft >= kGranule) {
                const std::size_t c = carveLeft / kGranule - 1;
                put(carve, c);
                carve += (c + 1) * kGranule;
                carveLeft -= (c + 1) * kGranule;
            }
            carve =
                static_cast<std::byte*>(::operator new(kChunkBytes, std::align_val_t(kGranule)));
            chunks.push_back(carve);
            carveLeft = kChunkBytes;
        }
        void* block = carve;
        carve += bytes;
        carveLeft -= bytes;
        return block;
    }
    void put(void* block, std::size_t cls) {
        auto* f = static_cast<FreeBlock*>(block);
        f->next = free[cls];
        free[cls] = f;
    }
};

// Unused when the pool is bypassed (sanitizer builds).
[[maybe_unused]] Pool& pool() {
    static Pool* instance = new Pool; // never destroyed: blocks may be released at exit
    return *instance;
}

} // namespace

void* allocate(std::size_t size) {
#ifndef CBX_POOL_BYPASS
    if (size > 0 && size <= kLargestBlock)
        return pool().take((size - 1) / kGranule);
#endif
    return ::operator new(size);
}

void release(void* block, [[maybe_unused]] std::size_t size) noexcept {
    if (!block)
        return;
#ifndef CBX_POOL_BYPASS
    if (size > 0 && size <= kLargestBlock) {
        pool().put(block, (size - 1) / kGranule);
        return;
    }
#endif
    // Unsized: clang does not enable sized deallocation by default.
    ::operator delete(block);
}

} // namespace cbx::blockpool
