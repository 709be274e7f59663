/*
 * Turns trigger contacts into hit reports for the attack object that owns the box. Start finds the
 * volume and matches it to the owner's window, and SetTriggerEnabled switches it from then on. A
 * contact must pass CanHit before the owner's OnHit sees it.
 */
#include "game/combat/vHitBox.h"

#include "game/combat/vMeleeAttackObject.h"
#include "game/combat/vMeleeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

vHitBox::~vHitBox() = default;

void vHitBox::Start() {
    trigger = GetComponent<eng::Collider>();
    if (!trigger) {
        eng::Destroy(this);
        return;
    }
    trigger->isTrigger = true;
    // Off until a damage window opens (one may already be open if the owner started first).
    trigger->SetEnabled(attackObject && attackObject->canApplyDamage);
    canHit = HasFlag(triggerType, vHitBoxType::Damage | vHitBoxType::Recoil);
}

void vHitBox::SetTriggerEnabled(bool on) {
    if (!trigger) trigger = GetComponent<eng::Collider>();
    if (!trigger) return;
    trigger->isTrigger = true;
    trigger->SetEnabled(on);
}

void vHitBox::OnTriggerEnter(eng::Collider& other) {
    if (!CanHit(other)) return;
    if (vMeleeAttackObject* ao = attackObject) ao->OnHit(*this, other);
}

bool vHitBox::CanHit(eng::Collider& other) const {
    // canHit stays false until Start has run, so earlier contacts are dropped.
    if (!canHit || !attackObject) return false;
    vMeleeManager* m = attackObject->meleeManager;
    // Without a manager there is no own body to rule out, so the contact passes here;
    // vMeleeAttackObject::OnHit still drops it.
    if (!m) return true;
    return other.gameObject() != m->gameObject();
}

STORMCAPE_REGISTER(vHitBox) {
    r.Field("attackObject", &vHitBox::attackObject);
    r.Field("damagePercentage", &vHitBox::damagePercentage);
    r.Field("triggerType", &vHitBox::triggerType);
}

}  // namespace Kestrova
