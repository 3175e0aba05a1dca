#include "platform/host/web/WebAnalytics.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, colorbox_analytics_append, (const char* key, const char* line, int limit), {
    try {
        var name = UTF8ToString(key);
        var stored = window.localStorage.getItem(name);
        var lines = stored ? stored.split('\n') : [];
        lines.push(UTF8ToString(line));
        if (lines.length > limit) lines = lines.slice(lines.length - limit);
        window.localStorage.setItem(name, lines.join('\n'));
    } catch (e) {
        // Storage full or switched off: the event is lost, the game goes on.
    }
    // The page hears of each event (page.js: the first win asks to keep the store).
    var heard = Module['onAnalyticsEvent'];
    if (heard) heard(UTF8ToString(line));
});
// clang-format on

namespace cbx::web {

void WebAnalytics::deliver(const Json& event) {
    colorbox_analytics_append(kStorageKey, event.dump().c_str(), kLimit);
}

} // namespace cbx::web
