#pragma once
// The training ground's one rule: the yard is for practice, so a hero that falls there gets up
// again, after `getUpDelay` seconds, on the start point with full health. (In a mission the
// death starts the failure sequence instead; the play scene has no TrainingGround.)
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace Kestrova {
class vThirdPersonMotor;
}

namespace game {

class TrainingGround : public eng::Behaviour {
public:
    float getUpDelay = 3;                        // seconds from the death to the get-up [>= 0]
    eng::Ref<Kestrova::vThirdPersonMotor> hero;  // found by the "Player" tag when empty
    eng::Ref<eng::Transform> startPoint;         // empty: where the hero stood at the start

    void Start() override;
    // Puts the hero back on its feet on the start point at once.
    void GetUp();

private:
    eng::Routine GetUpLater();
    eng::Vec3 start_{0};
    eng::Quat facing_{1, 0, 0, 0};
};

}  // namespace game
