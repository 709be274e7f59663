#pragma once
// One under each level's root object in the play scene: when the level is switched on it puts
// the hero on the level's start marker and gives the level's kill target and mission time to
// the level controller. Both values belong to the class and keep the last level's values until
// the next level starts.
#include "platform/core/World.h"

namespace Kestrova {

class level_setting : public eng::Behaviour {
public:
    static inline int32_t enemies_count = 0;  // kill target of the level in play
    static inline float missiontime = 0;      // seconds left; the level controller counts it down

    int32_t enemies = 1;                 // this level's kill target (at least 1, or the level wins at once)
    float mission_time = 120;            // seconds
    eng::Ref<eng::GameObject> Position;  // the hero's start marker (position and facing)
    eng::Ref<eng::GameObject> Player;    // the hero, found by the "Player" tag

    void Start() override;
    void Update() override;
    // An enemy of this level left play without being killed (it stood off the navigation
    // mesh): the level in play needs one kill less, so it can still be won.
    void EnemyLeftPlay(eng::GameObject* enemy);
};

}  // namespace Kestrova
