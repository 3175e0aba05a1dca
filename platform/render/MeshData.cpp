/*
 * Generates each shape as a plain triangle list: three vertices make a triangle, and shared
 * corners are repeated, not indexed. The generators walk their surface in quads and pass the
 * corners to quadCorners, which splits them; the cylinder adds its cap triangles directly. Flat
 * faces give all their corners one normal, while curved surfaces give each corner its own, so that
 * shading runs smoothly across the edges. buildMesh picks the generator.
 */
#include "platform/render/MeshData.h"

#include <cmath>
#include <utility>

namespace cbx::render {
namespace {

constexpr float kPi = 3.14159265358979f;

void push(std::vector<Vertex>& out, glm::vec3 p, glm::vec3 n) {
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
}

struct Corner {
    glm::vec3 p, n;
};

// The quad a-b-c-d as the triangles a-b-c and a-c-d.
void quadCorners(std::vector<Vertex>& out, Corner a, Corner b, Corner c, Corner d) {
    // The corners must go round the quad's edge in order, as a-c is the diagonal both triangles
    // share.
    for (const Corner& k : {a, b, c, a, c, d})
        push(out, k.p, k.n);
}

void quadFace(std::vector<Vertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
              glm::vec3 n) {
    quadCorners(out, {a, n}, {b, n}, {c, n}, {d, n});
}

std::vector<Vertex> box(bool opaque) {
    std::vector<Vertex> out;
    const float h = 0.5f;
    // Opaque boxes put the top first and the bottom last: the camera looks down, so the faces
    // it sees are drawn before those behind them, which the depth test then skips unshaded.
    // See-through ones keep the order their blending has always had.
    const std::pair<int, float> topFirst[] = {{1, 1.0f},  {0, -1.0f}, {0, 1.0f},
                                              {2, -1.0f}, {2, 1.0f},  {1, -1.0f}};
    const std::pair<int, float> byAxis[] = {{0, -1.0f}, {0, 1.0f},  {1, -1.0f},
                                            {1, 1.0f},  {2, -1.0f}, {2, 1.0f}};
    for (const auto& [axis, sign] : opaque ? topFirst : byAxis) {
        glm::vec3 n(0.0f);
        n[axis] = sign;
        glm::vec3 u(0.0f), v(0.0f);
        // The half edges lie along the other two axes, found by counting on modulo 3: a face on
        // axis 1 gets u along axis 2 and v along axis 0. Both signs use the same u and v, so
        // opposite faces wind the same way in space, and back-face culling would drop three of the
        // six.
        u[(axis + 1) % 3] = h;
        v[(axis + 2) % 3] = h;
        const glm::vec3 c = n * h;
        quadFace(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
    return out;
}

std::vector<Vertex> sphere() {
    std::vector<Vertex> out;
    // 16 * 24 quads of six vertices: 2304 in all.
    const int rings = 16, segments = 24;
    // Each ring's angle's sine and cosine once, not once a corner: the page builds the sphere
    // for its first frame with code not yet optimised, where a sine costs.
    auto at = [](float sinTheta, float cosTheta, float phi) {
        return glm::vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r) {
        // The angle runs from the top pole down. In the first ring a and b both lie on the pole,
        // so only the triangle a-c-d has any area there.
        const float t0 = kPi * r / rings, t1 = kPi * (r + 1) / rings;
        const float s0 = std::sin(t0), c0 = std::cos(t0), s1 = std::sin(t1), c1 = std::cos(t1);
        for (int s = 0; s < segments; ++s) {
            const float p0 = 2 * kPi * s / segments, p1 = 2 * kPi * (s + 1) / segments;
            const glm::vec3 a = at(s0, c0, p0), b = at(s0, c0, p1), c = at(s1, c1, p1),
                            d = at(s1, c1, p0);
            // On a unit sphere a point is its own normal; halving it gives the position for
            // diameter 1.
            quadCorners(out, {a * 0.5f, a}, {b * 0.5f, b}, {c * 0.5f, c}, {d * 0.5f, d});
        }
    }
    return out;
}

std::vector<Vertex> quad() {
    std::vector<Vertex> out;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    quadFace(out, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
             {-0.5f, 0.5f, 0.0f}, n);
    return out;
}

std::vector<Vertex> cylinder() {
    std::vector<Vertex> out;
    const int segments = 24;
    for (int s = 0; s < segments; ++s) {
        const float p0 = 2 * kPi * s / segments, p1 = 2 * kPi * (s + 1) / segments;
        // Unit directions out from the axis, which serve as the side's normals and, halved, as the
        // offsets of the rim.
        const glm::vec3 d0(std::cos(p0), 0.0f, std::sin(p0)), d1(std::cos(p1), 0.0f, std::sin(p1));
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const glm::vec3 a = d0 * 0.5f - up, b = d1 * 0.5f - up, c = d1 * 0.5f + up,
                        d = d0 * 0.5f + up;
        quadCorners(out, {a, d0}, {b, d1}, {c, d1}, {d, d0});
        // The caps repeat the rim's corners with the normal along y, which keeps the rim a sharp
        // edge. `up` is both the cap's centre and its normal, as the half height is 1. A segment
        // comes to 12 vertices, the cylinder to 288.
        push(out, up, up);
        push(out, d, up);
        push(out, c, up);
        push(out, -up, -up);
        push(out, b, -up);
        push(out, a, -up);
    }
    return out;
}

std::vector<Vertex> torus() {
    std::vector<Vertex> out;
    const int major = 32, minor = 12;
    const float R = 0.5f, r = 0.15f;
    auto at = [&](float u, float v, glm::vec3& n) {
        // u goes round the ring and v round the tube. The normal has length 1 and points from the
        // tube's centre line to the surface, so the outermost point lies at 0.5 + 0.15 = 0.65.
        const glm::vec3 centre(std::cos(u) * R, 0.0f, std::sin(u) * R);
        n = glm::vec3(std::cos(u) * std::cos(v), std::sin(v), std::sin(u) * std::cos(v));
        return centre + n * r;
    };
    for (int i = 0; i < major; ++i) {
        const float u0 = 2 * kPi * i / major, u1 = 2 * kPi * (i + 1) / major;
        for (int j = 0; j < minor; ++j) {
            const float v0 = 2 * kPi * j / minor, v1 = 2 * kPi * (j + 1) / minor;
            glm::vec3 na, nb, nc, nd;
            const glm::vec3 a = at(u0, v0, na), b = at(u1, v0, nb), c = at(u1, v1, nc),
                            d = at(u0, v1, nd);
            quadCorners(out, {a, na}, {b, nb}, {c, nc}, {d, nd});
        }
    }
    return out;
}

} // namespace

std::vector<Vertex> buildMesh(Mesh mesh, bool opaque) {
    switch (mesh) {
    case Mesh::Box:
        return box(opaque);
    case Mesh::Sphere:
        return sphere();
    case Mesh::Quad:
        return quad();
    case Mesh::Cylinder:
        return cylinder();
    case Mesh::Torus:
        return torus();
    case Mesh::None:
        break;
    }
    // Mesh::None gives an empty list.
    return {};
}

} // namespace cbx::render
