#include "platform/render/Sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Callback.h"

namespace cbx::render {
namespace {

constexpr float kTwoPi = 6.28318530718f;

bool has(const std::string& lower, const char* word) {
    return lower.find(word) != std::string::npos;
}

// One sampling loop for every sound: each sound only says what its sample at time t (u of the
// way through) is.
std::vector<std::int16_t> render(float seconds, const Callback<float(float t, float u)>& sample) {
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

// A struck note: a sine with a little of its octave, dying away over `decay` seconds.
float bell(float freq, float t, float decay) {
    return (std::sin(kTwoPi * freq * t) + 0.3f * std::sin(kTwoPi * 2.0f * freq * t)) *
           std::exp(-t / decay);
}

// The soft background: four bars of slow chords on sine voices, whole cycles only, so the
// end meets the start without a click when it loops.
std::vector<std::int16_t> backgroundLoop() {
    constexpr float kBar = 2.0f;
    // Am - F - C - G, three voices each.
    const float chords[4][3] = {{220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {196.0f, 261.63f, 329.63f},
                                {196.0f, 246.94f, 293.66f}};
    const int count = static_cast<int>(4 * kBar * kSoundSampleRate);
    std::vector<std::int16_t> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kSoundSampleRate;
        const int bar = std::min(3, static_cast<int>(t / kBar));
        const float inBar = t - bar * kBar;
        // Each chord swells in and fades before the next, so the joins are silent.
        const float swell = std::sin(3.14159265f * inBar / kBar);
        float sum = 0.0f;
        for (float f : chords[bar])
            sum += std::sin(kTwoPi * f * inBar);
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(sum / 3.0f * swell * swell * 0.18f * 30000.0f);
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
    if (has(lower, "music") || has(lower, "loop")) {
        return backgroundLoop();
    }
    if (has(lower, "win") || has(lower, "success")) {
        // A rising major arpeggio, each note ringing on under the next.
        return render(0.9f, [](float t, float) {
            const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) {
                const float at = t - 0.12f * static_cast<float>(i);
                if (at > 0.0f)
                    sum += bell(notes[i], at, 0.5f) * (i == 3 ? 0.9f : 0.6f);
            }
            return 0.35f * sum * std::min(1.0f, (0.9f - t) / 0.1f);
        });
    }
    if (has(lower, "fail") || has(lower, "lose")) {
        // Three falling notes, soft: the level is lost, not the game.
        return render(0.8f, [](float t, float) {
            const float notes[] = {392.0f, 329.63f, 261.63f};
            const int i = std::min(2, static_cast<int>(t / 0.22f));
            const float at = t - 0.22f * static_cast<float>(i);
            return 0.45f * bell(notes[i], at, i == 2 ? 0.35f : 0.18f) *
                   std::min(1.0f, (0.8f - t) / 0.1f);
        });
    }
    if (has(lower, "coin") || has(lower, "buy")) {
        // Two bright pings, the second higher.
        return render(0.35f, [](float t, float u) {
            const float freq = u < 0.3f ? 1318.5f : 1975.5f;
            const float at = u < 0.3f ? t : t - 0.105f;
            return 0.4f * bell(freq, at, 0.12f) * std::min(1.0f, (1.0f - u) * 8.0f);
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
