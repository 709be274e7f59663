/*
 * Places the hero and copies the level's kill target and time into statics shared with other code.
 * The instance fields keep the values set for the level, while the statics change during play:
 * EnemyLeftPlay lowers enemies_count and leaves enemies alone.
 */
#include "game/level/level_setting.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

void level_setting::Start() {
    Player = eng::GameObject::FindWithTag("Player");
    if (Player && Position)
        Player->transform()->SetPositionAndRotation(Position->transform()->position(),
                                                    Position->transform()->rotation());
    // Only a warning: a target below 1 is still stored as it stands.
    if (enemies < 1)
        eng::Log::Warning("level_setting on '{}': a kill target of {} completes the level on its first frame",
                          gameObject()->name, enemies);
    enemies_count = enemies;
    missiontime = mission_time;
}

void level_setting::Update() {
    // Looks again only while the reference is empty, so the tag search stops once a hero is found.
    if (!Player) Player = eng::GameObject::FindWithTag("Player");
}

void level_setting::EnemyLeftPlay(eng::GameObject* enemy) {
    // Goes from 5 to 4 for one lost enemy, and never below 0 from here.
    if (enemies_count > 0) --enemies_count;
    const eng::Vec3 at = enemy ? enemy->transform()->position() : eng::Vec3(0);
    eng::Log::Warning(
        "'{}' of '{}' stood off the navigation mesh at ({:.2f}, {:.2f}, {:.2f}): removed, not counted as "
        "a kill; the level's kill target is now {}",
        enemy ? enemy->name : std::string("?"), gameObject()->name, at.x, at.y, at.z, enemies_count);
}

STORMCAPE_REGISTER(level_setting) {
    r.Field("enemies", &level_setting::enemies);
    r.Field("mission_time", &level_setting::mission_time);
    r.Field("Position", &level_setting::Position);
    r.Field("Player", &level_setting::Player);
    r.Op("EnemyLeftPlay", &level_setting::EnemyLeftPlay);
}

}  // namespace Kestrova
