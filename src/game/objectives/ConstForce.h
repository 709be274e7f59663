#pragma once
// Keeps the drift of the object's smoke trails pointed along its facing (forward × speed), so
// the smoke streams the way the object points, whatever way it turns.
#include "platform/core/Behaviour.h"

namespace game {

class ConstForce : public eng::Behaviour {
public:
    float speed = 0;  // length of the drift, m/s²; negative streams it out behind

    void Update() override;
};

}  // namespace game
