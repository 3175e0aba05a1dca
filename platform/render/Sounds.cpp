#include "platform/render/Sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cbx::render {
namespace {

constexpr float kTwoPi = 6.28318530718f;

bool has(const std::string& lower, const char* word) {
    return lower.find(word) != std::string::npos;
}

template <class F> std::vector<std::int16_t> render(float seconds, F sample) {
    const int count = static_cast<int>(seconds * kSoundSampleRate);
    std::vector<std::int16_t> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSoundSampleRate;
        const float attack = std::min(1.0f, t / 0.004f); // no click at the start
        out[i] = static_cast<std::int16_t>(
            std::clamp(sample(t, t / seconds) * attack, -1.0f, 1.0f) * 30000.0f);
    }
    return out;
}

} // namespace

std::vector<std::int16_t> synthesizeSound(const std::string& clipName) {
    std::string lower = clipName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (has(lower, "burst") || has(lower, "explo") || has(lower, "pop") || has(lower, "vfx")) {
        // A bright pop: a falling tone with a little filtered noise.
        std::uint32_t seed = 12345;
        float noise = 0.0f;
        return render(0.22f, [&](float t, float u) {
            seed = seed * 1664525u + 1013904223u;
            noise = noise * 0.7f + (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.3f;
            const float freq = 880.0f - 500.0f * u;
            return (0.5f * std::sin(kTwoPi * freq * t) + noise) * std::pow(1.0f - u, 2.5f);
        });
    }
    if (has(lower, "land") || has(lower, "drop") || has(lower, "put") || has(lower, "place")) {
        return render(0.12f, [](float t, float u) {
            return 0.8f * std::sin(kTwoPi * (140.0f - 60.0f * u) * t) * (1.0f - u);
        });
    }
    if (has(lower, "coin") || has(lower, "win") || has(lower, "success") || has(lower, "buy")) {
        return render(0.35f, [](float t, float u) {
            const float freq = u < 0.35f ? 988.0f : 1319.0f;
            return 0.45f * std::sin(kTwoPi * freq * t) * (1.0f - u);
        });
    }
    if (has(lower, "move") || has(lower, "ball") || has(lower, "swish")) {
        // A short rising blip; the game varies its pitch per ball.
        return render(0.09f, [](float t, float u) {
            return 0.5f * std::sin(kTwoPi * (520.0f + 380.0f * u) * t) * (1.0f - u);
        });
    }
    return render(
        0.06f, [](float t, float u) { return 0.4f * std::sin(kTwoPi * 660.0f * t) * (1.0f - u); });
}

} // namespace cbx::render
