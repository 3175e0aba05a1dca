#pragma once
// Colliders and the physics queries: sphere overlap, ray cast, trigger contacts.
#include <limits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cbx {

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2; // seen by overlaps and triggers, never by rays
inline constexpr unsigned kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
inline constexpr unsigned kAll = ~0u;
} // namespace layers

// A box or sphere in the object's local space; world placement follows the object's position,
// rotation and scale (a sphere scales by the largest axis).
class Collider : public Component {
  public:
    enum class Shape { Box, Sphere };

    static Collider& box(Object& object, Vec3 size, Vec3 center = Vec3(0.0f));
    static Collider& sphere(Object& object, float radius, Vec3 center = Vec3(0.0f));

    Shape shape = Shape::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};     // box: full extents
    float radius = 0.5f; // sphere
    bool isTrigger = false;
    // Moves by itself (a rigid body): only pairs with at least one moving collider and at
    // least one trigger are tested for contacts.
    bool moving = false;
    int layer = layers::kDefault;

    // World-space tests.
    bool overlapsSphere(Vec3 worldCenter, float worldRadius) const;
    bool containsPoint(Vec3 world) const;
    // Entry distance along the ray, or a negative value when the ray misses.
    float raycast(const Ray& ray) const;
    bool overlaps(const Collider& other) const;
};

struct RaycastHit {
    Collider* collider = nullptr; // valid during the current call only
    Vec3 point{0.0f};
    float distance = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
  public:
    explicit Physics(Engine& engine);
    ~Physics();

    // Colliders of active objects overlapping the sphere, in object creation order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                         unsigned layerMask = layers::kAll) const;
    // Nearest hit along the ray; a collider that contains the ray's origin is never reported.
    RaycastHit raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                       unsigned layerMask = layers::kDefaultRaycastMask) const;

    // Engine side: reports trigger enters once per contact; called on every physics tick.
    void stepContacts();
    void forget(const Collider* collider);

  private:
    Engine& engine_;
    struct Contact {
        const Collider* a;
        const Collider* b;
        bool operator==(const Contact&) const = default;
    };
    std::vector<Contact> contacts_;
    // Working lists of stepContacts, kept between ticks so a tick allocates nothing.
    struct Placed;
    std::vector<Placed> placed_;
    std::vector<std::size_t> moving_, triggers_, movingTriggers_;
    std::vector<Contact> now_, entered_;
};

} // namespace cbx
