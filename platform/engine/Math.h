#pragma once
// Vector types and the two movement helpers every glide in the game uses.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cbx {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Squared distance below which two positions count as the same point (a glide has arrived).
inline constexpr float kArrivalSqrDistance = 9.9999994e-11f;

// Moves `current` toward `target` by at most `maxStep`. When the squared distance is 0 or at
// most maxStep squared the result is exactly `target`, so a glide always ends on its target.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep);

// True when the squared distance between a and b is below kArrivalSqrDistance.
bool arrived(Vec3 a, Vec3 b);

float sqrMagnitude(Vec3 v);

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 at(float t) const { return origin + direction * t; }
};

// A plane as unit normal and signed distance: points p with dot(normal, p) + distance == 0.
struct Plane {
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    // Plane through `point` with the given normal, normalised; a normal of length 1e-5 or less
    // becomes the zero vector.
    static Plane through(Vec3 normal, Vec3 point);
    // Ray parameter of the intersection; 0 when the ray runs parallel to the plane. Negative
    // parameters are returned as they are.
    float raycast(const Ray& ray) const;
};

} // namespace cbx
