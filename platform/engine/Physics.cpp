#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sort.h"

namespace cbx {

namespace {

using WorldShape = Collider::WorldShape;

// Room around the world-axis bounds: far more than the rounding of the exact tests, so the
// bounds never reject a contact those would find.
constexpr float kBoundsMargin = 1e-3f;

WorldShape placeShape(const Collider& c) {
    const Object::WorldTransform world = c.object().worldTransform();
    const Quat rotation = world.rotation;
    const Vec3 scale = world.scale;
    WorldShape w;
    w.shape = c.shape;
    w.center = world.position + rotation * (scale * c.center);
    Vec3 extent;
    if (c.shape == Collider::Shape::Box) {
        w.axis[0] = rotation * Vec3(1.0f, 0.0f, 0.0f);
        w.axis[1] = rotation * Vec3(0.0f, 1.0f, 0.0f);
        w.axis[2] = rotation * Vec3(0.0f, 0.0f, 1.0f);
        w.half = glm::abs(scale * c.size) * 0.5f;
        extent = glm::abs(w.axis[0]) * w.half[0] + glm::abs(w.axis[1]) * w.half[1] +
                 glm::abs(w.axis[2]) * w.half[2];
    } else {
        const Vec3 s = glm::abs(scale);
        w.radius = std::abs(c.radius) * std::max({s.x, s.y, s.z});
        extent = Vec3(w.radius);
    }
    const Vec3 margin = Vec3(kBoundsMargin) + glm::abs(w.center) * 1e-5f;
    w.boundsMin = w.center - extent - margin;
    w.boundsMax = w.center + extent + margin;
    return w;
}

// Whether the sphere can touch the bounds (a cube around the sphere against them).
bool boundsNearSphere(const WorldShape& w, Vec3 center, float radius) {
    return center.x + radius >= w.boundsMin.x && center.x - radius <= w.boundsMax.x &&
           center.y + radius >= w.boundsMin.y && center.y - radius <= w.boundsMax.y &&
           center.z + radius >= w.boundsMin.z && center.z - radius <= w.boundsMax.z;
}

bool boundsMeet(const WorldShape& a, const WorldShape& b) {
    return a.boundsMin.x <= b.boundsMax.x && b.boundsMin.x <= a.boundsMax.x &&
           a.boundsMin.y <= b.boundsMax.y && b.boundsMin.y <= a.boundsMax.y &&
           a.boundsMin.z <= b.boundsMax.z && b.boundsMin.z <= a.boundsMax.z;
}

// One axis of the slab test: narrows [enter, exit] to the stretch of the ray between lo and hi
// along that axis; false once nothing is left. A parallel ray is inside for good or never.
bool clipSlab(float o, float dir, bool parallel, float lo, float hi, float& enter, float& exit) {
    if (parallel)
        return !(o < lo || o > hi);
    float t0 = (lo - o) / dir;
    float t1 = (hi - o) / dir;
    if (t0 > t1)
        std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    return !(enter > exit);
}

// Whether the ray (from its origin on) can pass through the bounds: the slab test.
bool boundsOnRay(const WorldShape& w, const Ray& ray) {
    float enter = 0.0f;
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float o = ray.origin[i];
        const float dir = ray.direction[i];
        if (!clipSlab(o, dir, dir == 0.0f, w.boundsMin[i], w.boundsMax[i], enter, exit))
            return false;
    }
    return true;
}

// The point of the box nearest to p.
Vec3 closestOnBox(const WorldShape& box, Vec3 p) {
    const Vec3 d = p - box.center;
    Vec3 result = box.center;
    for (int i = 0; i < 3; ++i) {
        const float t = std::clamp(glm::dot(d, box.axis[i]), -box.half[i], box.half[i]);
        result += box.axis[i] * t;
    }
    return result;
}

bool sphereOverlaps(const WorldShape& w, Vec3 center, float radius) {
    if (w.shape == Collider::Shape::Sphere) {
        const float r = w.radius + radius;
        return sqrMagnitude(w.center - center) <= r * r;
    }
    return sqrMagnitude(closestOnBox(w, center) - center) <= radius * radius;
}

bool contains(const WorldShape& w, Vec3 p) {
    if (w.shape == Collider::Shape::Sphere)
        return sqrMagnitude(p - w.center) <= w.radius * w.radius;
    const Vec3 d = p - w.center;
    for (int i = 0; i < 3; ++i)
        if (std::abs(glm::dot(d, w.axis[i])) > w.half[i])
            return false;
    return true;
}

float raycastShape(const WorldShape& w, const Ray& ray) {
    if (contains(w, ray.origin))
        return -1.0f; // no entry ahead of an origin that is already inside
    if (w.shape == Collider::Shape::Sphere) {
        const Vec3 m = ray.origin - w.center;
        const float a = glm::dot(ray.direction, ray.direction);
        const float b = glm::dot(m, ray.direction);
        const float c = glm::dot(m, m) - w.radius * w.radius;
        if (a <= 0.0f || b > 0.0f)
            return -1.0f; // pointing away from a sphere the origin is outside of
        const float disc = b * b - a * c;
        if (disc < 0.0f)
            return -1.0f;
        return (-b - std::sqrt(disc)) / a;
    }
    // Slab test in the box's own axes.
    const Vec3 d = ray.origin - w.center;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(d, w.axis[i]);
        const float dir = glm::dot(ray.direction, w.axis[i]);
        if (!clipSlab(o, dir, std::abs(dir) < 1e-12f, -w.half[i], w.half[i], enter, exit))
            return -1.0f;
    }
    return enter >= 0.0f ? enter : -1.0f;
}

