#pragma once
// A car the hero may lift: while the hero stands in the car's zone the pick button shows and
// this car becomes the one to pick. The registered car is shared by every zone for the whole
// program (never reset, so it survives a reload with its last value); only the zones write it,
// only pick_script reads it. Any body leaving the zone hides the button; the hero still inside
// brings it back on the next physics step.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsListener.h"

#include <cstdint>

namespace game {

class detection : public eng::Behaviour, public eng::PhysicsListener {
public:
    static inline int32_t current_car_No = 0;             // car_No of the zone the hero stood in last
    static inline eng::Ref<eng::GameObject> current_car;  // that zone's car

    int32_t car_No = 0;                     // 1..7: which car template a throw of this car spawns
    eng::Ref<eng::GameObject> Pick_Button;  // the on-screen pick button
    eng::Ref<eng::GameObject> Player;       // found by tag "Player" while missing

    void Start() override;
    void Update() override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

}  // namespace game
