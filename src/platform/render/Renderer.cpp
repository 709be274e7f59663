#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"

namespace eng {

void Renderer::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    GameObject* go = gameObject();
    // An object on its way out tells nobody: its listeners are being torn down too.
    if (!go || go->DestroyRequested()) return;
    // Copy first: a listener may add or remove components.
    std::vector<Behaviour*> targets;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->DestroyRequested()) targets.push_back(b);
    for (Behaviour* b : targets)
        if (auto* l = dynamic_cast<VisibilityListener*>(b)) {
            if (v)
                l->OnBecameVisible();
            else
                l->OnBecameInvisible();
        }
}

}  // namespace eng