// Separating axis test of two oriented boxes (15 axes).
bool boxesOverlap(const WorldShape& a, const WorldShape& b) {
    constexpr float kEpsilon = 1e-6f; // keeps near-parallel edge axes from giving false gaps
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::abs(t[i]) > a.half[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tb) > ra + b.half[j])
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb)
                return false;
        }
    }
    return true;
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.shape == Collider::Shape::Sphere)
        return sphereOverlaps(b, a.center, a.radius);
    if (b.shape == Collider::Shape::Sphere)
        return sphereOverlaps(a, b.center, b.radius);
    return boxesOverlap(a, b);
}

bool onLayer(const Collider& c, unsigned mask) {
    return c.layer >= 0 && c.layer < 32 && (mask & (1u << c.layer)) != 0;
}

bool live(const Collider& c) { return c.enabled && c.object().activeInHierarchy(); }

// A component added to an older object comes late in the engine's list; callers want the order
// of the objects. Mostly they stand in it already, and then the sort moves nothing.
void sortByObject(std::vector<Collider*>& colliders) {
    sortStable(colliders, [](const Collider* a, const Collider* b) {
        return a->object().serial() < b->object().serial();
    });
}

void reportEnter(Object& object, Collider& other) {
    // Index loop: a callback may add components to the object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (c->started() && c->enabled && object.activeInHierarchy())
            c->onTriggerEnter(other);
    }
}

} // namespace

// ---------------------------------------------------------------- Collider

Collider& Collider::box(Object& object, Vec3 size, Vec3 center) {
    Collider& c = object.add<Collider>();
    c.shape = Shape::Box;
    c.size = size;
    c.center = center;
    return c;
}

Collider& Collider::sphere(Object& object, float radius, Vec3 center) {
    Collider& c = object.add<Collider>();
    c.shape = Shape::Sphere;
    c.radius = radius;
    c.center = center;
    return c;
}

bool Collider::keptShapeHolds() const {
    if (depth_ < 0 || shape != keptShape_ || radius != keptRadius_ ||
        std::memcmp(&center, &keptCenter_, sizeof center) != 0 ||
        std::memcmp(&size, &keptSize_, sizeof size) != 0)
        return false;
    const Object* o = &object();
    for (int i = 0; i < depth_; ++i, o = o->parent()) {
        const Link& link = chain_[i];
        if (o != link.object ||
            std::memcmp(&o->localPosition, &link.position, sizeof link.position) != 0 ||
            std::memcmp(&o->localRotation, &link.rotation, sizeof link.rotation) != 0 ||
            std::memcmp(&o->localScale, &link.scale, sizeof link.scale) != 0)
            return false;
    }
    return o == nullptr; // and no parent was added above the chain
}

