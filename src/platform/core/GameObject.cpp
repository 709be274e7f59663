/*
 * Builds a scene object around its Transform and carries activation down the tree. An object is
 * active when it has a world, its own flag is set, it is not being destroyed and its parent, if it
 * has one, is active. RefreshActive works this out again after a change, wakes components that
 * never woke, tells them the new state and goes on to the children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace eng {

GameObject::GameObject(std::string n) {
    name = std::move(n);
    auto t = std::make_unique<Transform>();
    t->SetTypeName("Transform");
    transform_ = t.get();
    t->gameObject_ = this;
    t->ownerTransform_ = transform_;
    components_.push_back(std::move(t));
}

// The transform can still be used here, since components_ is destroyed only after this body has
// run.
GameObject::~GameObject() {
    // Children are owned by the same container; unhook so no one points here.
    if (transform_) {
        for (Transform* c : transform_->children()) {
            c->parent_ = nullptr;
            c->stamp_ = Transform::NextStamp();  // now a root: its world pose is its local one
        }
        if (Transform* p = transform_->parent()) {
            std::erase(p->children_, transform_);
            if (transform_->followers_ > 0) p->CountFollowers(-transform_->followers_);
        }
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    STORMCAPE_ASSERT(raw && !raw->gameObject_, "a component belongs to one object only");
    raw->gameObject_ = this;
    raw->ownerTransform_ = transform_;
    components_.push_back(std::move(c));
    // On an inactive object the component waits for RefreshActive to wake it. The flag is set
    // before Awake, so a refresh from within Awake cannot wake it twice.
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        raw->OnHierarchyActiveChanged(true);
    }
    return raw;
}

void GameObject::RemoveComponent(Component* c) {
    // The list owns its components, so erasing one destroys it; OnDestroy is not called here.
    std::erase_if(components_, [c](const auto& p) { return p.get() == c; });
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::SetWorld(World* w) { world_ = w; }

void GameObject::RefreshActive() {
    Transform* p = transform_->parent();
    bool should = world_ && activeSelf_ && !DestroyRequested() && (!p || p->gameObject()->activeInHierarchy());
    if (should != activeInHierarchy_) {
        // Set before the calls below, so that components see the new state and the loop notices
        // when a nested refresh flips it back.
        activeInHierarchy_ = should;
        // Walk a copy: a wake-up may add components.
        std::vector<Component*> comps;
        for (auto& c : components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (should && !c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // A wake-up may have switched this object off again.
            if (activeInHierarchy_ != should) return;
            c->OnHierarchyActiveChanged(should);
        }
    }
    // Children are visited even when this object's state stayed the same; one already in its right
    // state gets no calls.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids) k->gameObject()->RefreshActive();
}

bool GameObject::SendMessage(const std::string& op, const OpArg& arg, bool requireReceiver) {
    bool any = false;
    // Copied because an operation may add components; those do not get this message.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (messageDispatch && messageDispatch(*c, op, arg)) any = true;
    if (!any && requireReceiver) Log::Error("SendMessage {} has no receiver on {}", op, name);
    return any;
}

GameObject* GameObject::Find(const std::string& n) {
    World* w = World::Current();
    return w ? w->Find(n) : nullptr;
}
GameObject* GameObject::FindWithTag(const std::string& t) {
    World* w = World::Current();
    return w ? w->FindWithTag(t) : nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    World* w = World::Current();
    return w ? w->FindGameObjectsWithTag(t) : std::vector<GameObject*>{};
}

}  // namespace eng
