/*
 * Maintains the object tree and derives world transforms and activity from it. Only local
 * transforms are stored; world values are computed from the parents on each call, and world
 * setters convert back to local. Activity is cached instead, so a change to an own flag or a
 * parent must be followed by refreshHierarchyActive(), which passes it down the subtree. Tag,
 * activity and component changes are reported to the engine after the object's own fields are
 * updated.
 */
#include "platform/engine/Object.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace cbx {

Object::Object(Engine& engine, std::string objectName, std::uint64_t serial)
    : name(std::move(objectName)), engine_(&engine), serial_(serial) {}

Object::~Object() = default;

ObjectTag& ObjectTag::operator=(std::string value) {
    if (value == value_)
        return *this;
    // The new value is in place before the engine is told, and the old one is passed along because
    // the object no longer has it.
    std::string before = std::exchange(value_, std::move(value));
    owner_->engine().tagChanged(*owner_, before);
    return *this;
}

void Object::refreshHierarchyActive() {
    const Object* parent = parent_.get();
    const bool now = active_ && (!parent || parent->hierarchyActive_);
    if (now == hierarchyActive_)
        return; // the subtree below already agrees with this object
    hierarchyActive_ = now;
    // A parent is reported before its children, whose own flags still hold the previous state at
    // this point.
    engine_->hierarchyChanged(*this, now);
    for (const auto& c : children_)
        if (Object* child = c.get())
            child->refreshHierarchyActive();
}

void Object::setActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    refreshHierarchyActive();
    // Runs after the whole subtree is refreshed. An object switched on under an inactive parent is
    // not reported here.
    if (active && hierarchyActive_)
        engine_->objectActivated(*this);
}

namespace {
// Translation * rotation * scale: scaling the rotation's columns applies the scale first, along
// the local axes.
glm::mat4 localMatrix(const Object& o) {
    glm::mat4 m = glm::mat4_cast(o.localRotation);
    m[0] *= o.localScale.x;
    m[1] *= o.localScale.y;
    m[2] *= o.localScale.z;
    m[3] = glm::vec4(o.localPosition, 1.0f);
    return m;
}

glm::mat4 worldMatrix(const Object& o) {
    const Object* parent = o.parent();
    return parent ? worldMatrix(*parent) * localMatrix(o) : localMatrix(o);
}
} // namespace

Object::WorldTransform Object::worldTransform() const {
    const Object* parent = parent_.get();
    if (!parent)
        return {localPosition, localRotation, localScale};
    // Folded from the root down, in the order position()/rotation()/lossyScale() multiply, so
    // the results match them bit for bit and seeds replay the same.
    constexpr int kShallow = 16;
    const Object* chain[kShallow];
    int depth = 0;
    for (const Object* o = parent; o; o = o->parent()) {
        // With more than 16 ancestors the array is full, and the three separate calls give the
        // answer instead.
        if (depth == kShallow)
            return {position(), rotation(), lossyScale()}; // a deep tree: the plain walks
        chain[depth++] = o;
    }
    // The chain was filled from the parent upwards, so its last entry is the root.
    const Object& top = *chain[depth - 1];
    glm::mat4 matrix = localMatrix(top);
    Quat rotation = top.localRotation;
    Vec3 scale = top.localScale;
    for (int i = depth - 2; i >= 0; --i) {
        matrix = matrix * localMatrix(*chain[i]);
        rotation = rotation * chain[i]->localRotation;
        scale = scale * chain[i]->localScale;
    }
    // The object's own position goes in as a point, as position() does it; its own rotation and
    // scale do not affect where it is.
    return {Vec3(matrix * glm::vec4(localPosition, 1.0f)), rotation * localRotation,
            scale * localScale};
}

Vec3 Object::position() const {
    const Object* parent = parent_.get();
    return parent ? parent->transformPoint(localPosition) : localPosition;
}

void Object::setPosition(Vec3 world) {
    const Object* parent = parent_.get();
    localPosition = parent ? parent->inverseTransformPoint(world) : world;
}

Quat Object::rotation() const {
    const Object* parent = parent_.get();
    return parent ? parent->rotation() * localRotation : localRotation;
}

void Object::setRotation(Quat world) {
    const Object* parent = parent_.get();
    // World rotation is parent * local, so the parent's inverse is multiplied on the left;
    // quaternion products do not commute.
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

// A product per axis that ignores rotation, so it cannot express the skew of a rotated child under
// an unevenly scaled parent.
Vec3 Object::lossyScale() const {
    const Object* parent = parent_.get();
    return parent ? parent->lossyScale() * localScale : localScale;
}

Vec3 Object::right() const { return rotation() * Vec3(1.0f, 0.0f, 0.0f); }
Vec3 Object::up() const { return rotation() * Vec3(0.0f, 1.0f, 0.0f); }
Vec3 Object::forward() const { return rotation() * Vec3(0.0f, 0.0f, 1.0f); }

Vec3 Object::transformPoint(Vec3 local) const {
    return Vec3(worldMatrix(*this) * glm::vec4(local, 1.0f));
}

Vec3 Object::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(worldMatrix(*this)) * glm::vec4(world, 1.0f));
}

void Object::setParent(const ObjectRef& newParent, bool keepWorld) {
    Object* target = newParent.get();
    // The walk starts at the target itself, so an object as its own parent is caught too. A loop
    // in the tree would make the walks up the parents endless.
    for (const Object* o = target; o; o = o->parent())
        assert(o != this && "setParent would make an object its own ancestor");
    // Taken before the links change, since these are computed through the old parent.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    if (Object* old = parent_.get()) {
        auto& siblings = old->children_;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const ObjectRef& c) { return c.get() == this; }),
                       siblings.end());
    }
    parent_ = target ? target->ref() : ObjectRef();
    if (target)
        target->children_.push_back(ref());
    // Needs the new `parent_` in place. It also covers the subtree, whose activity may change with
    // the new ancestors.
    refreshHierarchyActive();
    if (keepWorld) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        // Divides out the new parent's scale: world 3 under a parent of 2 gives local 1.5. On an
        // axis where the parent's scale is zero, the world value is stored as it is.
        const Vec3 parentScale = target ? target->lossyScale() : Vec3(1.0f);
        localScale = Vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
    }
}

Object* Object::child(std::string_view childName) const {
    for (const auto& c : children_)
        if (Object* o = c.get(); o && o->name == childName)
            return o;
    return nullptr;
}

// Each child's subtree is searched before its next sibling, so a deep match under the first child
// wins over a direct second child. Empty entries are skipped and inactive objects are found too.
Object* Object::findInChildren(std::string_view childName) const {
    for (const auto& c : children_) {
        Object* o = c.get();
        if (!o)
            continue;
        if (o->name == childName)
            return o;
        if (Object* found = o->findInChildren(childName))
            return found;
    }
    return nullptr;
}

void Object::attach(std::unique_ptr<Component> component) {
    // Set before componentAdded(), so the engine receives a component that already knows its
    // object.
    component->object_ = this;
    // Taken before the pointer is moved away. It stays valid because the list owns components by
    // pointer, so growing it does not move them.
    Component& added = *component;
    if (components_.capacity() == 0)
        components_.reserve(4); // most objects carry a few: one allocation instead of three
    components_.push_back(std::move(component));
    engine_->componentAdded(added);
}

} // namespace cbx
