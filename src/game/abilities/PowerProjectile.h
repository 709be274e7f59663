#pragma once
// A power's projectile (power 2's orb, power 4's shot): spawned without a turn, it takes the
// hero's facing when it starts, turns to it (so its trail streams behind) and flies straight on
// at `speed`. It ends after `range` metres, or at the first solid on `wallLayers` in its way.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class PowerProjectile : public eng::Behaviour {
public:
    float speed = 18;    // m/s
    float range = 0;     // metres flown before it is gone; 0: no limit (its effect's lifetime ends it)
    int wallLayers = 0;  // layer mask of the solids that stop it; 0: it flies through everything

    void Start() override;
    void FixedUpdate() override;

private:
    eng::Vec3 direction_{0, 0, 1};
    float flown_ = 0;
};

}  // namespace game
