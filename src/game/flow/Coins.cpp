/*
 * Applies a change to the stored coin balance by reading, adding with limits and writing back.
 */
#include "game/flow/Coins.h"

#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"

#include <limits>

namespace game::coins {

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // The 64-bit sum cannot overflow, so the limits are tested on the true result: 2147483647 plus
    // 1 comes back as 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int32_t Add(int32_t amount) {
    const int32_t balance = SaturatingAdd(eng::PlayerPrefs::GetInt(keys::Score, keys::kScoreDefault), amount);
    eng::PlayerPrefs::SetInt(keys::Score, balance);
    return balance;
}

}  // namespace game::coins
