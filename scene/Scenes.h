#pragma once
// The game's scenes, registered with the engine by name ("levelScene").
namespace cbx {
class Engine;
}

namespace cbx::scene {

void registerScenes(cbx::Engine& engine);

} // namespace cbx::scene
