#include "platform/engine/Object.h"
#include "scene/SceneParts.h"

namespace cbx::scene {

namespace {
glm::vec4 rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            1.0f};
}

struct Look {
    const char* name;
    int hex;
};

// The materials of `looks` into `out`, each with its index as its symbol when `symbols`.
void makeLooks(const Look* looks, std::size_t count, bool symbols, cbx::MaterialRef* out) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] =
            cbx::makeMaterial(looks[i].name, rgb(looks[i].hex), symbols ? static_cast<int>(i) : -1);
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
    static constexpr Look kBalls[kColorCount] = {
        {"ball vermillion", 0xD55E00},     {"ball sky blue", 0x56B4E9},
        {"ball yellow", 0xF0E442},         {"ball bluish green", 0x009E73},
        {"ball reddish purple", 0xCC79A7}, {"ball orange", 0xE69F00},
        {"ball blue", 0x0072B2},           {"ball light grey", 0xDDDDDD},
    };
    static const auto mats = [] {
        std::array<cbx::MaterialRef, kColorCount> out;
        makeLooks(kBalls, out.size(), true, out.data());
        return out;
    }();
    return mats;
}

const std::array<cbx::MaterialRef, 3>& cellMaterials() {
    static constexpr Look kCells[3] = {
        {"cell normal", 0x3A4252}, {"cell highlight", 0x8FB8DE}, {"cell locked", 0x1E222A}};
    static const auto mats = [] {
        std::array<cbx::MaterialRef, 3> out;
        makeLooks(kCells, out.size(), false, out.data());
        return out;
    }();
    return mats;
}

} // namespace cbx::scene
