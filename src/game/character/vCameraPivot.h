#pragma once
// The point the follow camera hangs from: sits on the target's feet every frame and turns only
// about the vertical, by the "Mouse X" axis (pointer, right stick or the camera joystick). The
// camera follows the pivot rather than the hero itself, so moving "right" relative to the
// camera does not turn the camera with the hero and send it round in circles.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class Transform;
}
namespace game {
class SmoothCameraAdvanced;
}

namespace Kestrova {

class vCameraPivot : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> target;  // found by the "Player" tag while empty
    float yaw = 0;                    // degrees about the vertical
    float turnSpeed = 10;             // degrees per unit of "Mouse X" (a pixel of pointer motion is 0.1)
    bool faceTargetOnStart = true;    // start looking the way the target faces
    // Given the pivot as its target at start, without being made a child of it: a camera
    // carried along by its target would always sit on its wanted spot, and the follow camera
    // looks for obstacles only while it is on its way there.
    eng::Ref<game::SmoothCameraAdvanced> followCamera;

    void Start() override;
    // Early in the frame's last phase, before the camera reads the pivot.
    void LateUpdate() override;
    // Puts the pivot on the target at once.
    void Snap();

private:
    bool FindTarget();
    bool facePending_ = false;
    bool cameraGiven_ = false;
};

}  // namespace Kestrova
