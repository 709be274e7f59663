// The character base: health and stamina operations, the base damage path and the health
// bonus claim.
#include "CombatTestSupport.h"
#include "game/combat/Increase_Health.h"

using namespace combattest;

namespace {

// Counts the calls in place of the base class's ragdoll handling, so a test can tell whether
// damage asked for one.
class RagdollCounter : public vCharacter {
public:
    int ragdolls = 0;
    void EnableRagdoll() override { ++ragdolls; }
};

class CharacterTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // The flag is static and outlives a test's world. One left set would give 22 extra health
        // to a character in the next test, so it is cleared on both sides.
        game::Increase_Health::increasehealth = false;
    }
    void TearDown() override {
        game::Increase_Health::increasehealth = false;
        CombatTest::TearDown();
    }
};

TEST_F(CharacterTest, ChangeOperationsClampToTheirRanges) {
    struct Case {
        const char* op;
        float start, max;
        int delta;
        float expectedValue, expectedMax;
    };
    // Lowering a maximum leaves the current value alone: 100 - 300 stops at a maximum of 0 while
    // health stays at 50.
    const std::vector<Case> cases = {
        {"health", 50, 100, 30, 80, 100},    {"health", 90, 100, 30, 100, 100},    {"health", 10, 100, -30, 0, 100},
        {"maxHealth", 50, 100, -30, 50, 70}, {"maxHealth", 50, 100, -300, 50, 0},  {"stamina", 150, 200, 80, 200, 200},
        {"stamina", 15, 200, -30, 0, 200},   {"maxStamina", 15, 200, 25, 15, 225}, {"maxStamina", 15, 200, -201, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " " << c.start << " + " << c.delta);
        Reset();
        auto* ch = world->CreateGameObject("c")->AddComponent<vCharacter>();
        // The character fills its health from the maximum when it starts, so the case's values
        // must be written after this step or they would be lost.
        Step(1);
        const std::string op = c.op;
        // "ealth" matches both "health" and "maxHealth", whose capital H a search for "health"
        // would miss.
        const bool health = op.find("ealth") != std::string::npos;
        (health ? ch->currentHealth : ch->currentStamina) = c.start;
        (health ? ch->maxHealth : ch->maxStamina) = c.max;
        if (op == "health") ch->ChangeHealth(c.delta);
        if (op == "maxHealth") ch->ChangeMaxHealth(c.delta);
        if (op == "stamina") ch->ChangeStamina(c.delta);
        if (op == "maxStamina") ch->ChangeMaxStamina(c.delta);
        EXPECT_EQ(health ? ch->currentHealth : ch->currentStamina, c.expectedValue);
        EXPECT_EQ(health ? ch->maxHealth : ch->maxStamina, c.expectedMax);
    }
}

TEST_F(CharacterTest, BaseTakeDamageSubtractsWithoutClampAndMayRagdoll) {
    auto* ch = world->CreateGameObject("c")->AddComponent<RagdollCounter>();
    // Set before the first step, so that the start-up fill takes 30 as the full health.
    ch->maxHealth = 30;
    Step(1);
    EXPECT_EQ(ch->currentHealth, 30) << "filled from maxHealth when the character starts";
    Damage d(45);
    ch->TakeDamage(d, true);
    EXPECT_EQ(ch->currentHealth, -15);
    EXPECT_EQ(ch->ragdolls, 0);
    // Negative damage adds health: -15 - (-5) gives -10. The ragdoll follows `activeRagdoll`,
    // which was not set for the first blow.
    d.value = -5;
    d.activeRagdoll = true;
    ch->TakeDamage(d, false);
    EXPECT_EQ(ch->currentHealth, -10);
    EXPECT_EQ(ch->ragdolls, 1);
}

TEST_F(CharacterTest, TheFirstCharacterToStepClaimsTheHealthBonusOnce) {
    auto* a = world->CreateGameObject("a")->AddComponent<vCharacter>();
    auto* b = world->CreateGameObject("b")->AddComponent<vCharacter>();
    Step(1);
    EXPECT_EQ(a->currentHealth, 100);
    game::Increase_Health::increasehealth = true;
    game::Increase_Health::increasehealth = true;  // a second pick-up before the claim adds nothing
    Step(1);
    // The sum is checked because the test doesn't rely on which of the two steps first: 100 + 100
    // + 22 = 222.
    EXPECT_EQ(a->currentHealth + b->currentHealth, 222) << "exactly one 22-point bonus";
    EXPECT_EQ(std::max(a->currentHealth, b->currentHealth), 122) << "not capped at the maximum";
    EXPECT_FALSE(game::Increase_Health::increasehealth);
    // The claim cleared the flag, so further steps must add nothing.
    Step(3);
    EXPECT_EQ(a->currentHealth + b->currentHealth, 222);
}

}  // namespace
