/*
 * Switches on a referenced group when the hero enters, then destroys its own object even if no
 * group is set.
 */
#include "game/objectives/map_get.h"

#include "game/objectives/Touch.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void map_get::OnTriggerEnter(eng::Collider& other) {
    if (!touch::Tagged(other, "Player")) return;
    if (New_Enemies) New_Enemies->SetActive(true);
    eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(map_get) { r.Field("New_Enemies", &map_get::New_Enemies); }

}  // namespace game