const Collider::WorldShape& Collider::worldShape() const {
    if (keptShapeHolds())
        return kept_;
    kept_ = placeShape(*this);
    depth_ = -1;
    int depth = 0;
    for (const Object* o = &object(); o; o = o->parent(), ++depth) {
        if (depth == kKeptDepth)
            return kept_; // a deep tree is worked out every time
        chain_[depth] = {o, o->localPosition, o->localRotation, o->localScale};
    }
    depth_ = depth;
    keptShape_ = shape;
    keptCenter_ = center;
    keptSize_ = size;
    keptRadius_ = radius;
    return kept_;
}

bool Collider::overlapsSphere(Vec3 worldCenter, float worldRadius) const {
    const WorldShape& w = worldShape();
    return boundsNearSphere(w, worldCenter, worldRadius) &&
           sphereOverlaps(w, worldCenter, worldRadius);
}

bool Collider::containsPoint(Vec3 world) const { return contains(worldShape(), world); }

float Collider::raycast(const Ray& ray) const {
    const WorldShape& w = worldShape();
    return boundsOnRay(w, ray) ? raycastShape(w, ray) : -1.0f;
}

bool Collider::overlaps(const Collider& other) const {
    const WorldShape& a = worldShape();
    const WorldShape& b = other.worldShape();
    return boundsMeet(a, b) && shapesOverlap(a, b);
}

// ---------------------------------------------------------------- Physics

const std::vector<Collider*>& Physics::activeColliders() const {
    if (activeVersion_ != engine_.colliderVersion()) {
        active_.clear();
        for (Collider* c : engine_.colliders())
            if (c->object().activeInHierarchy())
                active_.push_back(c);
        activeVersion_ = engine_.colliderVersion();
    }
    return active_;
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, unsigned layerMask) const {
    std::vector<Collider*> result;
    for (Collider* c : activeColliders())
        if (live(*c) && onLayer(*c, layerMask) && c->overlapsSphere(center, radius))
            result.push_back(c);
    sortByObject(result);
    return result;
}

std::vector<Collider*> Physics::overlapSphereAmong(Vec3 center, float radius, unsigned layerMask,
                                                   const Kind& kind) const {
    const std::vector<Collider*>& active = activeColliders();
    auto listed = std::find_if(kinds_.begin(), kinds_.end(),
                               [&kind](const KindList& l) { return l.kind == &kind; });
    if (listed == kinds_.end())
        listed = kinds_.insert(kinds_.end(), KindList{&kind, ~std::uint64_t(0), {}});
    if (listed->version != activeVersion_) {
        listed->colliders.clear();
        for (Collider* c : active)
            if (kind.has(c->object()))
                listed->colliders.push_back(c);
        listed->version = activeVersion_;
    }
    std::vector<Collider*> result;
    result.reserve(listed->colliders.size()); // one allocation, however many are hit
    for (Collider* c : listed->colliders)
        if (live(*c) && onLayer(*c, layerMask) && c->overlapsSphere(center, radius))
            result.push_back(c);
    // In the order of the objects, as overlapSphere gives them.
    sortByObject(result);
    return result;
}

RaycastHit Physics::raycast(const Ray& ray, float maxDistance, unsigned layerMask) const {
    RaycastHit hit;
    for (Collider* c : activeColliders()) {
        if (!live(*c) || !onLayer(*c, layerMask))
            continue;
        const WorldShape& w = c->worldShape();
        if (!boundsOnRay(w, ray) || contains(w, ray.origin))
            continue;
        const float t = raycastShape(w, ray);
        if (t < 0.0f || t > maxDistance)
            continue;
        if (!hit || t < hit.distance ||
            (t == hit.distance && c->object().serial() < hit.collider->object().serial())) {
            hit.collider = c;
            hit.distance = t;
            hit.point = ray.at(t);
        }
    }
    return hit;
}

