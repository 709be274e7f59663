#pragma once
// Aim help for the hero's melee, as action games give it. A strike turns the hero toward the
// nearest enemy in front within reach (a soft lock: only within a few tens of degrees of
// where the player aims, so a strike at nothing still goes where it was pointed). The lock-on
// input holds one target: the hero keeps facing it, and the camera, which follows from
// behind the hero, keeps it in view; the lock lets go when the target falls or gets away.
#include "platform/core/World.h"

#include <cstddef>

namespace Kestrova {

class vThirdPersonMotor;

struct AimCandidate {
    eng::Vec3 position;
    bool alive = true;
};

// The candidate a strike from `from` aimed along `aim` turns toward: the nearest living one
// within `reach` (flat distance) and within `halfAngleDegrees` of `aim`; -1 when none is.
int ChooseSoftLockTarget(eng::Vec3 from, eng::Vec3 aim, const AimCandidate* candidates, size_t count, float reach,
                         float halfAngleDegrees);

class MeleeAimAssist {
public:
    float softLockReach = 3.0f;       // metres: a step and a swing
    float softLockHalfAngle = 40.0f;  // degrees either side of the aim
    float lockOnReach = 12.0f;        // metres, to take a lock
    float lockOnHalfAngle = 70.0f;    // degrees either side of the camera's view
    float lockOnBreak = 18.0f;        // metres: farther than this the lock lets go

    // Called as a strike starts: turns the hero toward the soft-lock target, if any, and
    // returns it (null: the strike goes where the hero faces).
    eng::GameObject* OnStrike(vThirdPersonMotor& hero);
    // Each frame of input: toggles the lock on a press and keeps the hero turned to it.
    void Update(vThirdPersonMotor& hero, bool lockPressed, bool strafeWhileLocked);

    eng::GameObject* locked() const { return locked_.Get(); }

private:
    eng::GameObject* Nearest(vThirdPersonMotor& hero, eng::Vec3 aim, float reach, float halfAngle);
    void Release(vThirdPersonMotor& hero);
    eng::Ref<eng::GameObject> locked_;
    bool strafedByLock_ = false;
};

}  // namespace Kestrova
