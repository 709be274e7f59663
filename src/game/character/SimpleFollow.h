#pragma once
// A plain orbit follower for a camera until the level's follow camera takes over: stays
// `distance` behind and `height` above the target at a yaw turned by the "Mouse X" axis,
// eases toward that spot and looks at the target's chest.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class Transform;
}

namespace Kestrova {

class SimpleFollow : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> target;  // found by the "Player" tag while empty
    float distance = 5;     // metres behind
    float height = 2.5f;    // metres above the target's feet
    float lookHeight = 1.4f;  // metres above the feet the camera aims at
    float yaw = 0;          // degrees; turned by "Mouse X"
    float turnSpeed = 10;   // degrees per unit of "Mouse X" (a pixel of pointer motion is 0.1)
    float damping = 8;      // per second; 0 snaps

    void LateUpdate() override;
    // Puts the camera on its spot at once (on load, after a teleport).
    void Snap();

private:
    void Place(float fraction);
};

}  // namespace Kestrova
