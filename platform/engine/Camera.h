#pragma once
// Perspective camera. Screen points are pixels with the origin at the top-left, y down.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cbx {

class Camera : public Component {
  public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    glm::vec4 background{0.1f, 0.12f, 0.16f, 1.0f};

    // The ray from the camera through a screen point of a screen of the given size.
    Ray screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
    // The screen point of a world position (for drawing and for tests that aim the pointer).
    Vec2 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;

    // The camera of the first active object tagged "MainCamera", or nullptr.
    static Camera* main(const Engine& engine);
};

} // namespace cbx
