#pragma once
// How an attack state's body parts are resolved by the melee manager.
#include <cstdint>

namespace Kestrova {

enum class vAttackType : int32_t { Unarmed = 0, MeleeWeapon = 1 };

}  // namespace Kestrova
