#pragma once
// Keeps the hero at or below 100 m (checked late in the frame, after everything that moves it)
// and keeps the mini-map's follow target unrotated, so the map stays north-up.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace game {

class player_height : public eng::Behaviour {
public:
    static constexpr float kCeiling = 100;  // metres, world y

    eng::Ref<eng::GameObject> player;   // found by tag "Player" while missing
    eng::Ref<eng::GameObject> map_obj;  // found by tag "follow_this" while missing

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace game
