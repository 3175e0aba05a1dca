#include "scene/Scenes.h"

#include "platform/engine/Engine.h"

// Placeholder until the level scene is built: an empty scene under the right name.
void registerScenes(cbx::Engine& engine) {
    engine.registerScene("levelScene", [](cbx::Engine&) {});
}
