/*
 * Copies item attributes onto a weapon's statistics when it is equipped and registers those
 * statistics by name. Attributes absent from the map leave the current values alone, and
 * unequipping changes nothing.
 */
#include "game/combat/vMeleeWeapon.h"

#include "game/combat/CombatMath.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

vMeleeWeapon::~vMeleeWeapon() = default;

void vMeleeWeapon::OnEquip(const std::map<std::string, float>& itemAttributes) {
    // Writes to its output only when the name is found. The shared variable below starts
    // uninitialised, so each read must stay behind a true result.
    auto has = [&](const char* n, float& out) {
        auto it = itemAttributes.find(n);
        if (it == itemAttributes.end()) return false;
        out = it->second;
        return true;
    };
    float v;
    if (has("Damage", v)) damage.value = combat_math::TruncToInt(v, damage.value);
    if (has("StaminaCost", v)) staminaCost = v;
    if (has("DefenseRate", v)) defenseRate = combat_math::TruncToInt(v, defenseRate);
    if (has("DefenseRange", v)) defenseRange = v;
}

void vMeleeWeapon::OnUnequip(const std::map<std::string, float>& /*itemAttributes*/) {}

STORMCAPE_REGISTER(vMeleeWeapon) {
    // Names the base type, so the list below holds only the fields this class adds.
    r.Inherit("vMeleeAttackObject");
    r.Field("meleeType", &vMeleeWeapon::meleeType);
    r.Field("distanceToAttack", &vMeleeWeapon::distanceToAttack);
    r.Field("attackID", &vMeleeWeapon::attackID);
    r.Field("movesetID", &vMeleeWeapon::movesetID);
    r.Field("staminaCost", &vMeleeWeapon::staminaCost);
    r.Field("staminaRecoveryDelay", &vMeleeWeapon::staminaRecoveryDelay);
    r.Field("defenseRate", &vMeleeWeapon::defenseRate);
    r.Field("defenseRange", &vMeleeWeapon::defenseRange);
    r.Field("defenseID", &vMeleeWeapon::defenseID);
    r.Field("recoilID", &vMeleeWeapon::recoilID);
    r.Field("breakAttack", &vMeleeWeapon::breakAttack);
}

}  // namespace Kestrova
