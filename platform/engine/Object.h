#pragma once
// A scene object: name, tag, active flag, transform in a parent/children tree, components.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace cbx {

class Engine;

namespace detail {
// Whether a component is a T, without RTTI (the browser build has none): Object::add<T> marks
// each component with its class's key. Component classes derive straight from Component, so
// the class's own key is the whole answer.
template <class T> bool isA(const Component& component) {
    if constexpr (std::is_same_v<T, Component>)
        return true;
    else
        return component.classKey_ == &componentClassKey<T>;
}
} // namespace detail

// An object's tag: reads and compares like the string it holds; assigning one keeps the
// engine's list of tagged objects (Engine::findAllWithTag) up to date.
class ObjectTag {
  public:
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag& other) { return *this = other.value_; }
    ObjectTag& operator=(std::string value);
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool empty() const { return value_.empty(); }
    friend bool operator==(const ObjectTag& tag, std::string_view text) {
        return tag.value_ == text;
    }

  private:
    friend class Object;
    explicit ObjectTag(Object& owner) : owner_(&owner) {}
    Object* owner_;
    std::string value_;
};

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(Engine& engine, std::string name, std::uint64_t serial);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    ObjectTag tag{*this};

    Engine& engine() const { return *engine_; }
    ObjectRef ref() { return ObjectRef(shared_from_this()); }
    // Creation order within the engine; stable, used for every "in scene order" query.
    std::uint64_t serial() const { return serial_; }

    // --- activity ---
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return hierarchyActive_; }
    // Activating an object whose components never started runs their awake() inside this
    // call and queues their start().
    void setActive(bool active);
    // Destroy has been called and the object leaves at the end of a frame.
    bool markedForDestroy() const { return destroyAtNs_ >= 0; }

    // --- transform (local values are public; world values derive from the parents) ---
    Vec3 localPosition{0.0f};
    Quat localRotation = kIdentityRotation;
    Vec3 localScale{1.0f};

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;
    // World position, rotation and scale from one walk up the parents (the same floats as the
    // three calls above), for code that needs all three.
    struct WorldTransform {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    WorldTransform worldTransform() const;
    // Local axes in world space: right +x, up +y, forward +z.
    Vec3 right() const;
    Vec3 up() const;
    Vec3 forward() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Object* parent() const { return parent_.get(); }
    const ObjectRef& parentRef() const { return parent_; }
    // Children in order; entries of removed children are pruned at the end of the frame.
    const std::vector<ObjectRef>& children() const { return children_; }
    // Re-parents under `newParent` (empty: the scene root). With keepWorld the world position
    // and rotation stay as they are, otherwise the local values do.
    void setParent(const ObjectRef& newParent, bool keepWorld = true);
    // First direct child with this name, or nullptr.
    Object* child(std::string_view childName) const;
    // First object with this name in the subtree below (depth first), or nullptr.
    Object* findInChildren(std::string_view childName) const;

    // --- components ---
    template <class T, class... Args> T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "Object::add<T> takes a Component class");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        component->classKey_ = &detail::componentClassKey<T>;
        attach(std::move(component));
        return result;
    }
    template <class T> T* get() const {
        for (const auto& component : components_)
            if (detail::isA<T>(*component))
                return static_cast<T*>(component.get());
        return nullptr;
    }
    template <class T> std::vector<T*> getAll() const {
        std::vector<T*> result;
        for (const auto& component : components_)
            if (detail::isA<T>(*component))
                result.push_back(static_cast<T*>(component.get()));
        return result;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class ObjectRef;
    void attach(std::unique_ptr<Component> component);
    void refreshHierarchyActive();

    Engine* engine_;
    std::uint64_t serial_;
    bool active_ = true;
    // active_ of this object and of every parent: kept up to date by setActive and setParent,
    // because the frame loops ask it of every component several times a frame.
    bool hierarchyActive_ = true;
    std::int64_t destroyAtNs_ = -1; // game time at which the object leaves; -1: not destroyed
    bool awakened_ = false;         // its components have had their awake() pass
    bool removing_ = false;         // being removed at the end of this frame
    std::shared_ptr<Object> self_;  // the engine's ownership, dropped when the object leaves
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// An entry of Engine::objects(): a plain pointer (so the list moves with memmove) that reads
// like the owning pointer it replaced: get(), ->, * and a conversion to Object*.
class ObjectEntry {
  public:
    // libc++ looks an entry up as a fancy pointer (it has operator->) when it moves the list.
    using element_type = Object;

    ObjectEntry(Object* object) : object_(object) {}
    Object* get() const { return object_; }
    Object* operator->() const { return object_; }
    Object& operator*() const { return *object_; }
    operator Object*() const { return object_; }

  private:
    friend class ObjectRef;
    Object* object_;
};

inline ObjectRef::ObjectRef(const ObjectEntry& entry) : ObjectRef(entry.object_->self_) {}

inline Object* ObjectRef::operator->() const {
    Object* object = get();
    assert(object && "dereferenced an empty object reference: check it with if (ref) first");
    return object;
}

template <class T> T* ObjectRef::get() const {
    Object* object = get();
    return object ? object->get<T>() : nullptr;
}

template <class T> Ref<T>::Ref(T* component) {
    if (component) {
        object_ = component->objectRef();
        component_ = component;
    }
}

template <class T> T* Ref<T>::operator->() const {
    T* component = get();
    assert(component && "dereferenced an empty component reference: check it with if (ref)");
    return component;
}

} // namespace cbx
