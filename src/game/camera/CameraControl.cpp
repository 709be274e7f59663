#include "game/camera/CameraControl.h"

#include "platform/input/Input.h"

namespace game {

namespace {
// The pointer's axes, interned once: ids stay valid for the whole run, and a name no device
// has set reads 0 as it would unknown.
float PointerAxis(MouseAxis m) {
    static const eng::InputId scroll = eng::Input::Id("Mouse ScrollWheel"), x = eng::Input::Id("Mouse X"),
                              y = eng::Input::Id("Mouse Y");
    switch (m) {
        case MouseAxis::ScrollWheel: return -eng::Input::GetAxis(scroll);
        case MouseAxis::X: return eng::Input::GetAxis(x);
        case MouseAxis::Y: return eng::Input::GetAxis(y);
        case MouseAxis::None: break;
    }
    return 0;
}
}  // namespace

float CameraControl::Value(float dt) const {
    float axis = PointerAxis(mouseCode);
    if (mouseCode != MouseAxis::None) {
        float v = dt * (axis * stepSize * 100.0f);
        if (v != 0) return v;
    }
    return IsPressed() ? stepSize * dt : 0.0f;
}

bool CameraControl::IsPressed() const {
    if (keyCode.empty()) return false;
    if (!keyId_.valid() || keyFrom_ != keyCode) {
        keyFrom_ = keyCode;
        keyId_ = eng::Input::Id(keyCode);
    }
    return eng::Input::GetButton(keyId_);
}

void CameraControl::Describe(eng::StructBuilder<CameraControl>& b) {
    b.Field("target", &CameraControl::target);
    b.Field("stepSize", &CameraControl::stepSize);
    b.Field("mouseCode", &CameraControl::mouseCode);
    b.Field("keyCode", &CameraControl::keyCode);
}

}  // namespace game
