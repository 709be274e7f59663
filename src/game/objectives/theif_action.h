#pragma once
// Puts the thief figure in its attack pose ("AttackHit") as soon as it starts.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace game {

class theif_action : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> theif;  // has an Animator

    void Start() override;
};

}  // namespace game
