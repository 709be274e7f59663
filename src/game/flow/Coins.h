#pragma once
// The coin balance ("Score" preference). Every reward goes through here so the balance stops
// at the 32-bit limits instead of wrapping into debt (or a fortune) when it overflows.
#include <cstdint>

namespace game::coins {

// a + b, held at INT32_MAX / INT32_MIN instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b);
// Adds `amount` (may be negative) to the stored balance, saturating; returns the new balance.
int32_t Add(int32_t amount);

}  // namespace game::coins