struct Physics::Placed {
    Collider* collider;
};

Physics::Physics(Engine& engine) : engine_(engine) {}
Physics::~Physics() = default;

void Physics::stepContacts() {
    // Shapes are worked out only for colliders in a pair that can make a contact (most are
    // still and not triggers), once per tick.
    // A plain collider (still, not a trigger) can only touch a moving trigger: with none in
    // the scene, plain colliders are left out without looking at their objects.
    // (Inactive colliders make no contact: whether one of them is a moving trigger changes no
    // pair that is tested.)
    const auto& colliders = activeColliders();
    const bool anyMovingTrigger =
        std::any_of(colliders.begin(), colliders.end(),
                    [](const Collider* c) { return c->moving && c->isTrigger; });
    std::vector<Placed>& placed = placed_;
    placed.clear();
    for (Collider* c : colliders)
        if ((anyMovingTrigger || c->moving || c->isTrigger) && live(*c))
            placed.push_back({c});
    auto shapeOf = [](Placed& p) -> const WorldShape& { return p.collider->worldShape(); };

    // A pair needs something moving and a trigger; most colliders are neither, so each one
    // is paired only with the lists that can complete it, in the same order as a full i < j
    // sweep (the order of the enter callbacks).
    std::vector<std::size_t>& moving = moving_;
    std::vector<std::size_t>& triggers = triggers_;
    std::vector<std::size_t>& movingTriggers = movingTriggers_;
    moving.clear();
    triggers.clear();
    movingTriggers.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Collider& c = *placed[i].collider;
        if (c.moving)
            moving.push_back(i);
        if (c.isTrigger)
            triggers.push_back(i);
        if (c.moving && c.isTrigger)
            movingTriggers.push_back(i);
    }
    std::vector<Contact>& now = now_;
    std::vector<Contact>& entered = entered_;
    now.clear();
    entered.clear();
    auto tryPair = [&](std::size_t i, std::size_t j) {
        const Collider& a = *placed[i].collider;
        const Collider& b = *placed[j].collider;
        if (&a.object() == &b.object())
            return;
        const WorldShape& sa = shapeOf(placed[i]);
        const WorldShape& sb = shapeOf(placed[j]);
        if (!boundsMeet(sa, sb) || !shapesOverlap(sa, sb))
            return;
        const Contact contact{&a, &b};
        now.push_back(contact);
        if (std::find(contacts_.begin(), contacts_.end(), contact) == contacts_.end())
            entered.push_back(contact);
    };
    auto pairAfter = [&](std::size_t i, const std::vector<std::size_t>& partners) {
        for (auto it = std::upper_bound(partners.begin(), partners.end(), i); it != partners.end();
             ++it)
            tryPair(i, *it);
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Collider& a = *placed[i].collider;
        if (a.moving && a.isTrigger) {
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                tryPair(i, j);
        } else if (a.moving) {
            pairAfter(i, triggers);
        } else if (a.isTrigger) {
            pairAfter(i, moving);
        } else {
            pairAfter(i, movingTriggers);
        }
    }
    // The new set is in place before any callback runs, so a callback that queries or
    // forgets colliders sees this tick's contacts.
    contacts_.swap(now);

    // A callback may add or remove colliders but never ticks physics: entered stays as it is.
    for (std::size_t k = 0; k < entered.size(); ++k) {
        const Contact contact = entered[k];
        // A callback may have removed a collider through forget(); such a contact is gone.
        if (std::find(contacts_.begin(), contacts_.end(), contact) == contacts_.end())
            continue;
        auto* a = const_cast<Collider*>(contact.a);
        auto* b = const_cast<Collider*>(contact.b);
        reportEnter(a->object(), *b);
        reportEnter(b->object(), *a);
    }
}

void Physics::forget(const Collider* collider) {
    contacts_.erase(
        std::remove_if(contacts_.begin(), contacts_.end(),
                       [collider](const Contact& c) { return c.a == collider || c.b == collider; }),
        contacts_.end());
}

} // namespace cbx
