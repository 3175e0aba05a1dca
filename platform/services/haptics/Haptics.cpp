#include "platform/services/haptics/Haptics.h"

#include <algorithm>

namespace cbx::services {

const char* hapticPresetName(HapticPreset preset) {
    switch (preset) {
    case HapticPreset::LightImpact:
        return "LightImpact";
    case HapticPreset::SoftImpact:
        return "SoftImpact";
    }
    return "Unknown";
}

void LocalHaptics::play(HapticPreset preset) {
    ++played_;
    if (sink_)
        sink_(std::string("haptic ") + hapticPresetName(preset));
}

int RecordingHaptics::count(HapticPreset preset) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), preset));
}

} // namespace cbx::services
