/*
 * Steps points toward targets and intersects rays with planes, comparing squared distances where
 * it can to avoid a square root.
 */
#include "platform/engine/Math.h"

#include <cmath>
#include <limits>

namespace cbx {

float sqrMagnitude(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
    const Vec3 delta = target - current;
    const float sqr = sqrMagnitude(delta);
    // The zero test also guards the division below when `maxStep` is negative; such a step moves
    // away from the target.
    if (sqr == 0.0f || (maxStep >= 0.0f && sqr <= maxStep * maxStep))
        return target;
    const float distance = std::sqrt(sqr);
    return current + delta / distance * maxStep;
}

bool arrived(Vec3 a, Vec3 b) { return sqrMagnitude(a - b) < kArrivalSqrDistance; }

Plane Plane::through(Vec3 normal, Vec3 point) {
    Plane plane;
    const float length = std::sqrt(sqrMagnitude(normal));
    plane.normal = length > 1e-5f ? normal / length : Vec3(0.0f);
    plane.distance = -glm::dot(plane.normal, point);
    return plane;
}

float Plane::raycast(const Ray& ray) const {
    const float d = glm::dot(ray.direction, normal);
    // Parallel rays (and a zero normal) meet the plane at the ray's origin.
    if (std::fabs(d) < 8.0f * std::numeric_limits<float>::denorm_min())
        return 0.0f;
    // Solves dot(origin + t * direction, normal) + distance = 0 for t.
    return (-glm::dot(ray.origin, normal) - distance) / d;
}

} // namespace cbx
