#include "platform/ui/ModalScope.h"

#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace eng {

namespace {

// Through the per-type table: a dynamic_cast per component would be most of a walk.
template <class T>
T* As(Component* c) {
    return c->Type().template Cast<T>(c);
}

bool HoldsButton(const Transform* t) {
    for (const Transform* c : t->children()) {
        const GameObject* go = c->gameObject();
        if (!go->activeSelf() || go->DestroyRequested()) continue;
        for (auto& comp : go->components())
            if (auto* b = As<Button>(comp.get()); b && LiveWidget(b)) return true;
        if (HoldsButton(c)) return true;
    }
    return false;
}

}  // namespace

bool LooksLikePanel(const GameObject* go) {
    bool shows = false;
    for (auto& comp : go->components()) {  // walked in place: a steady frame allocates nothing
        if (As<Selectable>(comp.get())) return false;
        if (auto* img = As<Image>(comp.get())) shows = shows || (LiveWidget(img) && img->raycastTarget);
    }
    return shows;
}

bool IsPanel(const GameObject* go) {
    if (!go || !go->activeInHierarchy() || go->DestroyRequested()) return false;
    if (!go->transform()->parent()) return false;  // a root canvas is the screen, not a panel
    return LooksLikePanel(go) && HoldsButton(go->transform());
}

GameObject* TopPanel(World& world) { return world.GetSystem<UiSystem>().TopPanelNow(); }

bool InPanelScope(const GameObject* go, const GameObject* top) {
    if (!top) return true;
    return go && go->transform()->IsChildOf(top->transform());
}

}  // namespace eng
