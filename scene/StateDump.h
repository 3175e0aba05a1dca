#pragma once
// The headless state line: one JSON object describing what a player would see.
#include <string>

#include "platform/engine/Callback.h"
#include "platform/engine/Json.h"

namespace cbx {
class Engine;
}

namespace cbx::scene {

cbx::Json dumpState(cbx::Engine& engine);

// A window the dump reports under "windows" (key: bought, notice, adCard, storeCard, review,
// ...): the probe says whether it is in view. Features register theirs as they build the scene
// (the probes belong to the scene and go with it); a key without a probe reads false. A later
// registration under the same key replaces the earlier one.
void registerWindowProbe(cbx::Engine& engine, const std::string& key,
                         cbx::Callback<bool(cbx::Engine&)> probe);

// The dump's "controls": every control a tap can press now, {name, x, y, w, h} in points from
// the top left of the screen, the name the one `press` takes.
cbx::Json controlsJson(cbx::Engine& engine);

} // namespace cbx::scene
