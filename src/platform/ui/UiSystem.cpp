#include "platform/ui/UiSystem.h"

#include "platform/core/Screen.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>

namespace eng {

namespace {

PointerHandler* AsHandler(Behaviour* b) { return LiveWidget(b) ? dynamic_cast<PointerHandler*>(b) : nullptr; }

// The first live component on `go` that is a pointer handler passing `want`.
template <class Pred>
Behaviour* HandlerOn(const GameObject* go, Pred want) {
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (PointerHandler* h = AsHandler(b); h && want(*h)) return b;
    return nullptr;
}

Selectable* SelectableOn(const GameObject* go) {
    for (Selectable* s : go->GetComponents<Selectable>())
        if (LiveWidget(s)) return s;
    return nullptr;
}

// Whether `a` comes after `b` in their world's scene order (a walk of the scene: only two open
// panels on canvases of one sortingOrder need it).
bool LaterInScene(const GameObject* a, const GameObject* b) {
    World* w = a->world();
    if (!w) return false;
    for (auto& go : w->objects()) {
        if (go.get() == a) return false;
        if (go.get() == b) return true;
    }
    return false;
}

int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// Whether `a` draws before `b`, two objects below one canvas: depth first, parents first.
bool DrawsBefore(const Transform* a, const Transform* b) {
    const Transform* x = a;
    const Transform* y = b;
    int dx = Depth(x), dy = Depth(y);
    for (; dx > dy; --dx) x = x->parent();
    for (; dy > dx; --dy) y = y->parent();
    if (x == y) return x == a && a != b;  // one holds the other: the holder comes first
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    for (const Transform* c : x->parent()->children()) {
        if (c == x) return true;
        if (c == y) return false;
    }
    return false;
}

}  // namespace

void UiSystem::AddButton(Button* b) {
    std::erase_if(buttons_, [](const Ref<Button>& r) { return !r; });
    for (const Ref<Button>& r : buttons_)
        if (r.Get() == b) return;
    buttons_.emplace_back(b);
}

namespace {
// Adds `x` to `list` once, dropping the entries whose target is gone.
template <class T>
void Join(std::vector<Ref<T>>& list, T* x) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    for (const Ref<T>& r : list)
        if (r.Get() == x) return;
    list.emplace_back(x);
}
}  // namespace

void UiSystem::AddCanvas(Canvas* c) { Join(canvases_, c); }
void UiSystem::AddScrollRect(ScrollRect* s) { Join(scrollRects_, s); }

GameObject* UiSystem::TopPanelNow() {
    // Every panel holds a live button, so the panels are among the buttons' holders: for each
    // live button, the innermost holder that looks like a panel and lies below the button's root
    // canvas. The top-most is the last in draw order: highest sortingOrder, ties to the later
    // canvas in scene order, and inside one canvas depth first, parents before children.
    // No list is built, so a steady frame allocates nothing.
    std::erase_if(buttons_, [](const Ref<Button>& r) { return !r; });
    GameObject* best = nullptr;
    const Canvas* bestRoot = nullptr;
    for (const Ref<Button>& r : buttons_) {
        Button* b = r.Get();
        if (!LiveWidget(b)) continue;
        GameObject* panel = nullptr;
        Canvas* root = nullptr;
        bool canvasAbovePanel = false, gone = false;
        for (Transform* t = b->transform()->parent(); t && !gone; t = t->parent()) {
            GameObject* go = t->gameObject();
            gone = go->DestroyRequested();
            if (Canvas* c = go->GetComponent<Canvas>()) {
                root = c;
                canvasAbovePanel = canvasAbovePanel || panel != nullptr;
            }
            if (!panel && LooksLikePanel(go)) panel = go;
        }
        if (gone || !panel || !canvasAbovePanel || !LiveWidget(root)) continue;
        if (bestRoot) {
            if (root->sortingOrder < bestRoot->sortingOrder) continue;
            if (root == bestRoot && !DrawsBefore(best->transform(), panel->transform())) continue;
            if (root != bestRoot && root->sortingOrder == bestRoot->sortingOrder &&
                !LaterInScene(root->gameObject(), bestRoot->gameObject()))
                continue;
        }
        best = panel;
        bestRoot = root;
    }
    return best;
}

