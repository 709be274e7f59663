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

// One pass over what lies below a canvas, each object looked at once: the last panel in draw
// order (depth first, parents before children) within `go` and what is below it, or null; `holds`
// tells whether `go` or anything below it holds a live button (a panel's own test, answered
// from below instead of by a search of its own).
GameObject* LastPanelWalk(GameObject* go, bool& holds) {
    holds = false;
    if (!go->activeSelf() || go->DestroyRequested()) return nullptr;
    GameObject* found = nullptr;
    bool below = false;
    for (Transform* c : go->transform()->children()) {
        bool h = false;
        if (GameObject* p = LastPanelWalk(c->gameObject(), h)) found = p;
        below = below || h;
    }
    bool selectable = false, button = false, shows = false;
    for (auto& comp : go->components()) {
        if (auto* s = As<Selectable>(comp.get())) {
            selectable = true;
            button = button || (LiveWidget(s) && As<Button>(comp.get()));
        } else if (auto* img = As<Image>(comp.get())) {
            shows = shows || (LiveWidget(img) && img->raycastTarget);
        }
    }
    holds = below || button;
    if (found) return found;  // drawn after this object
    return shows && !selectable && below ? go : nullptr;
}

}  // namespace

bool IsPanel(const GameObject* go) {
    if (!go || !go->activeInHierarchy() || go->DestroyRequested()) return false;
    if (!go->transform()->parent()) return false;  // a root canvas is the screen, not a panel
    bool shows = false;
    for (auto& comp : go->components()) {  // walked in place: a steady frame allocates nothing
        if (As<Selectable>(comp.get())) return false;
        if (auto* img = As<Image>(comp.get())) shows = shows || (LiveWidget(img) && img->raycastTarget);
    }
    return shows && HoldsButton(go->transform());
}

GameObject* TopPanel(World& world) { return world.GetSystem<UiSystem>().TopPanelNow(); }

GameObject* LastPanelIn(GameObject* canvas) {
    GameObject* last = nullptr;
    for (Transform* child : canvas->transform()->children()) {
        bool holds = false;
        if (GameObject* p = LastPanelWalk(child->gameObject(), holds)) last = p;
    }
    return last;
}

bool InPanelScope(const GameObject* go, const GameObject* top) {
    if (!top) return true;
    return go && go->transform()->IsChildOf(top->transform());
}

}  // namespace eng
