/*
 * Runs the melee side of one fighter, from opening damage windows to resolving blocks.
 * SetActiveAttack stores the parameters of the current attack in shared fields and opens or closes
 * a window. Contacts then arrive at OnDamageHit and OnRecoilHit, which read those fields, so the
 * parameters must be set before the contact. On the receiving side TryBlockAttack tests the angle
 * and passes to ApplyDefense. The queries choose a weapon afresh on each call and fall back to a
 * default or zero when none qualifies.
 */
#include "game/combat/vMeleeManager.h"

#include "game/combat/CombatMath.h"
#include "game/combat/vCharacter.h"
#include "game/combat/vDamageUtils.h"
#include "game/combat/vFighter.h"
#include "game/combat/vFighterUtils.h"
#include "game/combat/vMeleeAttackObject.h"
#include "game/combat/vMeleeWeapon.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Registry.h"

#include <cmath>

namespace Kestrova {

namespace {
// The null test comes first, so the helpers below accept an empty slot. A weapon on an inactive
// object counts as not carried, though its slot stays filled.
bool Active(const vMeleeWeapon* w) { return w && w->gameObject() && w->gameObject()->activeInHierarchy(); }
bool CanAttackWith(const vMeleeWeapon* w) { return Active(w) && w->meleeType != vMeleeType::OnlyDefense; }
bool CanDefendWith(const vMeleeWeapon* w) { return Active(w) && w->meleeType != vMeleeType::OnlyAttack; }
}  // namespace

vMeleeManager::vMeleeManager() = default;

vMeleeManager::~vMeleeManager() = default;

void vMeleeManager::Start() { Init(); }

// The members come first because the arm weapons are looked up beneath their attack objects; the
// second loop then works on whatever the slots hold.
void vMeleeManager::Init() {
    fighter = vFighterUtils::GetFighter(gameObject());
    for (BodyMember& m : Members) {
        vMeleeAttackObject* ao = m.attackObject;
        if (!ao) continue;
        ao->damage.value = defaultDamage.value;
        // The result replaces any weapon already in the slot. Without a member of this name the
        // slot keeps its earlier value.
        if (m.bodyPart == "LeftLowerArm") leftWeapon = ao->GetComponentInChildren<vMeleeWeapon>();
        if (m.bodyPart == "RightLowerArm") rightWeapon = ao->GetComponentInChildren<vMeleeWeapon>();
        ao->meleeManager = this;
        m.SetActiveDamage(false);
    }
    // Covers weapons that were already in the slots as well as those just found. Only the window
    // and the manager link are set here; defaultDamage is not applied in this loop.
    for (vMeleeWeapon* w : {leftWeapon.Get(), rightWeapon.Get()}) {
        if (!w) continue;
        w->SetActiveDamage(false);
        w->meleeManager = this;
    }
}

void vMeleeManager::SetActiveAttack(const std::vector<std::string>& bodyParts, vAttackType type, bool active,
                                    int32_t damageMultiplier, int32_t recoilID, int32_t reactionID, bool ignoreDefense,
                                    bool activeRagdoll, const std::string& attackName) {
    // Copied: a listener of a window event could edit the caller's list.
    const std::vector<std::string> parts = bodyParts;
    for (const std::string& part : parts)
        SetActiveAttack(part, type, active, damageMultiplier, recoilID, reactionID, ignoreDefense, activeRagdoll,
                        attackName);
}

// The parameters are stored on closing as well as opening, and even when no weapon or member
// matches. They belong to the manager and not to the body part, so the latest call governs the
// hits of every window still open.
void vMeleeManager::SetActiveAttack(const std::string& bodyPart, vAttackType type, bool active,
                                    int32_t damageMultiplier, int32_t recoilID, int32_t reactionID, bool ignoreDefense,
                                    bool activeRagdoll, const std::string& attackName) {
    currentDamageMultiplier = damageMultiplier;
    currentRecoilID = recoilID;
    currentReactionID = reactionID;
    currentIgnoreDefense = ignoreDefense;
    currentActiveRagdoll = activeRagdoll;
    currentAttackName = attackName;

    // Weapon attacks address a slot by its arm name. An empty slot or any other body part ends the
    // call without trying the members.
    if (type == vAttackType::MeleeWeapon) {
        vMeleeWeapon* w = nullptr;
        if (bodyPart == "RightLowerArm" && rightWeapon)
            w = rightWeapon;
        else if (bodyPart == "LeftLowerArm" && leftWeapon)
            w = leftWeapon;
        if (!w) return;
        // The slots are public fields and may have been filled without a setter, so the link is
        // renewed before the window changes.
        w->meleeManager = this;
        w->SetActiveDamage(active);
        return;
    }
    for (BodyMember& m : Members) {
        // Only the first member with a matching name is switched; later duplicates are left as
        // they are.
        if (m.bodyPart != bodyPart) continue;
        m.SetActiveDamage(active);
        return;
    }
}

void vMeleeManager::OnDamageHit(const vHitContact& contact) {
    vMeleeAttackObject* ao = contact.attackObject;
    if (!ao) return;
    // Works on a copy so that the stamps last for one hit. With a value of 10 and a multiplier of
    // 3 each hit deals 30; writing back to the attack object would make the second one 90.
    Damage d = ao->damage;
    d.sender = transform();
    d.reaction_id = currentReactionID;
    d.recoil_id = currentRecoilID;
    // The flags are only ever switched on, and an empty name is skipped, so settings made on the
    // attack object itself survive an attack that does not ask for them.
    if (currentActiveRagdoll) d.activeRagdoll = true;
    if (!currentAttackName.empty()) d.attackName = currentAttackName;
    if (currentIgnoreDefense) d.ignoreDefense = true;
    // Zero, one and negative multipliers all count as 1, so an attack that leaves the multiplier
    // at 0 still deals its base damage.
    const int32_t m = currentDamageMultiplier >= 2 ? currentDamageMultiplier : 1;
    d.value = combat_math::SaturatingMul(d.value, m);  // saturates: a huge hit must not wrap into a heal
    // Damage needs both a hit box and a target, but the event below is raised even when either is
    // missing.
    if (contact.hitBox && contact.other) ao->ApplyDamage(*contact.hitBox, *contact.other, d);
    onDamageHit.Invoke(contact);
}

void vMeleeManager::OnRecoilHit(const vHitContact& contact) {
    if (!hitProperties.useRecoil || inRecoil || !IsInRecoilRange(contact)) return;
    // Set before the fighter and the listeners run, so a further contact reported from inside them
    // is ignored. The timer below clears it, which limits a blade resting against a wall to one
    // recoil per second.
    inRecoil = true;
    if (fighter) fighter->OnRecoil(currentRecoilID);
    onRecoilHit.Invoke(contact);
    Invoke(
        "ResetRecoil", [this] { ResetRecoil(); }, 1.0f);
}

void vMeleeManager::ResetRecoil() { inRecoil = false; }

bool vMeleeManager::IsInRecoilRange(const vHitContact& contact) {
    eng::Vec3 dir = contact.hitPoint - transform()->position();
    // Dropping the height leaves a horizontal direction, so a high or low contact gives the same
    // yaw as one at chest level.
    dir.y = 0;
    const eng::Vec3 look = eng::math::EulerAngles(eng::math::LookRotation(dir));
    const eng::Vec3 own = transform()->eulerAngles();
    // Two nearly equal headings can differ by almost a full turn as raw numbers: 10 minus 350
    // gives -340. The difference therefore goes through the wrap before it meets the range.
    const float yaw = combat_math::WrapAngleOnce(look.y - own.y);
    return yaw <= hitProperties.recoilRange;
}

// Only the right slot is considered, so a weapon in the left hand does not affect the attack
// queries.
vMeleeWeapon* vMeleeManager::AttackWeapon() const {
    vMeleeWeapon* r = rightWeapon;
    return CanAttackWith(r) ? r : nullptr;
}

// The left slot wins when both weapons can defend. Every defense query goes through here, so rate,
// range, recoil and break all come from the same weapon.
vMeleeWeapon* vMeleeManager::DefendingWeapon() const {
    if (vMeleeWeapon* l = leftWeapon; CanDefendWith(l)) return l;
    if (vMeleeWeapon* r = rightWeapon; CanDefendWith(r)) return r;
    return nullptr;
}

int32_t vMeleeManager::GetAttackID() {
    vMeleeWeapon* w = AttackWeapon();
    return w ? w->attackID : 0;
}
// Uses the plain activity test, so a right weapon of type OnlyDefense still selects its move set
// although GetAttackID returns 0 for it.
int32_t vMeleeManager::GetMoveSetID() {
    vMeleeWeapon* r = rightWeapon;
    return Active(r) ? r->movesetID : 0;
}
float vMeleeManager::GetAttackStaminaCost() {
    vMeleeWeapon* w = AttackWeapon();
    return w ? w->staminaCost : defaultStaminaCost;
}
float vMeleeManager::GetAttackStaminaRecoveryDelay() {
    vMeleeWeapon* w = AttackWeapon();
    return w ? w->staminaRecoveryDelay : defaultStaminaRecoveryDelay;
}
float vMeleeManager::GetAttackDistance() {
    vMeleeWeapon* w = AttackWeapon();
    return w ? w->distanceToAttack : defaultAttackDistance;
}
int32_t vMeleeManager::GetDefenseRate() {
    vMeleeWeapon* w = DefendingWeapon();
    return w ? w->defenseRate : defaultDefenseRate;
}
int32_t vMeleeManager::GetDefenseRecoilID() {
    vMeleeWeapon* w = DefendingWeapon();
    return w ? w->recoilID : 0;
}
int32_t vMeleeManager::GetDefenseID() {
    vMeleeWeapon* w = DefendingWeapon();
    if (!w) return 0;
    // The flag becomes true when the right weapon defends and false for the left. The parameter is
    // checked first because an animator may not define it. With no defending weapon the method has
    // already returned, so the flag keeps its last value.
    if (auto* anim = GetComponentInChildren<eng::Animator>(true); anim && anim->HasParameter("FlipAnimation"))
        anim->SetBool("FlipAnimation", w != leftWeapon.Get());
    return w->defenseID;
}
// Needs a defending weapon, so an unarmed block does not break an attack.
bool vMeleeManager::CanBreakAttack() {
    vMeleeWeapon* w = DefendingWeapon();
    return w && w->breakAttack;
}
// The absolute value makes the range apply to either side: with 90 degrees, angles of -60 and 60
// are blocked and 120 is not. An unarmed fighter can block too, using the default range.
bool vMeleeManager::CanBlockAttack(const eng::Vec3& attackerPosition) {
    vMeleeWeapon* w = DefendingWeapon();
    const float range = w ? w->defenseRange : defaultDefenseRange;
    return range >= std::fabs(vDamageUtils::HitAngle(*transform(), attackerPosition, true));
}
void vMeleeManager::OnDefense() {
    // Handles, so a listener that drops a weapon does not leave us holding it.
    eng::Ref<vMeleeWeapon> l = leftWeapon, r = rightWeapon;
    if (CanDefendWith(l)) l->onDefense.Invoke();
    // Tested only after the left listeners have run, so a right weapon they deactivate raises no
    // event.
    if (CanDefendWith(r)) r->onDefense.Invoke();
}

void vMeleeManager::SetLeftWeapon(vMeleeWeapon* weapon) {
    if (!weapon) return;
    leftWeapon = weapon;
    weapon->SetActiveDamage(false);
    weapon->meleeManager = this;
}
void vMeleeManager::SetRightWeapon(vMeleeWeapon* weapon) {
    if (!weapon) return;
    rightWeapon = weapon;
    weapon->SetActiveDamage(false);
    weapon->meleeManager = this;
}
void vMeleeManager::SetLeftWeapon(eng::GameObject* weaponObject) {
    if (!weaponObject) return;
    // The slot is assigned before the null test, which is how an object without a weapon empties
    // it.
    leftWeapon = weaponObject->GetComponent<vMeleeWeapon>();
    if (vMeleeWeapon* w = leftWeapon) {
        w->meleeManager = this;
        w->SetActiveDamage(false);
    }
}
void vMeleeManager::SetRightWeapon(eng::GameObject* weaponObject) {
    if (!weaponObject) return;
    rightWeapon = weaponObject->GetComponent<vMeleeWeapon>();
    if (vMeleeWeapon* w = rightWeapon) {
        w->meleeManager = this;
        w->SetActiveDamage(false);
    }
}

eng::Vec3 vMeleeManager::AttackerPosition(const Damage& damage, vFighter* attacker) {
    vCharacter* c = attacker ? attacker->Character() : nullptr;
    return c && c->transform() ? c->transform()->position() : damage.hitPosition;
}

// Both tests come before any change to the damage, which is what keeps a failed block free of side
// effects.
bool vMeleeManager::TryBlockAttack(Damage& damage, vFighter* attacker) {
    if (damage.ignoreDefense) return false;
    if (!CanBlockAttack(AttackerPosition(damage, attacker))) return false;
    ApplyDefense(damage, attacker);
    return true;
}

void vMeleeManager::ApplyDefense(Damage& damage, vFighter* attacker) {
    const int32_t rate = GetDefenseRate();
    if (rate >= 1) damage.ReduceDamage(static_cast<float>(rate));
    // CanBreakAttack is true only with a defending weapon, so the recoil id is that weapon's own
    // and not the fallback 0.
    if (attacker && CanBreakAttack()) attacker->OnRecoil(GetDefenseRecoilID());
    // Comes last because a listener may drop the weapon; the rate and the recoil id have been read
    // by then.
    OnDefense();
}

STORMCAPE_REGISTER(vMeleeManager) {
    r.Field("Members", &vMeleeManager::Members);
    r.Field("defaultDamage", &vMeleeManager::defaultDamage);
    r.Field("hitProperties", &vMeleeManager::hitProperties);
    r.Field("leftWeapon", &vMeleeManager::leftWeapon);
    r.Field("rightWeapon", &vMeleeManager::rightWeapon);
    r.Field("defaultAttackDistance", &vMeleeManager::defaultAttackDistance);
    r.Field("defaultStaminaCost", &vMeleeManager::defaultStaminaCost);
    r.Field("defaultStaminaRecoveryDelay", &vMeleeManager::defaultStaminaRecoveryDelay);
    r.Field("defaultDefenseRate", &vMeleeManager::defaultDefenseRate);
    r.Field("defaultDefenseRange", &vMeleeManager::defaultDefenseRange);
    r.Op("OnDefense", &vMeleeManager::OnDefense);
    // SetLeftWeapon is overloaded, so its plain address would be ambiguous. The lambda selects the
    // GameObject version.
    r.Op("SetLeftWeapon",
         std::function<void(vMeleeManager&, const eng::OpArg&)>(
             [](vMeleeManager& m, const eng::OpArg& a) { m.SetLeftWeapon(eng::ArgAs<eng::GameObject*>(a)); }));
    r.Op("SetRightWeapon",
         std::function<void(vMeleeManager&, const eng::OpArg&)>(
             [](vMeleeManager& m, const eng::OpArg& a) { m.SetRightWeapon(eng::ArgAs<eng::GameObject*>(a)); }));
}

}  // namespace Kestrova
