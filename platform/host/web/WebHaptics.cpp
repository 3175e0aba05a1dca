#include "platform/host/web/WebHaptics.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, colorbox_vibrate, (int ms), {
    if (typeof navigator !== 'undefined' && navigator.vibrate) {
        try { navigator.vibrate(ms); } catch (e) {}
    }
});
// clang-format on

namespace cbx::web {

int WebHaptics::durationMs(services::HapticPreset preset) {
    // A light tap for picking up and landing, a shorter, softer one for every burst ball.
    return preset == services::HapticPreset::LightImpact ? 15 : 8;
}

void WebHaptics::play(services::HapticPreset preset) { colorbox_vibrate(durationMs(preset)); }

} // namespace cbx::web
