#pragma once
// The player's settings, kept in the preference store. The keys say "off" so that a store
// that never held them (every game before the settings came) reads as on.
namespace cbx {
class Engine;
}

namespace cbx::scene {

inline constexpr const char* kSoundOffKey = "soundOff";
inline constexpr const char* kVibrationOffKey = "vibrationOff";

bool soundSetting(cbx::Engine& engine);
bool vibrationSetting(cbx::Engine& engine);
// Makes the engine's sound and the haptics service follow the stored settings.
void applySettings(cbx::Engine& engine);

} // namespace cbx::scene
