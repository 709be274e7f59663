#include "game/abilities/PowerStrike.h"

#include "game/ai/v_AIController.h"
#include "game/objectives/dec_health.h"
#include "game/props/PropLayers.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace game {

void PowerStrike::Awake() { props::KeepPowersOnDamageZones(); }

void PowerStrike::Start() {
    if (window > 0) StartCoroutine(CloseWindow());
}

eng::Routine PowerStrike::CloseWindow() {
    co_await eng::Seconds(window);
    SwitchOffColliders();
}

void PowerStrike::SwitchOffColliders() {
    for (eng::Collider* c : gameObject()->GetComponents<eng::Collider>()) c->SetEnabled(false);
}

void PowerStrike::OnTriggerEnter(eng::Collider& other) {
    if (!stopOnHit || spent_) return;
    const dec_health* zone = other.gameObject()->GetComponent<dec_health>();
    // A body still lying there until it is taken away (its scripts go soon after the death)
    // does not stop the shot.
    if (!zone || !zone->E_control || zone->E_control->isDead) return;
    // Out of the world at once: a second zone in the same step hears nothing more of it.
    spent_ = true;
    SwitchOffColliders();
    eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(PowerStrike) {
    r.Field("window", &PowerStrike::window);
    r.Field("stopOnHit", &PowerStrike::stopOnHit);
}

}  // namespace game
