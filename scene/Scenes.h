#pragma once
// The game's scenes, registered with the engine by name ("levelScene").
namespace cbx {
class Engine;
}

void registerScenes(cbx::Engine& engine);
