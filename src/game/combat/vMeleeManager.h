#pragma once
// One per fighting character. Owns the character's attack objects (limbs and up to two
// weapons), stamps each hit with the current attack's parameters and hands it to the victim;
// answers the weapon queries (attack id, costs, defense) and resolves blocks for the fighters.
// All references are handles: a destroyed weapon or member reads as absent.
#include "game/combat/BodyMember.h"
#include "game/combat/Damage.h"
#include "game/combat/HitProperties.h"
#include "game/combat/vAttackType.h"
#include "game/combat/vHitContact.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrova {

class vFighter;
class vMeleeWeapon;

class vMeleeManager : public eng::Behaviour {
public:
    vMeleeManager();
    ~vMeleeManager() override;

    std::vector<BodyMember> Members;
    Damage defaultDamage{10};  // its value goes to every member's attack object at start-up
    HitProperties hitProperties;
    eng::Ref<vMeleeWeapon> leftWeapon, rightWeapon;
    eng::Event<const vHitContact&> onDamageHit, onRecoilHit;
    float defaultAttackDistance = 1;        // metres, without an attack weapon
    float defaultStaminaCost = 20;          // without an attack weapon
    float defaultStaminaRecoveryDelay = 1;  // seconds, without an attack weapon
    int32_t defaultDefenseRate = 50;        // percent, without a defending weapon
    float defaultDefenseRange = 90;         // degrees, without a defending weapon
    eng::Ref<vFighter> fighter;             // own object's, found at start-up

    // Parameters of the attack whose window was last opened or closed.
    int32_t currentDamageMultiplier = 0;
    int32_t currentRecoilID = 0;
    int32_t currentReactionID = 0;
    bool currentIgnoreDefense = false;
    bool currentActiveRagdoll = false;
    bool inRecoil = false;  // a recoil started less than 1 s ago
    std::string currentAttackName;

    // Start-up: find the fighter, arm the members with defaultDamage, find the arm weapons,
    // close every window.
    virtual void Init();
    void Start() override;

    // Opens or closes the windows of each body part in list order (empty list: nothing).
    virtual void SetActiveAttack(const std::vector<std::string>& bodyParts, vAttackType type, bool active,
                                 int32_t damageMultiplier, int32_t recoilID, int32_t reactionID, bool ignoreDefense,
                                 bool activeRagdoll, const std::string& attackName);
    virtual void SetActiveAttack(const std::string& bodyPart, vAttackType type, bool active, int32_t damageMultiplier,
                                 int32_t recoilID, int32_t reactionID, bool ignoreDefense, bool activeRagdoll,
                                 const std::string& attackName);

    // Called by an attack object for each classified contact.
    virtual void OnDamageHit(const vHitContact& contact);
    virtual void OnRecoilHit(const vHitContact& contact);
    // Signed yaw of the hit point relative to this object is at most hitProperties.recoilRange.
    virtual bool IsInRecoilRange(const vHitContact& contact);

    // Queries of the attack weapon (right weapon, not OnlyDefense, object active).
    virtual int32_t GetAttackID();
    virtual int32_t GetMoveSetID();  // right weapon's movesetID when present and active
    virtual float GetAttackStaminaCost();
    virtual float GetAttackStaminaRecoveryDelay();  // seconds
    virtual float GetAttackDistance();              // metres
    // Queries of the defending weapon (left, else right; not OnlyAttack; object active).
    int32_t GetDefenseRate();        // percent
    virtual int32_t GetDefenseID();  // also sets the animator bool "FlipAnimation" when armed
    virtual int32_t GetDefenseRecoilID();
    virtual bool CanBreakAttack();
    // A hit from attackerPosition (world) falls within the defense range (degrees, snapped angle).
    virtual bool CanBlockAttack(const eng::Vec3& attackerPosition);
    // Raises onDefense of each defending-capable weapon (left and right independently).
    virtual void OnDefense();

    // Stores the weapon, closes its window and takes ownership; null changes nothing.
    void SetLeftWeapon(vMeleeWeapon* weapon);
    void SetRightWeapon(vMeleeWeapon* weapon);
    // Stores the vMeleeWeapon on the object (none clears the slot); null object changes nothing.
    void SetLeftWeapon(eng::GameObject* weaponObject);
    void SetRightWeapon(eng::GameObject* weaponObject);

    // Where a hit came from, for the block test: the attacker's character position, or the
    // hit position when the attacker or its character is unknown.
    static eng::Vec3 AttackerPosition(const Damage& damage, vFighter* attacker);
    // The defense resolution both fighters share, for a blocking fighter: when the hit does
    // not ignore defense and CanBlockAttack(AttackerPosition) holds, reduce it by the defense
    // rate, break the attacker's attack (if this defense breaks attacks), raise the defense
    // events and return true. Otherwise leave the hit untouched and return false.
    bool TryBlockAttack(Damage& damage, vFighter* attacker);
    // Steps of a successful block alone (reduce, break, defense event), no tests.
    void ApplyDefense(Damage& damage, vFighter* attacker);

    vMeleeWeapon* AttackWeapon() const;     // null when there is none
    vMeleeWeapon* DefendingWeapon() const;  // null when there is none

private:
    void ResetRecoil();
    std::vector<std::string> partsCopy_;  // SetActiveAttack's copy of the list, kept for its capacity
    bool copyingParts_ = false;           // partsCopy_ is being walked (a nested call copies its own)
};

}  // namespace Kestrova
