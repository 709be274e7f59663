#include "platform/ui/ScrollRect.h"

#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace eng {

namespace {
// How far the content may move on one axis: lo..hi of the offset added to its position.
void Limits(float viewMin, float viewSize, float contentMin, float contentSize, float& lo, float& hi) {
    if (contentSize <= viewSize) {
        lo = hi = 0;
        return;
    }
    // Content edges must stay outside the view edges.
    hi = viewMin - contentMin;                               // content's min reaches the view's min
    lo = (viewMin + viewSize) - (contentMin + contentSize);  // content's max reaches the view's max
}
}  // namespace

void ScrollRect::Awake() {
    if (World* w = gameObject()->world()) w->GetSystem<UiSystem>().AddScrollRect(this);
}

void ScrollRect::ScrollBy(Vec2 delta) {
    RectTransform* c = content.Get();
    if (!c) return;
    RectTransform* v = viewport.Get() ? viewport.Get() : GetComponent<RectTransform>();
    if (!v) return;
    // Screen rectangles are pixels: clamp in pixels, store in canvas units.
    UiRect vr = v->screenRect(), cr = c->screenRect();
    float unitsPerPixel = 1.0f / std::max(c->canvasScale(), 1e-4f);
    Vec2 px = delta / unitsPerPixel;
    if (!horizontal) px.x = 0;
    if (!vertical) px.y = 0;
    float lo, hi;
    Limits(vr.x, vr.w, cr.x, cr.w, lo, hi);
    px.x = std::clamp(px.x, lo, hi);
    // Vertical content starts at the top: a taller content may move up until its bottom shows.
    Limits(vr.y, vr.h, cr.y, cr.h, lo, hi);
    px.y = std::clamp(px.y, lo, hi);
    c->anchoredPosition += px * unitsPerPixel;
    c->SetScreenRect({cr.x + px.x, cr.y + px.y, cr.w, cr.h}, c->canvasScale());
}

void ScrollRect::OnDrag(const PointerEvent& e) { ScrollBy(e.delta / std::max(e.scale, 1e-4f)); }

void ScrollRect::OnScroll(Vec2 notches, const PointerEvent&) {
    // Wheel up shows what is above: the content moves down.
    ScrollBy(Vec2{-notches.x, -notches.y} * scrollSensitivity);
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewport.Get() ? viewport.Get() : GetComponent<RectTransform>();
    if (!c || !v) return {0, 0};
    UiRect vr = v->screenRect(), cr = c->screenRect();
    Vec2 out{0, 0};
    if (cr.w > vr.w) out.x = math::Clamp01((vr.x - cr.x) / (cr.w - vr.w));
    if (cr.h > vr.h) out.y = math::Clamp01(((cr.y + cr.h) - (vr.y + vr.h)) / (cr.h - vr.h));
    return out;
}

STORMCAPE_REGISTER(ScrollRect) {
    r.Field("content", &ScrollRect::content);
    r.Field("viewport", &ScrollRect::viewport);
    r.Field("horizontal", &ScrollRect::horizontal);
    r.Field("vertical", &ScrollRect::vertical);
    r.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace eng
