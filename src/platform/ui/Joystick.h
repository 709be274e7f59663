#pragma once
// An on-screen joystick. Dragging from inside its rectangle moves the knob (a child) up to
// `movementRange` canvas units from its rest place and feeds two axes in [-1, 1]: by default
// "Horizontal"/"Vertical" for an object tagged "joy1" (movement) and "Mouse X"/"Mouse Y" for
// "joy2" (camera). Travel inside the dead zone reads 0; beyond it the value grows from 0 to 1.
// Disabling the joystick's Image hides it and lets go.
#include "platform/input/Input.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace eng {

class Joystick final : public Behaviour, public PointerHandler {
public:
    Joystick() = default;

    std::string horizontalAxis;  // empty: chosen by tag
    std::string verticalAxis;
    float movementRange = 0;  // canvas units; 0: half the joystick's smaller side
    float deadZone = 0.15f;   // fraction of the range [0, 1)
    Ref<RectTransform> knob;  // empty: the first child with a RectTransform

    // Travel (each component in [-1, 1], magnitude <= 1) to axis values with the dead zone.
    static Vec2 ApplyDeadZone(Vec2 travel, float deadZone);
    Vec2 value() const { return value_; }
    bool dragging() const { return dragging_; }

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool DragsAtOnce() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent&) override { Release(); }
    void OnEndDrag(const PointerEvent&) override { Release(); }
    void Update() override;
    void OnDisable() override { Release(); }

private:
    std::string AxisX() const;
    std::string AxisY() const;
    RectTransform* Knob() const;
    void Feed(Vec2 v);
    void Release();
    Vec2 value_{0};
    Vec2 knobRest_{0};
    bool dragging_ = false;
    // This joystick's input source, made once; kept with the object it was made for so a copy
    // makes its own.
    struct Source {
        const Joystick* owner = nullptr;
        InputId id;
    } source_;
};

}  // namespace eng
