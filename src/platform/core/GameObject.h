#pragma once
// A scene object: name, tag, layer, active flag, a Transform and further components.
#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/OpArg.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    World* world() const { return world_; }
    // Objects kept across scene loads (only roots can be).
    bool persistent() const { return persistent_; }

    // Attaches a component; on an active object it wakes (and is enabled) at once.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->type_ = &ComponentType::Of<T>();
        Attach(std::move(c));
        return raw;
    }
    Component* Attach(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Type tests go through each component's type table: after the first question of a kind
    // per component type, a look-up in a small array (no dynamic_cast per call).
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->DestroyRequested())
                if (auto* t = c->Type().template Cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->DestroyRequested())
                if (auto* t = c->Type().template Cast<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth-first in index order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents upward.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    // Calls the named operation on every component of this object that has it.
    // Returns whether any did; with requireReceiver, a miss is logged as an error.
    bool SendMessage(const std::string& op, const OpArg& arg = {}, bool requireReceiver = false);
    // Installed by the scene registry, which knows the named operations.
    static inline std::function<bool(Component&, const std::string&, const OpArg&)> messageDispatch;

    // Scene queries over the current world.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Internal plumbing for the world and the scene loader.
    void OnParentChanged();
    void RefreshActive();
    void SetWorld(World* w);
    void SetPersistent(bool p) { persistent_ = p; }
    void RemoveComponent(Component* c);

    // Internal: whether a component here is a physics listener, as the physics world last found
    // it, and the listeners' generation it found it at (a listener's birth or death bumps that).
    struct ListenerMark {
        uint64_t generation = ~uint64_t{0};
        bool any = false;
        uint8_t events = 0;  // the listeners' physicsEvents() together
    };
    mutable ListenerMark physicsListeners;

private:
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_->children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace eng