GameObject* UiSystem::FrameTopPanel() {
    if (!frameTopKnown_) {
        frameTop_ = TopPanelNow();
        frameTopKnown_ = true;
    }
    return frameTop_.Get();
}

const std::vector<UiNode>& UiSystem::Layout() {
    nodes_.clear();
    World* w = World::Current();
    if (!w) return nodes_;
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    std::erase_if(scrollRects_, [](const Ref<ScrollRect>& r) { return !r; });
    viewports_.clear();
    for (const Ref<ScrollRect>& r : scrollRects_) {
        ScrollRect* sr = r.Get();
        if (LiveWidget(sr) && !sr->gameObject()->DestroyRequested() && sr->viewport)
            viewports_.push_back(sr->viewport.Get());
    }
    roots_.clear();
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.Get();
        GameObject* go = c->gameObject();
        if (!LiveWidget(c) || go->world() != w || go->DestroyRequested()) continue;
        Transform* p = go->transform()->parent();
        if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;  // nested: part of its root
        roots_.push_back(c);
    }
    // By sortingOrder, ties in scene order. Objects join the world in the order their ids were
    // given, so the ids tell the scene order without a walk of the scene.
    std::sort(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject()->GetInstanceID() < b->gameObject()->GetInstanceID();
    });
    Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // Strips kept by a canvas (an advert banner): the others lay out in what is left.
    // The player's interface size scales every canvas, up to where the tallest panel (the
    // pause box) would leave the screen.
    auto userScale = [&](const Canvas* c, float height) {
        float base = c->ScaleFor({screen.x, height});
        float fits = std::max(1.0f, height / base / kTallestPanel);
        return base * std::min(Settings::Get().uiScale, fits);
    };
    float keptTop = 0, keptBottom = 0;
    for (const Canvas* c : roots_) {
        float scale = userScale(c, screen.y);
        keptTop = std::max(keptTop, c->reserveTop * scale);
        keptBottom = std::max(keptBottom, c->reserveBottom * scale);
    }
    float rest = std::max(1.0f, screen.y - keptTop - keptBottom);
    for (size_t i = 0; i < roots_.size(); ++i) {
        Canvas* c = roots_[i];
        bool keeps = c->reserveTop > 0 || c->reserveBottom > 0;
        float bottom = keeps ? 0 : keptBottom;
        float height = keeps ? screen.y : rest;
        float scale = userScale(c, height);
        UiRect units{0, bottom / scale, screen.x / scale, height / scale};
        UiRect clip{0, 0, screen.x, screen.y};
        UiNode n{c->gameObject(),    c->GetComponent<RectTransform>(), units.Scaled(scale), clip, scale,
                 static_cast<int>(i)};
        if (n.rt) n.rt->SetScreenRect(n.rect, scale);
        nodes_.push_back(n);
        for (Transform* child : c->transform()->children())
            Collect(child->gameObject(), units, scale, clip, static_cast<int>(i), viewports_);
    }
    // Nodes are in draw order, so the last panel among them is the top-most one.
    topPanel_.Reset();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (IsPanel(it->go)) {
            topPanel_ = it->go;
            break;
        }
    return nodes_;
}

void UiSystem::Collect(GameObject* go, const UiRect& parentUnits, float scale, const UiRect& clip, int canvas,
                       const std::vector<const RectTransform*>& viewports) {
    if (!go->activeSelf() || go->DestroyRequested()) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    UiRect units = rt ? ResolveRect(parentUnits, rt->layout()) : parentUnits;
    UiRect px = units.Scaled(scale);
    if (rt) rt->SetScreenRect(px, scale);
    nodes_.push_back({go, rt, px, clip, scale, canvas});
    // A scroll view (or its viewport) clips everything below it.
    UiRect childClip = clip;
    bool clips = false;
    for (ScrollRect* sr : go->GetComponents<ScrollRect>()) clips = clips || (LiveWidget(sr) && !sr->viewport);
    clips = clips || (rt && std::find(viewports.begin(), viewports.end(), rt) != viewports.end());
    if (clips) childClip = clip.Intersect(px);
    for (Transform* child : go->transform()->children())
        Collect(child->gameObject(), units, scale, childClip, canvas, viewports);
}

