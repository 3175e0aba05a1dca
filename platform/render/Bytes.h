#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cbx::render {

// Byte buffers for pictures and atlases, filled in bulk. std::vector's own fill (vector(n),
// vector(n, value), resize) is a call per byte in the size-optimised web build, where the page
// runs it before its first frame with code not yet optimised: milliseconds for an atlas.

// `count` zero bytes.
inline std::vector<std::uint8_t> zeroBytes(std::size_t count) {
    const std::unique_ptr<std::uint8_t[]> zeros(new std::uint8_t[count]()); // one memset
    return std::vector<std::uint8_t>(zeros.get(), zeros.get() + count);     // one memcpy
}

// `count` bytes, every one of them written by fill(std::uint8_t* bytes).
template <class Fill> std::vector<std::uint8_t> writtenBytes(std::size_t count, Fill fill) {
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[count]);
    fill(bytes.get());
    return std::vector<std::uint8_t>(bytes.get(), bytes.get() + count);
}

} // namespace cbx::render
