/*
 * Activates a referenced group when a collider tagged as the player's enters this trigger; an
 * unset group makes the entry do nothing.
 */
#include "game/objectives/police_active.h"

#include "game/objectives/Touch.h"
#include "platform/scene/Registry.h"

namespace game {

void police_active::OnTriggerEnter(eng::Collider& other) {
    if (!touch::Tagged(other, "Player")) return;
    if (Police_Man_Enemies) Police_Man_Enemies->SetActive(true);
}

STORMCAPE_REGISTER(police_active) { r.Field("Police_Man_Enemies", &police_active::Police_Man_Enemies); }

}  // namespace game
