#include "platform/engine/Random.h"

#include <algorithm>
#include <utility>

namespace cbx {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// PCG32's default increment; one stream for the whole game.
constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL >> 1;
} // namespace

void Random::setSeed(std::uint64_t seed) { setSeed(seed, kDefaultStream); }

void Random::setSeed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    inc_ = (stream << 1) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    // PCG32, XSH RR output.
    std::uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

std::int32_t Random::range(std::int32_t lo, std::int32_t hi) {
    if (lo > hi)
        std::swap(lo, hi);
    std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo);
    if (span == 0xffffffffu)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + next());
    std::uint32_t count = span + 1;
    // Reject the few lowest draws that would make the remainder favour small values.
    std::uint32_t threshold = (0u - count) % count;
    for (;;) {
        std::uint32_t r = next();
        if (r >= threshold) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + r % count);
        }
    }
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps: 0 and 1 are both exact and reachable.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::range(float lo, float hi) {
    float t = value();
    // The ends are returned exactly; rounding of lo + (hi - lo) could otherwise miss hi.
    if (t == 0.0f)
        return lo;
    if (t == 1.0f)
        return hi;
    float result = lo + t * (hi - lo);
    return std::clamp(result, std::min(lo, hi), std::max(lo, hi));
}

} // namespace cbx
