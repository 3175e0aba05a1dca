#include "platform/engine/Engine.h"
#include "scene/SceneParts.h"

// Propeller power-up: the propeller template (its component comes with the feature).
namespace scene {

cbx::Prefab makePropellerTemplate() {
    cbx::Prefab prefab;
    prefab.name = "propeller";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& propeller = engine.createObject("propeller");
        auto& mesh = propeller.add<cbx::MeshRenderer>();
        mesh.mesh = cbx::Mesh::Torus;
        mesh.material = cbx::makeMaterial("propeller", {0.9f, 0.9f, 0.95f, 1.0f});
        return propeller;
    };
    return prefab;
}

void hookPropeller(cbx::Engine&, LevelScene&) {}

} // namespace scene
