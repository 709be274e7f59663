#pragma once
// The power-2 ball: each frame it takes the facing of the power-2 anchor and is pushed along it
// (50 N for one physics step, every frame), so it keeps speeding up and turns with the anchor.
// Anything it hits sets off its explosion; the ball flies on until something else removes it.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class move_ball : public eng::Behaviour, public eng::PhysicsListener {
public:
    static constexpr float kPush = 50;  // newtons along the anchor's facing, added once per frame

    eng::Ref<eng::GameObject> player;     // the anchor, found by tag "particle_Obj_2" while missing
    eng::Ref<eng::GameObject> explosion;  // found by tag "explode" while missing, switched off when found

    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
