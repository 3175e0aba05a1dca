#pragma once
// Weak references to scene objects and their components. A reference reads as empty once its
// object has been removed from the scene (at the end of the frame that destroyed it), and an
// empty reference compares equal to one whose object is gone.
#include <cstddef>
#include <memory>

namespace cbx {

class Object;
class ObjectEntry;
class Component;

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    explicit ObjectRef(const std::shared_ptr<Object>& object)
        : object_(object), raw_(object.get()) {}
    // The object listed at this entry of Engine::objects().
    explicit ObjectRef(const ObjectEntry& entry);

    // The object, or nullptr once it is gone. Valid for the current call only: never keep it.
    // The engine runs on one thread, so a reference that has not expired names a live object:
    // reading the raw pointer then spares the two atomic counts of a lock() on every access.
    Object* get() const { return object_.expired() ? nullptr : raw_; }
    Object* operator->() const;
    Object& operator*() const { return *operator->(); }
    explicit operator bool() const { return !object_.expired(); }
    void reset() {
        object_.reset();
        raw_ = nullptr;
    }

    // The component of type T on the object, or nullptr (also when the object is gone).
    template <class T> T* get() const;

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
    friend bool operator==(const ObjectRef& a, std::nullptr_t) { return !a; }

  private:
    std::weak_ptr<Object> object_;
    Object* raw_ = nullptr; // valid only while object_ has not expired
};

// A component reference: the component lives exactly as long as its object.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* component);

    T* get() const { return object_ ? component_ : nullptr; }
    T* operator->() const;
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return static_cast<bool>(object_); }
    const ObjectRef& object() const { return object_; }
    void reset() {
        object_.reset();
        component_ = nullptr;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    ObjectRef object_;
    T* component_ = nullptr;
};

} // namespace cbx
