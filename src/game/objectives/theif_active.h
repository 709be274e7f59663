#pragma once
// The thief encounter: when the hero reaches the thief, the thief slips away (hidden) and his gang
// comes out. Entering again repeats both steps, which changes nothing.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class theif_active : public eng::Behaviour, public eng::PhysicsListener {
public:
    eng::Ref<eng::GameObject> Theif;            // the thief figure, shown until the encounter
    eng::Ref<eng::GameObject> Mission_Enemeis;  // the thief's gang, inactive until the encounter

    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
