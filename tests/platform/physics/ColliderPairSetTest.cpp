// The ignored-pair table is probed in place and closes holes by shifting later entries back on
// erase: a wrong shift loses pairs that sit behind a removed one in the same run. Long random
// runs of inserts and erases, with addresses packed so that runs form and wrap, must agree with
// a plain set at every step.
#include "platform/physics/ColliderPairSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace physics_test {
namespace {

using eng::Collider;
using eng::physics_detail::ColliderPairSet;

const Collider* Fake(uintptr_t i) { return reinterpret_cast<const Collider*>(0x1000 + i * 16); }

TEST(ColliderPairSetTest, PairsAreUnorderedAndKeptOnce) {
    ColliderPairSet s;
    EXPECT_FALSE(s.Contains(Fake(1), Fake(2)));
    EXPECT_FALSE(s.Erase(Fake(1), Fake(2)));
    EXPECT_TRUE(s.Insert(Fake(2), Fake(1)));
    EXPECT_FALSE(s.Insert(Fake(1), Fake(2)));
    EXPECT_TRUE(s.Contains(Fake(1), Fake(2)));
    EXPECT_TRUE(s.Contains(Fake(2), Fake(1)));
    EXPECT_FALSE(s.Contains(Fake(1), Fake(3)));
    EXPECT_EQ(s.size(), 1u);
    EXPECT_TRUE(s.Erase(Fake(1), Fake(2)));
    EXPECT_FALSE(s.Contains(Fake(2), Fake(1)));
    EXPECT_TRUE(s.empty());
}

TEST(ColliderPairSetTest, AgreesWithASetThroughInsertsAndErases) {
    struct Case {
        const char* name;
        uintptr_t colliders;  // addresses drawn from this many
        int operations;
        int insertPercent;
    };
    const Case cases[] = {
        {"few colliders, dense table", 12, 20000, 55},
        {"growing table", 400, 20000, 80},
        {"churn at steady size", 200, 40000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        std::uniform_int_distribution<uintptr_t> pick(0, c.colliders - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        ColliderPairSet s;
        std::set<std::pair<uintptr_t, uintptr_t>> model;
        for (int i = 0; i < c.operations; ++i) {
            uintptr_t a = pick(rng), b = pick(rng);
            if (a == b) continue;
            const auto key = std::minmax(a, b);
            if (percent(rng) < c.insertPercent) {
                ASSERT_EQ(s.Insert(Fake(a), Fake(b)), model.insert(key).second) << "op " << i;
            } else {
                ASSERT_EQ(s.Erase(Fake(b), Fake(a)), model.erase(key) > 0) << "op " << i;
            }
            ASSERT_EQ(s.size(), model.size());
            if (i % 97 != 0) continue;
            for (uintptr_t x = 0; x < c.colliders; ++x)
                for (uintptr_t y = x + 1; y < c.colliders; y += 7) {
                    ASSERT_EQ(s.Contains(Fake(x), Fake(y)), model.count({x, y}) > 0) << "op " << i;
                }
        }
        for (const auto& [a, b] : model) EXPECT_TRUE(s.Contains(Fake(a), Fake(b)));
    }
}

}  // namespace
}  // namespace physics_test
