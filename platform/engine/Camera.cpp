#include "platform/engine/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx {

// The camera looks along its object's forward (+z local); the screen's right is the object's
// right and the screen's up its up, so a scene reads on screen as it is laid out.
// Eye space is the usual one for glm's projection: x right, y up, looking along -z.
glm::mat4 Camera::view() const {
    const Object& o = object();
    const Vec3 eye = o.position();
    const Vec3 right = o.right();
    const Vec3 up = o.up();
    const Vec3 forward = o.forward();
    glm::mat4 m(1.0f);
    for (int i = 0; i < 3; ++i) {
        m[i][0] = right[i];
        m[i][1] = up[i];
        m[i][2] = -forward[i];
    }
    m[3][0] = -glm::dot(right, eye);
    m[3][1] = -glm::dot(up, eye);
    m[3][2] = glm::dot(forward, eye);
    return m;
}

glm::mat4 Camera::projection(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Ray Camera::screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const {
    const Object& o = object();
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = screenSize.x > 0.0f ? 2.0f * screenPoint.x / screenSize.x - 1.0f : 0.0f;
    const float ndcY = screenSize.y > 0.0f ? 1.0f - 2.0f * screenPoint.y / screenSize.y : 0.0f;
    // The point on the near plane under the screen point, seen from the camera.
    const Vec3 nearPoint = o.right() * (ndcX * tanHalf * aspect * nearPlane) +
                           o.up() * (ndcY * tanHalf * nearPlane) + o.forward() * nearPlane;
    Ray ray;
    ray.origin = o.position();
    ray.direction = glm::normalize(nearPoint);
    return ray;
}

Vec2 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    const Object& o = object();
    const Vec3 d = world - o.position();
    const float depth = glm::dot(d, o.forward());
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    if (depth == 0.0f || tanHalf == 0.0f)
        return screenSize * 0.5f; // on the camera's own plane: no meaningful projection
    const float ndcX = glm::dot(d, o.right()) / (depth * tanHalf * aspect);
    const float ndcY = glm::dot(d, o.up()) / (depth * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * screenSize.x, (1.0f - ndcY) * 0.5f * screenSize.y};
}

Camera* Camera::main(const Engine& engine) {
    for (const auto& object : engine.objects()) {
        if (object->tag != "MainCamera" || !object->activeInHierarchy())
            continue;
        if (Camera* camera = object->get<Camera>())
            return camera;
    }
    return nullptr;
}

} // namespace cbx
