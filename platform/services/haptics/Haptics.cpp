/*
 * Names haptic presets and counts plays: the local version reports each to an optional sink, the
 * recording one keeps totals and a bounded recent history.
 */
#include "platform/services/haptics/Haptics.h"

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

void RecordingHaptics::play(HapticPreset preset) {
    // The preset's numeric value is the index, so counts_ needs an entry for every enumerator.
    ++counts_[static_cast<std::size_t>(preset)];
    if (recent_.size() == kKept)
        recent_.pop_front();
    recent_.push_back(preset);
}

std::int64_t RecordingHaptics::count(HapticPreset preset) const {
    return counts_[static_cast<std::size_t>(preset)];
}

} // namespace cbx::services
