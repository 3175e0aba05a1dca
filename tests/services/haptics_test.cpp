// The recording haptics: every preset counted, only the latest remembered in order.
#include <gtest/gtest.h>

#include "platform/services/haptics/Haptics.h"

namespace {

using cbx::services::HapticPreset;
using cbx::services::RecordingHaptics;

TEST(RecordingHaptics, CountsEveryPresetAndRemembersOnlyTheLatest) {
    RecordingHaptics haptics;
    const std::size_t played = RecordingHaptics::kKept * 3;
    for (std::size_t i = 0; i < played; ++i)
        haptics.play(i % 3 == 0 ? HapticPreset::LightImpact : HapticPreset::SoftImpact);
    haptics.lightImpact(); // the last one
    EXPECT_EQ(haptics.count(HapticPreset::LightImpact), static_cast<std::int64_t>(played / 3 + 1));
    EXPECT_EQ(haptics.count(HapticPreset::SoftImpact), static_cast<std::int64_t>(played * 2 / 3));
    ASSERT_EQ(haptics.recent().size(), RecordingHaptics::kKept);
    EXPECT_EQ(haptics.recent().back(), HapticPreset::LightImpact);
    // The window holds the plays from this one on (the extra light impact included).
    const std::size_t firstKept = played + 1 - RecordingHaptics::kKept;
    EXPECT_EQ(haptics.recent().front(),
              firstKept % 3 == 0 ? HapticPreset::LightImpact : HapticPreset::SoftImpact);
}

} // namespace
