#pragma once
// A carried weapon or shield: an attack object with the statistics the manager's queries
// read (attack id, costs, defense), equipped through the manager's left / right slots.
#include "game/combat/vMeleeAttackObject.h"
#include "game/combat/vMeleeType.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kestrova {

class vMeleeWeapon : public vMeleeAttackObject {
public:
    vMeleeWeapon() = default;
    ~vMeleeWeapon() override;

    vMeleeType meleeType = vMeleeType::OnlyAttack;
    float distanceToAttack = 1;  // metres
    int32_t attackID = 0;
    int32_t movesetID = 0;
    float staminaCost = 20;
    float staminaRecoveryDelay = 1;  // seconds
    int32_t defenseRate = 100;       // percent of a blocked hit removed
    float defenseRange = 90;         // degrees
    int32_t defenseID = 0;
    int32_t recoilID = 0;  // sent to an attacker whose attack this weapon blocks
    bool breakAttack = false;
    eng::Event<> onDefense;

    // Inventory hooks. Recognised attributes: "Damage" (into damage.value), "StaminaCost",
    // "DefenseRate", "DefenseRange"; each is taken only when present.
    virtual void OnEquip(const std::map<std::string, float>& itemAttributes);
    virtual void OnUnequip(const std::map<std::string, float>& itemAttributes);
};

}  // namespace Kestrova
