#pragma once
// The headless state line: one JSON object describing what a player would see.
#include <nlohmann/json.hpp>

namespace cbx {
class Engine;
}

nlohmann::json dumpState(cbx::Engine& engine);
