#pragma once
// Base of everything a scene owns, and the weak handle that cannot dangle.
#include <memory>
#include <string>

namespace eng {

class Object;

// Shared between an object and every handle to it; cleared when the object dies.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})), id_(++lastId_) {}
    // An object's identity (its handles, its id) is its own: objects are not copied. Cloning
    // makes new objects and copies registered fields into them (see scene/Registry.h).
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->object = nullptr; }

    std::string name;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }
    // Unique for the run; never reused.
    int GetInstanceID() const { return id_; }
    // True once Destroy was asked for (the object still lives until the end of the frame).
    bool DestroyRequested() const { return destroyRequested_; }
    void MarkDestroyRequested() { destroyRequested_ = true; }

private:
    std::shared_ptr<ObjectLife> life_;
    int id_;
    bool destroyRequested_ = false;
    static inline int lastId_ = 0;
};

// Weak handle: reads as empty once its target has been destroyed.
// Valid until the end of the frame in which the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(static_cast<T*>(o.Get()));
    }

    T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    void Reset(T* p = nullptr) {
        const Object* o = p ? AsObject(p) : nullptr;
        ptr_ = o ? p : nullptr;
        life_ = o ? o->Life() : nullptr;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    // The object the handle points at, for remapping (even when T is an interface).
    Object* ObjectPtr() const { return life_ ? life_->object : nullptr; }

private:
    static const Object* AsObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return dynamic_cast<const Object*>(p);
    }
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace eng
