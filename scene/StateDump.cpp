#include "scene/StateDump.h"

#include "platform/engine/Engine.h"

nlohmann::json dumpState(cbx::Engine& engine) {
    nlohmann::json state;
    state["time"] = engine.time();
    state["frame"] = engine.frameCount();
    state["level"] = engine.prefs().getInt("level");
    state["coin"] = engine.prefs().getFloat("coin");
    state["propeller"] = engine.prefs().getInt("propeller");
    state["log"] = engine.log().takeNew();
    return state;
}
