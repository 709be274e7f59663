/*
 * Opens and closes the damage window of a limb or weapon and decides what a contact counts as.
 * Start links the boxes back to this object and SetActiveDamage switches their volumes. Contacts
 * then arrive in OnHit, which drops repeats, sorts them into damage or recoil, and tells the
 * manager first and its own listeners second. ApplyDamage is a separate step that scales a hit and
 * delivers it; OnHit does not call it directly.
 */
#include "game/combat/vMeleeAttackObject.h"

#include "game/combat/CombatMath.h"
#include "game/combat/vDamageUtils.h"
#include "game/combat/vFighter.h"
#include "game/combat/vFighterUtils.h"
#include "game/combat/vHitBox.h"
#include "game/combat/vMeleeManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

namespace {
bool InMask(int mask, int layer) {
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, so such layers
    // match no mask. Layer 3 tests bit 8.
    if (layer < 0 || layer > 31) return false;
    const uint32_t bit = 1u << static_cast<uint32_t>(layer);
    return (static_cast<uint32_t>(mask) & bit) != 0;
}
}  // namespace

vMeleeAttackObject::~vMeleeAttackObject() = default;

void vMeleeAttackObject::Start() {
    hitTargets.clear();
    for (auto& box : hitBoxes) {
        if (!box) continue;
        box->attackObject = this;
        hitTargets.push_back({box, {}});
    }
    if (hitBoxes.empty()) SetEnabled(false);
}

// The returned reference points into hitTargets, so adding or dropping an entry can invalidate it;
// do not keep it across calls that may do so.
std::vector<eng::Ref<eng::GameObject>>& vMeleeAttackObject::TargetsOf(vHitBox& hitBox) {
    for (auto& h : hitTargets)
        if (h.hitBox.Get() == &hitBox) return h.targets;
    // Entries of destroyed boxes are dropped before a new one is added.
    std::erase_if(hitTargets, [](const HitTargets& h) { return !h.hitBox; });
    hitTargets.push_back({&hitBox, {}});
    return hitTargets.back().targets;
}

void vMeleeAttackObject::SetActiveDamage(bool active) {
    // Set before the volumes switch, because OnHit checks it for each contact and a box that
    // starts later copies it.
    canApplyDamage = active;
    // A listener may edit the list: walk a copy, in a buffer kept for its capacity (every strike
    // opens and closes the window); a nested call while it is walked copies its own.
    auto arm = [&](const std::vector<eng::Ref<vHitBox>>& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            vHitBox* box = boxes[i];
            if (!box) continue;  // removed itself (no volume) or destroyed
            box->SetTriggerEnabled(active);
            // Only closing clears the list, so opening a window that is already open does not let
            // a box hit the same body again.
            if (!active) TargetsOf(*box).clear();
        }
    };
    if (copyingBoxes_) {
        arm(std::vector<eng::Ref<vHitBox>>(hitBoxes));
    } else {
        boxesCopy_.assign(hitBoxes.begin(), hitBoxes.end());
        copyingBoxes_ = true;
        arm(boxesCopy_);
        copyingBoxes_ = false;
    }
    if (active)
        onEnableDamage.Invoke();
    else
        onDisableDamage.Invoke();
}

void vMeleeAttackObject::OnHit(vHitBox& hitBox, eng::Collider& other) {
    if (!canApplyDamage) return;
    eng::GameObject* go = other.gameObject();
    if (!go) return;
    auto& targets = TargetsOf(hitBox);
    if (std::any_of(targets.begin(), targets.end(), [go](const auto& t) { return t.Get() == go; })) return;
    eng::Ref<vMeleeManager> manager = meleeManager;
    if (!manager || go == manager->gameObject()) return;

    const HitProperties& hp = manager->hitProperties;
    const auto& tags = hp.hitDamageTags;
    // An empty tag list makes the contact a damage hit whatever the box's flags say. Recoil is
    // tried only when damage fails, so one contact is never both.
    const bool damageHit = tags.empty() || (HasFlag(hitBox.triggerType, vHitBoxType::Damage) &&
                                            std::find(tags.begin(), tags.end(), go->tag) != tags.end());
    const bool recoilHit =
        !damageHit && HasFlag(hitBox.triggerType, vHitBoxType::Recoil) && InMask(hp.hitRecoilLayer, go->layer);
    if (!damageHit && !recoilHit) return;

    // Recorded before the callbacks, so the same contact raised again from inside one is dropped
    // as a repeat. The list is not touched after them, since they may close the window or change
    // hitTargets.
    targets.push_back(go);
    const vHitContact contact{this, &hitBox, hitBox.transform()->position(), &other};
    if (damageHit) {
        manager->OnDamageHit(contact);
        onDamageHit.Invoke(contact);
    } else {
        manager->OnRecoilHit(contact);
        onRecoilHit.Invoke(contact);
    }
}

void vMeleeAttackObject::ApplyDamage(vHitBox& hitBox, eng::Collider& other, Damage damage) {
    Damage e = damage;
    // Saturating sum: a scene-set modifier must not wrap a huge hit around into a heal.
    const int32_t base = combat_math::SaturatingAdd(damage.value, damageModifier);
    // A damage of 30 with a modifier of 10 on a 50 percent box gives 50 * 0.01 * 40, which rounds
    // to 20.
    const float scaled = static_cast<float>(hitBox.damagePercentage) * 0.01f * static_cast<float>(base);
    e.value = combat_math::RoundHalfEvenToInt(scaled);
    e.hitPosition = hitBox.transform()->position();

    eng::GameObject* go = other.gameObject();
    // A fighter gets the hit through OnReceiveAttack alone; damage receivers on the same object
    // are not called from here, so one hit is not delivered twice. The attacker is null once the
    // manager is gone.
    if (vFighter* f = vFighterUtils::GetFighter(go)) {
        vMeleeManager* m = meleeManager;
        f->OnReceiveAttack(e, m ? m->fighter.Get() : nullptr);
    } else if (vDamageUtils::CanReceiveDamage(go)) {
        vDamageUtils::ApplyDamage(go, e);
    }
}

STORMCAPE_REGISTER(vMeleeAttackObject) {
    r.Field("damage", &vMeleeAttackObject::damage);
    r.Field("hitBoxes", &vMeleeAttackObject::hitBoxes);
    r.Field("damageModifier", &vMeleeAttackObject::damageModifier);
    r.Field("meleeManager", &vMeleeAttackObject::meleeManager);
    r.Op("SetActiveDamage", &vMeleeAttackObject::SetActiveDamage);
}

}  // namespace Kestrova