const UiNode* UiSystem::NodeOf(const GameObject* go) const {
    for (auto& n : nodes_)
        if (n.go == go) return &n;
    return nullptr;
}

GameObject* UiSystem::HitTest(Vec2 p) const {
    const GameObject* top = topPanel_.Get();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        if (n.go->DestroyRequested() || !n.go->activeInHierarchy()) continue;
        if (!InPanelScope(n.go, top)) continue;
        if (!n.rect.Contains(p) || !n.clip.Contains(p)) continue;
        for (Graphic* g : n.go->GetComponents<Graphic>())
            if (LiveWidget(g) && g->raycastTarget) return n.go;
    }
    // Outside an open panel the pointer meets the panel's blocker: nothing behind it and
    // not the game either.
    return topPanel_.Get();
}

bool UiSystem::PointerOverUi(Vec2 p) const { return !Cursor::captured() && HitTest(p) != nullptr; }

PointerEvent UiSystem::EventFor(const Behaviour* handler, Vec2 pos, Vec2 delta) const {
    PointerEvent e;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = pressPos_;
    if (const UiNode* n = handler ? NodeOf(handler->gameObject()) : nullptr) {
        e.rect = n->rect;
        e.scale = n->scale;
    }
    return e;
}

void UiSystem::SetHover(Selectable* s) {
    Selectable* old = hover_.Get();
    if (old == s) return;
    if (old) old->SetPointerState(false, old->pressed());
    hover_ = s;
    if (s) s->SetPointerState(true, s->pressed());
}

