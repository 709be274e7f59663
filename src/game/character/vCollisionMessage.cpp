/*
 * A melee hit and a physics contact both end in the ragdoll's ApplyDamage, and both set
 * recentlyDamaged, which a timed ResetDamageFlag clears. The flag holds back contacts only;
 * TakeDamage does not test it. Contact damage is computed here from the impact, while a melee hit
 * passes on unchanged.
 */
#include "game/character/vCollisionMessage.h"

#include "game/character/vRagdoll.h"
#include "game/combat/CombatMath.h"
#include "game/combat/vCharacter.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

#include <cmath>

namespace Kestrova {

vCollisionMessage::~vCollisionMessage() = default;

void vCollisionMessage::Start() { ragdoll = GetComponentInParent<vRagdoll>(); }

bool vCollisionMessage::CharacterDead() const {
    vRagdoll* r = ragdoll;
    if (!r) return false;
    // The ragdoll's own character reference comes first, then a search up its parents; finding
    // neither counts as not dead.
    vCharacter* c = r->character ? r->character.Get() : r->GetComponentInParent<vCharacter>();
    return c && c->isDead;
}

void vCollisionMessage::TakeDamage(Damage damage, bool /*hitReaction*/) {
    vRagdoll* r = ragdoll;
    if (!r || CharacterDead()) return;
    recentlyDamaged = true;
    r->ApplyDamage(damage);
    Invoke(
        "ResetDamageFlag", [this] { ResetDamageFlag(); }, kQuietTime);
}

void vCollisionMessage::OnCollisionEnter(const eng::Collision& collision) {
    if (recentlyDamaged) return;
    // The sum of the components, not the speed: a diagonal fall counts more than a straight one.
    const eng::Vec3 v = collision.relativeVelocity;
    const float s = v.x + v.y + v.z;
    // Written as a negation so that a NaN sum is dropped too.
    if (!(s > kImpactLimit || s < -kImpactLimit)) return;
    recentlyDamaged = true;
    Damage d;
    // Only the part above the limit hurts: velocity (3, -15, 0) sums to -12, which gives 12 - 10 =
    // 2.
    d.value = combat_math::SaturatingAdd(combat_math::TruncToInt(std::fabs(s)), -static_cast<int32_t>(kImpactLimit));
    d.ignoreDefense = true;
    d.sender = collision.transform();
    d.hitPosition = collision.contacts.empty() ? transform()->position() : collision.contacts.front().point;
    if (vRagdoll* r = ragdoll) r->ApplyDamage(d);
    Invoke(
        "ResetDamageFlag", [this] { ResetDamageFlag(); }, kQuietTime);
}

void vCollisionMessage::ResetDamageFlag() { recentlyDamaged = false; }

STORMCAPE_REGISTER(vCollisionMessage) {
    r.Field("ragdoll", &vCollisionMessage::ragdoll);
    r.Op("ResetDamageFlag", &vCollisionMessage::ResetDamageFlag);
}

}  // namespace Kestrova
