#pragma once
// A scroll view: drags and the wheel move `content` inside the view (the `viewport`, or this
// object's own rectangle), which clips everything below it. Content is kept from leaving the
// view: its edges never move inside the view's edges (a smaller content stays at its start).
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Widgets.h"

namespace eng {

class ScrollRect final : public Behaviour, public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 40;  // canvas units per wheel notch

    void Awake() override;  // joins its world's UI system (its viewport clips the layout)
    bool HandlesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    bool HandlesScroll() const override { return true; }
    void OnScroll(Vec2 notches, const PointerEvent& e) override;

    // Moves the content by `delta` canvas units and clamps it to the view (needs one UI pass).
    void ScrollBy(Vec2 delta);
    // 0..1 per axis: 0 at the start (left, top), 1 at the end.
    Vec2 normalizedPosition() const;
};

}  // namespace eng
