/*
 * Start looks up the enemy once, and each matching trigger entry then takes a fixed amount off its
 * health.
 */
#include "game/objectives/dec_health.h"

#include "game/ai/v_AIController.h"
#include "game/objectives/Touch.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace game {

void dec_health::Start() {
    E_control = GetComponentInParent<Kestrova::v_AIController>();
    if (!E_control)
        eng::Log::Warning("dec_health on '{}': no enemy above it, the zone does nothing", gameObject()->name);
}

void dec_health::OnTriggerEnter(eng::Collider& other) {
    if (!E_control || !(touch::Tagged(other, "E_Plane") || touch::Tagged(other, "Lazer"))) return;
    // Nothing stops at zero here: 80 health becomes 30, then -20.
    E_control->currentHealth -= kDamage;
}

STORMCAPE_REGISTER(dec_health) { r.Field("E_control", &dec_health::E_control); }

}  // namespace game
