#pragma once
// The game's sounds, generated at start (no sound files): the kind is chosen by words in the
// clip name the scene gives (move, burst, land, coin, ...).
#include <cstdint>
#include <string>
#include <vector>

namespace cbx::render {

inline constexpr int kSoundSampleRate = 22050;

// Mono 16-bit samples at kSoundSampleRate.
std::vector<std::int16_t> synthesizeSound(const std::string& clipName);

} // namespace cbx::render
