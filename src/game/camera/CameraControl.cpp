#include "game/camera/CameraControl.h"

#include "platform/input/Input.h"

namespace game {

float CameraControl::Value(float dt) const {
    float axis = 0;
    switch (mouseCode) {
        case MouseAxis::ScrollWheel: axis = -eng::Input::GetAxis("Mouse ScrollWheel"); break;
        case MouseAxis::X: axis = eng::Input::GetAxis("Mouse X"); break;
        case MouseAxis::Y: axis = eng::Input::GetAxis("Mouse Y"); break;
        case MouseAxis::None: break;
    }
    if (mouseCode != MouseAxis::None) {
        float v = dt * (axis * stepSize * 100.0f);
        if (v != 0) return v;
    }
    return IsPressed() ? stepSize * dt : 0.0f;
}

bool CameraControl::IsPressed() const { return !keyCode.empty() && eng::Input::GetButton(keyCode); }

void CameraControl::Describe(eng::StructBuilder<CameraControl>& b) {
    b.Field("target", &CameraControl::target);
    b.Field("stepSize", &CameraControl::stepSize);
    b.Field("mouseCode", &CameraControl::mouseCode);
    b.Field("keyCode", &CameraControl::keyCode);
}

}  // namespace game
