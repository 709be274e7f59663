#pragma once
// Integer guards for damage arithmetic. Scene values and chained multipliers can push a hit
// past the int32 range; wrapping would turn a huge hit into a heal, so every step saturates.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kestrova::combat_math {

inline int32_t Saturate(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
inline int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(int64_t{a} + int64_t{b}); }
inline int32_t SaturatingMul(int32_t a, int32_t b) { return Saturate(int64_t{a} * int64_t{b}); }

// A float already rounded to a whole number, to int32 with saturation (NaN gives `nanValue`).
inline int32_t SaturateWhole(float whole, int32_t nanValue) {
    if (std::isnan(whole)) return nanValue;
    // 2^31 is exact in float; anything at or beyond it does not fit.
    if (whole >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (whole <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}
// Truncation toward zero.
inline int32_t TruncToInt(float v, int32_t nanValue = 0) { return SaturateWhole(std::trunc(v), nanValue); }
// Round to nearest, halves to even (7.5 -> 8, 2.5 -> 2).
inline int32_t RoundHalfEvenToInt(float v, int32_t nanValue = 0) {
    return SaturateWhole(std::nearbyint(v), nanValue);  // default rounding mode: ties to even
}

// An angle difference in degrees brought toward (-180, 180] by a single step of 360 (enough for
// the difference of two angles each in [0, 360)).
inline float WrapAngleOnce(float a) {
    if (a > 180) return a - 360;
    if (a < -180) return a + 360;
    return a;
}

}  // namespace Kestrova::combat_math
