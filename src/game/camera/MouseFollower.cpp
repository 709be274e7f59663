/*
 * Switches the trails with the primary button each frame and, while it is held, moves the object
 * to the pointer.
 */
#include "game/camera/MouseFollower.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"

namespace game {

void MouseFollower::Update() {
    bool pressed = eng::Input::GetMouseButton(0);
    for (auto& t : Trails)
        if (t) t->SetActive(pressed);
    if (!pressed) return;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    eng::Vec3 p = eng::Input::mousePosition();
    // z is the depth in front of the camera: a near plane of 0.3 gives 0.31, just far enough not
    // to be clipped.
    p.z = cam->nearClipPlane + 0.01f;
    transform()->SetPosition(cam->ScreenToWorldPoint(p));
}

STORMCAPE_REGISTER(MouseFollower) { r.Field("Trails", &MouseFollower::Trails); }

}  // namespace game
