/*
 * Looks up the enemy's controller at start, then lowers its health directly when a matching
 * collider enters the trigger.
 */
#include "game/abilities/dec_health.h"

#include "game/ai/v_AIController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace game {

void dec_health::Start() {
    if (E_control) return;
    // Begins at this object and climbs, so the nearest controller wins; if none is found,
    // E_control stays unset and entries do nothing.
    for (eng::Transform* t = transform(); t && !E_control; t = t->parent())
        E_control = t->gameObject()->GetComponent<Kestrova::v_AIController>();
}

void dec_health::OnTriggerEnter(eng::Collider& other) {
    Kestrova::v_AIController* enemy = E_control.Get();
    if (!enemy) return;
    const std::string& tag = other.gameObject()->tag;
    if (tag == "E_Plane" || tag == "Lazer") enemy->currentHealth -= 50;
}

STORMCAPE_REGISTER(dec_health) { r.Field("E_control", &dec_health::E_control); }

}  // namespace game