void UiSystem::ProcessInput() {
    Layout();
    if (Cursor::captured()) {
        // The pointer looks around: it hovers and presses nothing, and a click is the game's.
        SetHover(nullptr);
        pressing_ = dragging_ = false;
        press_.Reset();
        pressHandler_.Reset();
        dragHandler_.Reset();
        havePointer_ = false;
        Navigate();
        return;
    }
    Vec2 p{Input::mousePosition().x, Input::mousePosition().y};
    Vec2 delta = havePointer_ ? p - lastPos_ : Vec2{0};
    if (havePointer_ && (delta.x != 0 || delta.y != 0)) focusVisible_ = false;
    havePointer_ = true;

    // Hover: the selectable the press would go to.
    GameObject* hit = HitTest(p);
    auto pressTargetOf = [](GameObject* from, Selectable** sel, Behaviour** handler) {
        *sel = nullptr;
        *handler = nullptr;
        for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
            GameObject* go = t->gameObject();
            *handler = HandlerOn(go, [](PointerHandler& h) { return h.HandlesPress(); });
            *sel = SelectableOn(go);
            if (*sel || *handler) return;
        }
    };
    Selectable* hoverSel = nullptr;
    Behaviour* hoverHandler = nullptr;
    pressTargetOf(hit, &hoverSel, &hoverHandler);
    SetHover(hoverSel);

    if (Input::GetMouseButtonDown(0)) {
        focusVisible_ = false;
        pressing_ = true;
        dragging_ = false;
        eligibleForClick_ = true;
        pressPos_ = p;
        press_ = hoverSel;
        if (hoverSel) hoverSel->SetPointerState(hoverSel->hovered(), true);
        pressHandler_ = hoverHandler;
        dragHandler_.Reset();
        for (Transform* t = hit ? hit->transform() : nullptr; t && !dragHandler_; t = t->parent())
            dragHandler_ = HandlerOn(t->gameObject(), [](PointerHandler& h) { return h.HandlesDrag(); });
        if (PointerHandler* h = AsHandler(pressHandler_.Get()))
            h->OnPointerDown(EventFor(pressHandler_.Get(), p, {0, 0}));
        if (PointerHandler* d = AsHandler(dragHandler_.Get()); d && d->DragsAtOnce()) {
            dragging_ = true;
            d->OnDrag(EventFor(dragHandler_.Get(), p, {0, 0}));
        }
    } else if (pressing_) {  // held, or released this frame: the last motion still counts
        if (PointerHandler* d = AsHandler(dragHandler_.Get())) {
            if (!dragging_ && glm::length(p - pressPos_) > kDragThreshold) {
                dragging_ = true;
                if (dragHandler_.Get() != pressHandler_.Get()) eligibleForClick_ = false;
            }
            if (dragging_ && (delta.x != 0 || delta.y != 0)) d->OnDrag(EventFor(dragHandler_.Get(), p, delta));
        }
    }

    if (pressing_ && (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0))) {
        if (PointerHandler* h = AsHandler(pressHandler_.Get())) h->OnPointerUp(EventFor(pressHandler_.Get(), p, delta));
        if (PointerHandler* d = AsHandler(dragHandler_.Get()); d && dragging_)
            d->OnEndDrag(EventFor(dragHandler_.Get(), p, delta));
        Selectable* pressed = press_.Get();
        if (pressed) pressed->SetPointerState(pressed->hovered(), false);
        // Released over the same button it was pressed on: a click.
        if (pressed && eligibleForClick_ && pressed == hoverSel)
            if (auto* b = dynamic_cast<Button*>(pressed)) b->Click();
        pressing_ = dragging_ = false;
        press_.Reset();
        pressHandler_.Reset();
        dragHandler_.Reset();
    }

    Vec2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0)
        for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
            if (Behaviour* b = HandlerOn(t->gameObject(), [](PointerHandler& h) { return h.HandlesScroll(); })) {
                AsHandler(b)->OnScroll(wheel, EventFor(b, p, {0, 0}));
                break;
            }
    lastPos_ = p;
    Navigate();
}

