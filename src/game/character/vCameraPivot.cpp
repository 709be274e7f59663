#include "game/character/vCameraPivot.h"

#include "game/camera/SmoothCameraAdvanced.h"
#include "platform/core/GameObject.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <cmath>

namespace Kestrova {

bool vCameraPivot::FindTarget() {
    if (!target) {
        // The play scene switches its hero on, moves it to the level's start and may spawn a
        // new one after a death: take up whichever hero is in play, facing its way.
        eng::GameObject* p = eng::GameObject::FindWithTag("Player");
        if (!p) return false;
        target = p->transform();
        facePending_ = faceTargetOnStart;
    }
    if (!cameraGiven_ && followCamera) {
        followCamera->SetTarget(gameObject());
        cameraGiven_ = true;
    }
    return true;
}

void vCameraPivot::Start() {
    facePending_ = faceTargetOnStart;
    Snap();
}

void vCameraPivot::LateUpdate() {
    if (!FindTarget()) return;
    // In the last phase of the frame, so every start-up move of the hero is done.
    if (facePending_) {
        eng::Vec3 f = target->forward();
        if (f.x != 0 || f.z != 0) yaw = glm::degrees(std::atan2(f.x, f.z));
        facePending_ = false;
    }
    static const eng::InputId mouseX = eng::Input::Id(eng::inputs::kMouseX);  // read every frame: by id
    float turn = eng::Input::GetAxis(mouseX) * turnSpeed;
    if (std::isfinite(turn)) yaw = std::fmod(yaw + turn, 360.0f);
    Snap();
}

void vCameraPivot::Snap() {
    if (!FindTarget()) return;
    // Where the target is drawn, so a hero drawn between physics steps holds still on screen.
    eng::GameObject* go = target->gameObject();
    auto* rb = go ? go->GetComponent<eng::Rigidbody>() : nullptr;
    eng::Vec3 at = rb ? rb->visualPosition() : target->position();
    transform()->SetPositionAndRotation(at, eng::math::Euler(0, yaw, 0));
}

STORMCAPE_REGISTER(vCameraPivot) {
    r.Field("target", &vCameraPivot::target);
    r.Field("yaw", &vCameraPivot::yaw);
    r.Field("turnSpeed", &vCameraPivot::turnSpeed);
    r.Field("faceTargetOnStart", &vCameraPivot::faceTargetOnStart);
    r.Field("followCamera", &vCameraPivot::followCamera);
    r.Op("Snap", &vCameraPivot::Snap);
}

}  // namespace Kestrova
