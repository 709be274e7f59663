#include "game/combat/Increase_Health.h"

#include "platform/scene/Registry.h"

namespace game {

bool Increase_Health::ClaimBonus() {
    if (!increasehealth) return false;
    increasehealth = false;
    return true;
}

STORMCAPE_REGISTER(Increase_Health) {}

}  // namespace game