void UiSystem::Navigate() {
    if (!Cursor::visible() || navigationHeld_) return;
    struct Dir {
        const char* input;
        Vec2 v;
    };
    static const Dir dirs[] = {{inputs::kUiLeft, {-1, 0}},
                               {inputs::kUiRight, {1, 0}},
                               {inputs::kUiUp, {0, 1}},
                               {inputs::kUiDown, {0, -1}}};
    const Dir* moved = nullptr;
    for (const Dir& d : dirs)
        if (Input::GetButtonDown(d.input)) moved = &d;
    bool submit = Input::GetButtonDown(inputs::kSubmit);
    if (!moved && !submit) return;

    std::vector<Button*> buttons;
    std::vector<Vec2> centres;
    const GameObject* top = topPanel_.Get();
    for (const UiNode& n : nodes_) {
        if (!InPanelScope(n.go, top)) continue;
        if (n.rect.w <= 0 || n.rect.h <= 0 || n.clip.Intersect(n.rect).w <= 0) continue;
        for (Button* b : n.go->GetComponents<Button>())
            if (b->IsInteractable() && !b->DestroyRequested()) {
                buttons.push_back(b);
                centres.push_back(n.rect.center());
                break;
            }
    }
    if (buttons.empty()) return;
    int cur = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == Selectable::current()) cur = static_cast<int>(i);

    if (moved) {
        if (cur < 0) {
            Selectable::SetCurrent(buttons.front());
        } else {
            int next = NearestInDirection(centres[static_cast<size_t>(cur)], moved->v, centres.data(),
                                          static_cast<int>(centres.size()), cur);
            if (next >= 0) Selectable::SetCurrent(buttons[static_cast<size_t>(next)]);
        }
        focusVisible_ = true;
        return;
    }
    // Submit: presses the visible focus; with none shown yet, it only shows where it is.
    if (cur >= 0 && focusVisible_) {
        buttons[static_cast<size_t>(cur)]->Click();
    } else {
        if (cur < 0) Selectable::SetCurrent(buttons.front());
        focusVisible_ = true;
    }
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    Layout();
    const UiNode* focusNode = nullptr;
    const UiNode* hoverNode = nullptr;
    auto flushOutlines = [&] {
        if (hoverNode && hoverNode != focusNode) {
            UiDrawCmd o;
            o.kind = UiDrawCmd::Kind::Outline;
            o.rect = hoverNode->rect;
            o.clip = hoverNode->clip;
            o.color = {1, 1, 1, 0.85f};
            o.thickness = std::max(2.0f, 3 * hoverNode->scale);
            o.rounding = std::min(10 * hoverNode->scale, 0.25f * std::min(hoverNode->rect.w, hoverNode->rect.h));
            o.source = hoverNode->go;
            out.push_back(o);
        }
        if (focusNode) {
            UiDrawCmd o;
            o.kind = UiDrawCmd::Kind::Outline;
            o.rect = focusNode->rect;
            o.clip = focusNode->clip;
            o.color = {1.0f, 0.82f, 0.4f, 1};  // warm gold, readable on every menu colour
            o.thickness = std::max(3.0f, 5 * focusNode->scale);
            o.rounding = std::min(10 * focusNode->scale, 0.25f * std::min(focusNode->rect.w, focusNode->rect.h));
            o.source = focusNode->go;
            out.push_back(o);
        }
        focusNode = hoverNode = nullptr;
    };
    int canvas = -1;
    const GameObject* top = topPanel_.Get();
    for (const UiNode& n : nodes_) {
        if (n.canvas != canvas) {
            flushOutlines();  // outlines stay on their own canvas, above its content
            canvas = n.canvas;
        }
        if (!n.go->activeInHierarchy()) continue;
        Selectable* sel = SelectableOn(n.go);
        // Behind an open panel nothing shows focus or hover.
        bool inScope = InPanelScope(n.go, top);
        if (sel && inScope && focusVisible_ && sel == Selectable::current()) focusNode = &n;
        if (sel && inScope && sel->IsInteractable() && sel->hovered() && !focusVisible_) hoverNode = &n;
        for (auto& c : n.go->components()) {
            if (auto* img = dynamic_cast<Image*>(c.get())) {
                if (!LiveWidget(img)) continue;
                UiDrawCmd q;
                q.kind = UiDrawCmd::Kind::Quad;
                q.clip = n.clip;
                q.color = sel ? img->color * sel->tint() : img->color;
                q.rect = img->filled ? FillRect(n.rect, img->fillAmount, img->fillOrigin, &q.uv) : n.rect;
                if (img->filled) {
                    // Texture rows run top-down; flip the v range of the fill.
                    q.uv.y = 1 - (q.uv.y + q.uv.h);
                }
                q.sprite = img->sprite;
                // Buttons get softened corners; pictures and panels keep their shape.
                if (sel && img->sprite.empty())
                    q.rounding = std::min(10 * n.scale, 0.25f * std::min(q.rect.w, q.rect.h));
                q.source = n.go;
                if (q.rect.w > 0 && q.rect.h > 0 && q.color.a > 0) out.push_back(std::move(q));
            } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
                if (!LiveWidget(txt) || txt->text.empty() || txt->color.a <= 0) continue;
                UiDrawCmd t;
                t.kind = UiDrawCmd::Kind::Text;
                t.rect = n.rect;
                t.clip = n.clip;
                t.color = txt->color;
                t.text = txt->text;
                t.fontPixels = static_cast<float>(txt->fontSize) * n.scale;
                t.alignment = std::clamp(txt->alignment, 0, 8);
                t.bold = txt->bold;
                t.wrap = txt->wrap;
                t.source = n.go;
                out.push_back(std::move(t));
            }
        }
    }
    flushOutlines();
}

}  // namespace eng
