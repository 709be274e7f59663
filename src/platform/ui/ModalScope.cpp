#include "platform/ui/ModalScope.h"

#include "platform/ui/Widgets.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

bool Live(const Behaviour* b) { return b && b->isActiveAndEnabled() && !b->DestroyRequested(); }

bool HoldsButton(const Transform* t) {
    for (const Transform* c : t->children()) {
        const GameObject* go = c->gameObject();
        if (!go->activeSelf() || go->DestroyRequested()) continue;
        for (Button* b : go->GetComponents<Button>())
            if (Live(b)) return true;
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
    if (go->GetComponent<Selectable>()) return false;
    bool shows = false;
    for (Image* img : go->GetComponents<Image>()) shows = shows || (Live(img) && img->raycastTarget);
    return shows && HoldsButton(go->transform());
}

GameObject* TopPanel(World& world) {
    struct Root {
        Canvas* canvas;
        size_t order;
    };
    std::vector<Root> roots;
    size_t order = 0;
    for (auto& go : world.objects()) {
        if (!go->activeInHierarchy() || go->DestroyRequested()) continue;
        Canvas* c = go->GetComponent<Canvas>();
        if (!Live(c)) continue;
        Transform* p = go->transform()->parent();
        if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;  // nested: part of its root
        roots.push_back({c, order++});
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Root& a, const Root& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
    GameObject* last = nullptr;
    for (const Root& r : roots)
        for (Transform* c : r.canvas->transform()->children()) LastPanelBelow(c->gameObject(), last);
    return last;
}

bool InPanelScope(const GameObject* go, const GameObject* top) {
    if (!top) return true;
    return go && go->transform()->IsChildOf(top->transform());
}

}  // namespace eng
