#pragma once
// Triangle lists for the engine's mesh kinds, generated in code (no model files). Sizes follow
// the usual unit shapes: box 1 x 1 x 1, sphere diameter 1, quad 1 x 1 in the x-y plane facing
// -z, cylinder diameter 1 and height 2 along y, torus of radius 0.5 (tube 0.15) in the x-z plane.
#include <vector>

#include "platform/engine/Render.h"

namespace cbx::render {

struct Vertex {
    float position[3];
    float normal[3];
};

// `opaque`: the order of faces for a mesh drawn opaque (the box puts its top first).
std::vector<Vertex> buildMesh(Mesh mesh, bool opaque = false);

} // namespace cbx::render
