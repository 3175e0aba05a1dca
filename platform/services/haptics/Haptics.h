#pragma once
// Haptic feedback. The game plays two presets: a light impact when a container
// is picked up and when it lands, a soft impact for every ball burst.
#include <functional>
#include <string>
#include <vector>

namespace cbx::services {

enum class HapticPreset { LightImpact, SoftImpact };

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
    explicit LocalHaptics(std::function<void(const std::string&)> sink = {})
        : sink_(std::move(sink)) {}
    void play(HapticPreset preset) override;
    int played() const { return played_; }

  private:
    std::function<void(const std::string&)> sink_;
    int played_ = 0;
};

// Test double: remembers every preset in order.
class RecordingHaptics : public Haptics {
  public:
    void play(HapticPreset preset) override { calls.push_back(preset); }
    int count(HapticPreset preset) const;
    std::vector<HapticPreset> calls;
};

} // namespace cbx::services
