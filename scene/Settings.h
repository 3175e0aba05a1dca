#pragma once
// The player's settings, kept in the preference store. The keys say "off" so that a store
// that never held them (every game before the settings came) reads as on.
namespace cbx {
class Engine;
}

namespace cbx::scene {

// "soundOff" switched all sound before music had a switch of its own; it now switches the
// sound effects, and a store that has it but no "musicOff" takes its choice for the music too.
inline constexpr const char* kSoundOffKey = "soundOff";
inline constexpr const char* kMusicOffKey = "musicOff";
inline constexpr const char* kVibrationOffKey = "vibrationOff";

bool soundSetting(cbx::Engine& engine); // the sound effects
bool musicSetting(cbx::Engine& engine);
bool vibrationSetting(cbx::Engine& engine);
// Makes the engine's sound and music and the haptics service follow the stored settings,
// after carrying a store of the single sound switch over to the two.
void applySettings(cbx::Engine& engine);

} // namespace cbx::scene
