#pragma once
// Flags of a hit box: what its contacts may count as. A box normally has both (3).
#include <cstdint>

namespace Kestrova {

enum class vHitBoxType : int32_t { Damage = 1, Recoil = 2 };

constexpr vHitBoxType operator|(vHitBoxType a, vHitBoxType b) {
    return static_cast<vHitBoxType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// True when a and b share a flag.
constexpr bool HasFlag(vHitBoxType a, vHitBoxType b) {
    return (static_cast<int32_t>(a) & static_cast<int32_t>(b)) != 0;
}

}  // namespace Kestrova
