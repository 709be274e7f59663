// Combos against a hero standing still within reach, on the game's enemy controller: the
// strikes of a combo come one after the other, each once the previous one has reached its
// allowMovementAt, the refill pause lies between combos, and the enemy backs off sideways while
// it waits. Also: what cancels a combo, and the parameters the animator gets each step.
#include "ChaseTestSupport.h"
#include "game/combat/vMeleeWeapon.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace eng;
using namespace Kestrova;
using aitest::Chaser;
using aitest::ChaseTest;

namespace {

class EnemyComboTest : public ChaseTest {
protected:
    // A right-hand weapon with its own attack, move-set and defense ids.
    static vMeleeWeapon* GiveWeapon(Chaser& e, vMeleeType type = vMeleeType::OnlyAttack) {
        GameObject* w = e.go->world()->CreateGameObject("Club", e.go->transform());
        auto* weapon = w->AddComponent<vMeleeWeapon>();
        weapon->meleeType = type;
        weapon->attackID = 2;
        weapon->movesetID = 3;
        weapon->defenseID = 4;
        e.melee->SetRightWeapon(weapon);
        return weapon;
    }
};

// The point in the controller at which each attack state lets the fighter go.
const std::map<std::string, float> kAllowMovementAt = {
    {"WeakAttack1", 0.6f}, {"WeakAttack2", 0.6f}, {"WeakAttack3Kick", 0.9f}, {"WeaponAttack1", 0.9f}};

struct ComboCase {
    const char* name;
    bool random;
    int32_t maxCount;
    bool weapon;
    float blockChance;
    double seconds;
    int minSize, maxSize;
};

TEST_F(EnemyComboTest, AtArmsLengthTheEnemyStrikesInCombosAndBacksOffBetweenThem) {
    const ComboCase cases[] = {
        {"defaults: one to three", true, 3, false, 0.1f, 120, 1, 3},
        {"two each", false, 2, false, 0, 36, 2, 2},
        {"three each: the whole chain", false, 3, false, 0, 36, 3, 3},
        {"four each: past the chain's end", false, 4, false, 0, 36, 4, 4},
        {"two each with a weapon", false, 2, true, 0, 36, 2, 2},
    };
    const char* chain[] = {"WeakAttack1", "WeakAttack2", "WeakAttack3Kick"};
    const float k = 1.5f / std::sqrt(2.0f);  // the sidestep: stopping distance 1 + 0.5, half back, half aside
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Chaser e = MakeChaser();
        aitest::Hero hero = MakeHero({0, 0, 0.8f});
        e.ai->randomAttackCount = c.random;
        e.ai->maxAttackCount = c.maxCount;
        e.ai->chanceToBlockInStrafe = c.blockChance;
        Tick();
        if (c.weapon) GiveWeapon(e);
        // Each strike's "attacks left" once it was asked for: a combo ends with 0.
        std::vector<int32_t> left;
        int waitingPasses = 0, backingOff = 0;
        e.ai->afterPass = [&] {
            if (e.ai->requests.size() > left.size()) left.push_back(e.ai->attackCount);
            if (!e.ai->resettingAttack || e.ai->isAttacking || e.ai->requests.empty()) return;
            ++waitingPasses;
            Transform* self = e.go->transform();
            const Vec3 d = e.ai->destination - self->position();
            const bool back = e.ai->forwardSign == -1 && std::fabs(glm::dot(d, self->forward()) + k) < 1e-3f &&
                              std::fabs(glm::dot(d, self->right()) - k * e.ai->sideSign) < 1e-3f;
            backingOff += back;
        };
        const double start = Time::time();
        Hunt(e, hero.go);
        Tick(static_cast<int>(c.seconds / 0.02));

        const auto& req = e.ai->requests;
        const auto& starts = e.ai->starts;
        ASSERT_FALSE(req.empty());
        EXPECT_LT(req.front().time - start, 0.3) << "no delay before the first combo";
        ASSERT_EQ(left.size(), req.size());

        // Every request starts an attack before the next request is made.
        size_t s = 0;
        for (size_t i = 0; i < req.size(); ++i) {
            SCOPED_TRACE(i);
            while (s < starts.size() && starts[s].time < req[i].time) ++s;
            ASSERT_LT(s, starts.size()) << "request " << i << " never started an attack";
            if (i + 1 < req.size()) {
                EXPECT_LE(starts[s].time, req[i + 1].time);
            }
            // A strike asked for while the last one plays: only past its allowMovementAt.
            if (auto it = kAllowMovementAt.find(req[i].state); it != kAllowMovementAt.end()) {
                EXPECT_GT(req[i].stateTime, it->second) << req[i].state;
            }
        }

        // The combos, ended by the refill. The last one may be cut off by the end of the run.
        std::vector<std::vector<size_t>> combos(1);
        for (size_t i = 0; i < req.size(); ++i) {
            combos.back().push_back(i);
            if (left[i] == 0) combos.emplace_back();
        }
        combos.pop_back();
        ASSERT_GE(combos.size(), 4u);
        std::set<size_t> sizes;
        for (size_t n = 0; n < combos.size(); ++n) {
            SCOPED_TRACE(n);
            const std::vector<size_t>& combo = combos[n];
            sizes.insert(combo.size());
            EXPECT_GE(static_cast<int>(combo.size()), c.minSize);
            EXPECT_LE(static_cast<int>(combo.size()), c.maxSize);
            for (size_t j = 1; j < combo.size(); ++j)
                EXPECT_LT(req[combo[j]].time - req[combo[j - 1]].time, 1.0) << "strikes in a row";
            if (n + 1 < combos.size()) {
                const double pause = req[combos[n + 1].front()].time - req[combo.back()].time;
                EXPECT_GE(pause, 4.0);
                EXPECT_LE(pause, 7.5);
            }
            // The states the strikes played: the controller's chain, or the weapon's attack.
            for (size_t j = 0; j < combo.size(); ++j) {
                auto it = std::lower_bound(starts.begin(), starts.end(), req[combo[j]].time,
                                           [](const auto& st, double t) { return st.time < t; });
                ASSERT_NE(it, starts.end());
                EXPECT_EQ(it->state, c.weapon ? "WeaponAttack1" : chain[j % 3]) << "strike " << j;
            }
        }
        if (c.random) {
            EXPECT_EQ(sizes.size(), static_cast<size_t>(c.maxSize - c.minSize + 1)) << "every size is drawn";
        }
        EXPECT_GT(waitingPasses, 20);
        EXPECT_EQ(backingOff, waitingPasses) << "every pass of the pause backs off sideways";
    }
}

