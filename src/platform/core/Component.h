#pragma once
// A part of a game object. Behaviours (with an enabled flag and the lifecycle) derive from this.
#include "platform/core/ComponentType.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    // Cloned through the registry's field list, never copied.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return ownerTransform_; }
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // The table of this component's most-derived type (what GetComponent asks).
    const ComponentType& Type() const { return type_ ? *type_ : LearnType(); }

    // The registered type name ("" when the type never registered).
    virtual const char* TypeName() const { return typeName_; }
    void SetTypeName(const char* n) { typeName_ = n; }

    // Lifecycle hooks; Behaviour adds the enabled flag.
    virtual void Awake() {}
    virtual void OnDestroy() {}
    // Called by the owner when activation in the hierarchy changes.
    virtual void OnHierarchyActiveChanged(bool /*active*/) {}
    virtual bool IsBehaviour() const { return false; }

    // Internal: what a subsystem found when it last asked which of its interfaces this component
    // implements (a component's type never changes, so the answer holds for its life).
    struct InterfaceCache {
        void* pointer = nullptr;
        bool known = false;
    };
    mutable InterfaceCache physicsListenerCache;

private:
    friend class GameObject;
    friend class World;
    const ComponentType& LearnType() const;
    GameObject* gameObject_ = nullptr;
    Transform* ownerTransform_ = nullptr;  // the object's transform, kept here: asked all the time
    const char* typeName_ = "";
    // Set by AddComponent, else found on first use; not copied (a copy may be of another type).
    mutable const ComponentType* type_ = nullptr;

protected:
    bool awoken_ = false;
};

}  // namespace eng
