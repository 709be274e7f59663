/*
 * Turns a collision with the player into up to three activations and then removes its own object.
 * Each reference is optional, so an unset one is skipped without stopping the rest.
 */
#include "game/objectives/rescue_thing.h"

#include "game/objectives/Touch.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void rescue_thing::OnCollisionEnter(const eng::Collision& collision) {
    // Collisions with anything else leave the pick-up in place.
    if (!touch::Tagged(collision, "Player")) return;
    if (rescue_Maal) rescue_Maal->SetActive(true);
    if (rescue_icon) rescue_icon->SetActive(true);
    if (rescue_Destination) rescue_Destination->SetActive(true);
    eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(rescue_thing) {
    r.Field("rescue_Maal", &rescue_thing::rescue_Maal);
    r.Field("rescue_Destination", &rescue_thing::rescue_Destination);
    r.Field("rescue_icon", &rescue_thing::rescue_icon);
}

}  // namespace game
