#pragma once
// Haptics in the browser: navigator.vibrate where the browser has it, nothing elsewhere.
#include "platform/services/haptics/Haptics.h"

namespace cbx::web {

class WebHaptics : public services::Haptics {
  public:
    void play(services::HapticPreset preset) override;
    // Vibration length of a preset in milliseconds.
    static int durationMs(services::HapticPreset preset);
};

} // namespace cbx::web
