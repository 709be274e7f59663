#include "platform/ui/ModalScope.h"

#include "platform/ui/Widgets.h"

namespace eng {

namespace {

bool HoldsButton(const Transform* t) {
    for (const Transform* c : t->children()) {
        const GameObject* go = c->gameObject();
        if (!go->activeSelf() || go->DestroyRequested()) continue;
        for (auto& comp : go->components())
            if (auto* b = dynamic_cast<Button*>(comp.get()); b && LiveWidget(b)) return true;
        if (HoldsButton(c)) return true;
    }
    return false;
}

// Depth first, parents before children: the UI's draw order inside one canvas.
void LastPanelBelow(GameObject* go, GameObject*& last) {
    if (!go->activeSelf() || go->DestroyRequested()) return;
    if (IsPanel(go)) last = go;
    for (Transform* c : go->transform()->children()) LastPanelBelow(c->gameObject(), last);
}

}  // namespace

bool IsPanel(const GameObject* go) {
    if (!go || !go->activeInHierarchy() || go->DestroyRequested()) return false;
    if (!go->transform()->parent()) return false;  // a root canvas is the screen, not a panel
    bool shows = false;
    for (auto& comp : go->components()) {  // walked in place: a steady frame allocates nothing
        if (dynamic_cast<Selectable*>(comp.get())) return false;
        if (auto* img = dynamic_cast<Image*>(comp.get())) shows = shows || (LiveWidget(img) && img->raycastTarget);
    }
    return shows && HoldsButton(go->transform());
}

GameObject* TopPanel(World& world) {
    // The last panel of the root canvas drawn last: highest sortingOrder, ties to the later
    // one in scene order. No list is built, so a steady frame allocates nothing.
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (auto& go : world.objects()) {
        if (!go->activeInHierarchy() || go->DestroyRequested()) continue;
        Canvas* c = go->GetComponent<Canvas>();
        if (!LiveWidget(c)) continue;
        Transform* p = go->transform()->parent();
        if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;  // nested: part of its root
        if (best && c->sortingOrder < bestOrder) continue;
        GameObject* last = nullptr;
        for (Transform* child : go->transform()->children()) LastPanelBelow(child->gameObject(), last);
        if (last) {
            best = last;
            bestOrder = c->sortingOrder;
        }
    }
    return best;
}

bool InPanelScope(const GameObject* go, const GameObject* top) {
    if (!top) return true;
    return go && go->transform()->IsChildOf(top->transform());
}

}  // namespace eng
