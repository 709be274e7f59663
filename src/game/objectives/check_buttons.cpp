/*
 * Registers the two button-group references by name and adds no behaviour of its own.
 */
#include "game/objectives/check_buttons.h"

#include "platform/scene/Registry.h"

namespace game {

STORMCAPE_REGISTER(check_buttons) {
    r.Field("Fly_buttons", &check_buttons::Fly_buttons);
    r.Field("Ground_buttons", &check_buttons::Ground_buttons);
}

}  // namespace game
