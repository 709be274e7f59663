#pragma once
// Power 2's projectile: spawned without a turn, it takes the hero's facing when it starts,
// turns to it (so its trail streams behind) and flies straight on at `speed`.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class PowerProjectile : public eng::Behaviour {
public:
    float speed = 18;  // m/s

    void Start() override;
    void Update() override;

private:
    eng::Vec3 direction_{0, 0, 1};
};

}  // namespace game
