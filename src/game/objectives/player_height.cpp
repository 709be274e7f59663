/*
 * Each frame looks up whichever of its two objects is missing and levels the map target; a
 * separate late pass then clamps the hero's height.
 */
#include "game/objectives/player_height.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace game {

void player_height::Start() { player = eng::GameObject::FindWithTag("Player"); }

void player_height::Update() {
    if (!player) player = eng::GameObject::FindWithTag("Player");
    if (!map_obj) map_obj = eng::GameObject::FindWithTag("follow_this");
    if (map_obj) map_obj->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
}

void player_height::LateUpdate() {
    if (!player) return;
    eng::Vec3 p = player->transform()->position();
    // Only y is replaced: a hero at (5, 130, 7) is put at (5, 100, 7), so movement along the
    // ground goes on.
    if (p.y > kCeiling) player->transform()->SetPosition(eng::Vec3(p.x, kCeiling, p.z));
}

STORMCAPE_REGISTER(player_height) {
    r.Field("player", &player_height::player);
    r.Field("map_obj", &player_height::map_obj);
}

}  // namespace game
