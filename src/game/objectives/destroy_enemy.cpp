#include "game/objectives/destroy_enemy.h"

#include "game/ai/v_AIController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace game {

void destroy_enemy::Start() {
    E_control = GetComponentInParent<Kestrova::v_AIController>();
    if (!E_control)
        eng::Log::Warning("destroy_enemy on '{}': no enemy above it, nothing to remove", gameObject()->name);
}

void destroy_enemy::LateUpdate() {
    if (scheduled_ || !E_control || E_control->currentHealth > 0) return;
    scheduled_ = true;  // the first frame at 0 sets the time; later frames must not push it back
    eng::Destroy(gameObject(), kDelay);
}

STORMCAPE_REGISTER(destroy_enemy) { r.Field("E_control", &destroy_enemy::E_control); }

}  // namespace game
