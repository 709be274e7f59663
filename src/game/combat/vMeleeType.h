#pragma once
// What a melee weapon is used for.
#include <cstdint>

namespace Kestrova {

enum class vMeleeType : int32_t { OnlyDefense = 0, OnlyAttack = 1, AttackAndDefense = 2 };

}  // namespace Kestrova