TEST_F(EnemyComboTest, BeingHeldOrRollingCostsTheRestOfTheCombo) {
    struct Case {
        const char* name;
        bool locked, rolling;
        int32_t left;
    };
    const Case cases[] = {{"free", false, false, 2}, {"locked", true, false, 0}, {"rolling", false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Chaser e = MakeChaser();
        Tick();
        e.ai->attackCount = 2;
        e.ai->lockMovement = c.locked;
        if (c.rolling) e.anim->CrossFadeInFixedTime("Roll", 0, 0);
        Tick(2);
        EXPECT_EQ(e.ai->isRolling, c.rolling);
        EXPECT_EQ(e.ai->attackCount, c.left);
    }
}

TEST_F(EnemyComboTest, TheRefillStartsAgainOnceACancelledComboIsOver) {
    Chaser e = MakeChaser();
    aitest::Hero hero = MakeHero({0, 0, 0.8f});
    e.ai->randomAttackCount = false;
    e.ai->chanceToBlockInStrafe = 0;
    Tick();
    Hunt(e, hero.go);
    ASSERT_TRUE(TickUntil([&] { return e.ai->isAttacking; }, 1));
    EXPECT_EQ(e.ai->attackCount, 2) << "the first of three";
    e.ai->lockMovement = true;  // a story beat holds the enemy mid-combo
    Tick();
    EXPECT_EQ(e.ai->attackCount, 0);
    e.ai->lockMovement = false;
    ASSERT_TRUE(TickUntil([&] { return e.ai->resettingAttack; }, 2)) << "refilling once the strike is over";
    EXPECT_FALSE(e.ai->isAttacking);
    EXPECT_EQ(e.ai->requests.size(), 1u);
    ASSERT_TRUE(TickUntil([&] { return e.ai->requests.size() == 2; }, 7));
    EXPECT_EQ(e.ai->attackCount, 2) << "a whole new combo";
}

TEST_F(EnemyComboTest, EachStepTellsTheAnimatorTheWeaponsIdsAndTheGuard) {
    Chaser e = MakeChaser();
    Tick();
    GiveWeapon(e, vMeleeType::AttackAndDefense);
    Tick();
    EXPECT_EQ(e.anim->GetInteger("AttackID"), 2);
    EXPECT_FLOAT_EQ(e.anim->GetFloat("MoveSet_ID"), 3);
    EXPECT_EQ(e.anim->GetInteger("DefenseID"), 0) << "only while blocking";
    EXPECT_FALSE(e.anim->GetBool("IsBlocking"));
    e.ai->isBlocking = true;
    Tick(10);
    EXPECT_EQ(e.anim->GetInteger("DefenseID"), 4);
    EXPECT_TRUE(e.anim->GetBool("IsBlocking"));
    EXPECT_TRUE(e.anim->GetBool("FlipAnimation")) << "the right hand defends";
    EXPECT_EQ(e.anim->GetCurrentAnimatorStateInfo(0).name, "Block");
    e.ai->isBlocking = false;
    Tick();
    EXPECT_FALSE(e.anim->GetBool("IsBlocking"));
}

}  // namespace
