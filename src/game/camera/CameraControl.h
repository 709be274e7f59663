#pragma once
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"

#include <string>

namespace game {

enum class ControlTarget { Height = 0, Distance = 1, PanX = 2, PanY = 3, Pivot = 4 };
enum class MouseAxis { None = 0, ScrollWheel = 1, X = 2, Y = 3 };

// An input binding that changes one camera setting: a pointer axis (scaled) or a held key
// (per second).
struct CameraControl {
    ControlTarget target = ControlTarget::Distance;
    float stepSize = 1;
    MouseAxis mouseCode = MouseAxis::None;
    std::string keyCode;  // a named input, e.g. "LeftArrow"; empty = none

    CameraControl() = default;
    CameraControl(ControlTarget t, float step, MouseAxis m, std::string key = {})
        : target(t), stepSize(step), mouseCode(m), keyCode(std::move(key)) {}

    // The change for this frame of `dt` seconds.
    float Value(float dt) const;
    bool IsPressed() const;

    static void Describe(eng::StructBuilder<CameraControl>& b);

private:
    // keyCode's input, interned once per name (a name never set reads released, as before):
    // read every frame, it costs no string lookup. Kept with the name it was made from, so a
    // changed keyCode is looked up again.
    mutable std::string keyFrom_;
    mutable eng::InputId keyId_;
};

}  // namespace game
