#pragma once
// Colliders and the physics queries: sphere overlap, ray cast, trigger contacts.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cbx {

class Object;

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

    // The collider placed in the world: an oriented box or a sphere, and a box along the world
    // axes around it (a little larger, so a test against it never rejects a real contact).
    struct WorldShape {
        Shape shape = Shape::Box;
        Vec3 center{0.0f};
        Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}; // box: unit local axes
        Vec3 half{0.0f};                                              // box: half extents
        float radius = 0.0f;                                          // sphere
        Vec3 boundsMin{0.0f};
        Vec3 boundsMax{0.0f};
    };
    // Worked out again only when a local transform of the object or of a parent, the parent
    // chain or the shape fields have changed since the last time (compared bit for bit, so the
    // floats are those a fresh computation gives).
    const WorldShape& worldShape() const;

  private:
    // What the kept shape was worked out from: the object and its parents, nearest first.
    static constexpr int kKeptDepth = 4;
    struct Link {
        const Object* object = nullptr;
        Vec3 position{0.0f};
        Quat rotation = kIdentityRotation;
        Vec3 scale{0.0f};
    };
    bool keptShapeHolds() const;
    mutable WorldShape kept_;
    mutable Link chain_[kKeptDepth];
    mutable int depth_ = -1; // links in chain_; -1: nothing kept
    mutable Shape keptShape_ = Shape::Box;
    mutable Vec3 keptCenter_{0.0f};
    mutable Vec3 keptSize_{0.0f};
    mutable float keptRadius_ = 0.0f;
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
    // The same among the colliders whose object has a component of type T (as Object::get<T>
    // finds it). Which colliders those are is kept while the object set and the objects'
    // activity stay the same, so a query for one kind of object spends nothing on the others.
    template <class T>
    std::vector<Collider*> overlapSphereWith(Vec3 center, float radius,
                                             unsigned layerMask = layers::kAll) const {
        static const Kind kind{&hasComponent<T, Object>};
        return overlapSphereAmong(center, radius, layerMask, kind);
    }
    // Nearest hit along the ray; a collider that contains the ray's origin is never reported.
    RaycastHit raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                       unsigned layerMask = layers::kDefaultRaycastMask) const;

    // Engine side: reports trigger enters once per contact; called on every physics tick.
    void stepContacts();
    void forget(const Collider* collider);

  private:
    // A kind of object: those with a component of some type.
    struct Kind {
        bool (*has)(const Object& object);
    };
    template <class T, class O> static bool hasComponent(const O& object) {
        return object.template get<T>() != nullptr;
    }
    std::vector<Collider*> overlapSphereAmong(Vec3 center, float radius, unsigned layerMask,
                                              const Kind& kind) const;
    // The colliders of objects active in the hierarchy, in the engine's order: the queries
    // leave out the hundreds that wait on inactive objects without visiting them. Listed again
    // when the engine's collider version has changed.
    const std::vector<Collider*>& activeColliders() const;

    Engine& engine_;
    mutable std::vector<Collider*> active_;
    mutable std::uint64_t activeVersion_ = ~std::uint64_t(0);
    // The entries of active_ of each kind asked for, in the same order, and the active_ they
    // were taken from.
    struct KindList {
        const Kind* kind;
        std::uint64_t version;
        std::vector<Collider*> colliders;
    };
    mutable std::vector<KindList> kinds_;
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
