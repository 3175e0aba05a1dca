#pragma once
// The one shared, seedable random generator. Draws are made over a fixed generator (PCG32) so
// that a seed gives the same game with every standard library.
#include <cstdint>

namespace cbx {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // PCG32's own seeding with an explicit stream (pcg32_srandom), as in its reference outputs.
    void setSeed(std::uint64_t seed, std::uint64_t stream);
    std::uint32_t next();
    // Uniform integer in [lo, hi], both ends included; lo > hi is swapped.
    std::int32_t range(std::int32_t lo, std::int32_t hi);
    // Uniform float in [lo, hi], both ends reachable.
    float range(float lo, float hi);
    // Uniform float in [0, 1], both ends included.
    float value();

    // The generator as it stands, to go on from the same draw later (a replay that starts at a
    // level's start mid-run).
    struct State {
        std::uint64_t state = 0;
        std::uint64_t inc = 0;
    };
    State state() const { return {state_, inc_}; }
    void restore(const State& s) {
        state_ = s.state;
        inc_ = s.inc | 1u;
    }

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

} // namespace cbx
