/*
 * Checks that adding to or spending from the coin balance stops at the int32 limits, both in the
 * bare sum and in the stored balance.
 */
#include "TestSupport.h"
#include "game/flow/Coins.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using CoinsTest = testsupport::GameWorldTest;

TEST_F(CoinsTest, RewardsSaturateAtTheLimitsInsteadOfWrapping) {
    struct Case {
        int32_t balance, amount, expected;
    };
    const Case cases[] = {
        {0, 100, 100},
        {INT_MAX - 99, 100, INT_MAX},
        {INT_MAX, 500, INT_MAX},
        {INT_MAX, -1, INT_MAX - 1},     // spending from a full purse still works
        {INT_MIN + 10, -100, INT_MIN},  // and a debt cannot wrap into a fortune
        {INT_MIN, INT_MAX, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        EXPECT_EQ(game::coins::SaturatingAdd(c.balance, c.amount), c.expected);
        // Add takes its starting balance from this key, returns the new balance and writes it
        // back, so the result is checked in both places.
        eng::PlayerPrefs::SetInt("Score", c.balance);
        EXPECT_EQ(game::coins::Add(c.amount), c.expected);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("Score"), c.expected);
    }
}

}  // namespace
