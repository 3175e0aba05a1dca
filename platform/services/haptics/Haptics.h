#pragma once
// Haptic feedback. The game plays two presets: a light impact when a container
// is picked up and when it lands, a soft impact for every ball burst.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/engine/Callback.h"

namespace cbx::services {

enum class HapticPreset { LightImpact, SoftImpact };
inline constexpr std::size_t kHapticPresets = 2; // the values of HapticPreset

const char* hapticPresetName(HapticPreset preset);

class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void play(HapticPreset preset) = 0;
    // Off (the player's vibration setting), the presets reach no device at all.
    bool enabled = true;
    void lightImpact() {
        if (enabled)
            play(HapticPreset::LightImpact);
    }
    void softImpact() {
        if (enabled)
            play(HapticPreset::SoftImpact);
    }
};

// The default outside the browser: no device to shake, so each preset becomes a log line
// ("haptic LightImpact") through `sink` when one is set (the desktop's verbose mode).
class LocalHaptics : public Haptics {
  public:
    explicit LocalHaptics(Callback<void(const std::string&)> sink = {}) : sink_(std::move(sink)) {}
    void play(HapticPreset preset) override;
    int played() const { return played_; }

  private:
    Callback<void(const std::string&)> sink_;
    int played_ = 0;
};

// Test double and the bot's burst counter: counts every preset played and remembers the
// latest kKept in order (a bot plays for hours: the whole history would grow without end).
class RecordingHaptics : public Haptics {
  public:
    static constexpr std::size_t kKept = 64;
    void play(HapticPreset preset) override;
    std::int64_t count(HapticPreset preset) const;
    // The latest presets, oldest first.
    const std::deque<HapticPreset>& recent() const { return recent_; }

  private:
    std::int64_t counts_[kHapticPresets] = {};
    std::deque<HapticPreset> recent_;
};

} // namespace cbx::services
