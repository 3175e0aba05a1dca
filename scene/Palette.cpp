#include "platform/engine/Object.h"
#include "scene/SceneParts.h"

namespace scene {

namespace {
glm::vec4 rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            1.0f};
}
} // namespace

cbx::MeshRenderer& addMesh(cbx::Object& object, cbx::Mesh mesh, const cbx::MaterialRef& material) {
    auto& renderer = object.add<cbx::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material = material;
    return renderer;
}

const std::array<cbx::MaterialRef, kColorCount>& ballMaterials() {
    // Okabe-Ito, with black swapped for a light grey that reads on the dark board. Each ball
    // also carries its colour's symbol, so no two colours rely on hue alone.
    static const std::array<cbx::MaterialRef, kColorCount> mats = {
        cbx::makeMaterial("ball vermillion", rgb(0xD55E00), 0),
        cbx::makeMaterial("ball sky blue", rgb(0x56B4E9), 1),
        cbx::makeMaterial("ball yellow", rgb(0xF0E442), 2),
        cbx::makeMaterial("ball bluish green", rgb(0x009E73), 3),
        cbx::makeMaterial("ball reddish purple", rgb(0xCC79A7), 4),
        cbx::makeMaterial("ball orange", rgb(0xE69F00), 5),
        cbx::makeMaterial("ball blue", rgb(0x0072B2), 6),
        cbx::makeMaterial("ball light grey", rgb(0xDDDDDD), 7),
    };
    return mats;
}

const std::array<cbx::MaterialRef, 3>& cellMaterials() {
    static const std::array<cbx::MaterialRef, 3> mats = {
        cbx::makeMaterial("cell normal", rgb(0x3A4252)),
        cbx::makeMaterial("cell highlight", rgb(0x8FB8DE)),
        cbx::makeMaterial("cell locked", rgb(0x1E222A)),
    };
    return mats;
}

} // namespace scene
