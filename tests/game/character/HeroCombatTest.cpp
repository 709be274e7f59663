// The hero's side of melee: the receive path (block, defense range, unblockable hits, the
// roll dodge, stamina cost and recovery, the death check) and the melee input's gating.
#include "CharacterTestSupport.h"

#include "game/character/GenericInput.h"
#include "platform/core/Math.h"

using namespace eng;
using chartest::CharacterTest;
using Kestrova::Damage;

namespace {

// Puts a hero against a second hero and checks both halves of melee: what a hit does to the one
// receiving it, and when the controls may start an attack or raise the guard. Hits are handed
// straight to OnReceiveAttack, so their effect on health, stamina and triggers is read before
// another frame runs, while death and recovery need motor steps. Control tests go through the
// Input buttons and frames instead. Table tests call Fresh() for each row so that no row inherits
// the state of the one before.
class HeroCombatTest : public CharacterTest {};

TEST_F(HeroCombatTest, ReceivePathFollowsBlockRangeDefenseAndRoll) {
    struct Case {
        const char* name;
        bool blocking;
        bool ignoreDefense;
        bool rolling;
        Vec3 attackerAt;  // the hero stands at the origin facing +z
        float health0;
        float health;         // after the hit
        float stamina;        // after the hit (from 200)
        float delay;          // stamina recovery delay after the hit
        const char* trigger;  // animation fired: "TriggerReaction", "TriggerRecoil" or ""
        int hitDirection;
    };
    // Each hit is worth 15. Unblocked it takes all 15 (100 to 85); blocked it takes 7 health and 5
    // stamina and starts a 1 s recovery delay. The animation follows the raised guard, not the
    // outcome: a block that fails from behind still fires the recoil. The direction is the
    // attacker's angle from the hero's facing, negative to the left. The killing blow leaves 5 -
    // 15 = -10, as health is not clamped at zero here.
    const std::vector<Case> cases = {
        {"open hit from the front", false, false, false, {0, 0, 2}, 100, 85, 200, 0, "TriggerReaction", 0},
        {"open hit from the left", false, false, false, {-2, 0, 0}, 100, 85, 200, 0, "TriggerReaction", -90},
        {"blocked from the front", true, false, false, {0, 0, 2}, 100, 93, 195, 1, "TriggerRecoil", 0},
        {"blocked from the right side", true, false, false, {2, 0, 0}, 100, 93, 195, 1, "TriggerRecoil", 90},
        {"block from behind fails", true, false, false, {0, 0, -2}, 100, 85, 200, 0, "TriggerRecoil", 180},
        {"unblockable hit on a blocking hero", true, true, false, {0, 0, 2}, 100, 85, 200, 0, "TriggerRecoil", 0},
        {"a roll dodges an ordinary hit", false, false, true, {0, 0, 2}, 100, 100, 200, 0, "", 0},
        {"a roll does not dodge an unblockable hit",
         false,
         true,
         true,
         {0, 0, 2},
         100,
         85,
         200,
         0,
         "TriggerReaction",
         0},
        {"the killing blow plays nothing", false, false, false, {0, 0, 2}, 5, -10, 200, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Ground();
        Hero h = MakeHero();
        Hero foe = MakeHero(c.attackerAt);
        foe.go->tag = "Enemy";
        Frames(5);
        h.motor->currentHealth = c.health0;
        // Guard and roll are set on the fields with no frame before the hit, so the state of the
        // controls cannot change them first.
        h.input->isBlocking = c.blocking;
        h.motor->isRolling = c.rolling;
        int received = 0, died = 0;
        h.motor->onReceiveDamage.AddListener([&](Damage) { ++received; });
        h.motor->onDead.AddListener([&](GameObject* g) {
            ++died;
            EXPECT_EQ(g, h.go);
        });
        // The request count is static and runs on across rows, so only the difference over this
        // hit counts.
        int rumbles = Kestrova::GenericInput::vibrationRequests();

        Damage d(15);
        d.ignoreDefense = c.ignoreDefense;
        d.sender = foe.go->transform();
        d.hitPosition = c.attackerAt + Vec3(0, 1, 0);
        h.input->OnReceiveAttack(d, foe.input);

        EXPECT_FLOAT_EQ(h.motor->currentHealth, c.health);
        EXPECT_FLOAT_EQ(h.motor->currentStamina, c.stamina);
        EXPECT_FLOAT_EQ(h.motor->currentStaminaRecoveryDelay, c.delay);
        // A trigger reads as true until the animator uses it up, so this must come before the next
        // frame. The chain would hide a recoil fired together with a reaction, hence the separate
        // check that both are not set.
        std::string fired = h.animator->GetBool("TriggerReaction") ? "TriggerReaction"
                            : h.animator->GetBool("TriggerRecoil") ? "TriggerRecoil"
                                                                   : "";
        EXPECT_EQ(fired, c.trigger);
        EXPECT_FALSE(h.animator->GetBool("TriggerReaction") && h.animator->GetBool("TriggerRecoil"));
        if (*c.trigger) {
            EXPECT_EQ(h.animator->GetInteger("HitDirection"), c.hitDirection);
        }
        bool dodged = c.health == c.health0;
        EXPECT_EQ(received, dodged ? 0 : 1);
        EXPECT_EQ(Kestrova::GenericInput::vibrationRequests() - rumbles, dodged ? 0 : 1) << "a rumble per hit";
        // Death is registered by the next motor step, once.
        EXPECT_FALSE(h.motor->isDead);
        // Three frames rather than one: health stays at or below zero throughout, so a death
        // reported on every step would count more than once.
        Frames(3);
        EXPECT_EQ(died, c.health <= 0 ? 1 : 0);
        EXPECT_EQ(h.motor->isDead, c.health <= 0);
    }
}

TEST_F(HeroCombatTest, BlockCostsStaminaAndPausesItsRecoveryForTheHitsDelay) {
    Ground();
    Hero h = MakeHero();
    Hero foe = MakeHero({0, 0, 2});
    Frames(5);
    Hold("Block", true);
    Frames(2);
    ASSERT_TRUE(h.input->isBlocking) << "holding the block control with stamina raises the guard";
    EXPECT_TRUE(h.animator->GetBool("IsBlocking"));
    Damage d(15);
    // Replaces the default cost of 5 and delay of 1 s: 200 - 40 leaves 160 stamina, while the
    // health lost stays at 7.
    d.staminaBlockCost = 40;
    d.staminaRecoveryDelay = 1.5f;
    d.sender = foe.go->transform();
    h.input->OnReceiveAttack(d, foe.input);
    EXPECT_FLOAT_EQ(h.motor->currentStamina, 160);
    EXPECT_FLOAT_EQ(h.motor->currentHealth, 93);
    // Nothing comes back while the pause lasts; afterwards a fixed 1.2 per motor step.
    Seconds(1.4);
    EXPECT_FLOAT_EQ(h.motor->currentStamina, 160);
    // 1.4 + 0.2 = 1.6 s, just past the 1.5 s pause. The ten frames that follow bring 10 x 1.2 =
    // 12, one motor step per frame.
    Seconds(0.2);
    float after = h.motor->currentStamina;
    EXPECT_GT(after, 160);
    Frames(10);
    EXPECT_NEAR(h.motor->currentStamina - after, 12.0f, 1e-3f);
    // With no stamina left the guard drops even though the control is held.
    h.motor->currentStamina = 0;
    // Without a new delay, recovery could lift the stamina off zero before the guard is read.
    h.motor->currentStaminaRecoveryDelay = 5;
    Frames(1);
    EXPECT_FALSE(h.input->isBlocking);
    Hold("Block", false);
}

TEST_F(HeroCombatTest, AttackNeedsItsStaminaCostAndPaysItWhenTheAttackStarts) {
    struct Case {
        float stamina;
        bool attacks;
    };
    // The limit is inclusive: exactly 20 is enough for an attack that costs 20.
    for (const Case& c : std::vector<Case>{{19, false}, {20, true}}) {
        SCOPED_TRACE(testing::Message() << "stamina " << c.stamina);
        Fresh();
        Ground();
        Hero h = MakeHero();
        Frames(5);
        h.motor->currentStamina = c.stamina;
        // Holds recovery off. A single step of 1.2 would lift 19 to 20.2 and let the refused
        // attack through.
        h.motor->currentStaminaRecoveryDelay = 10;
        eng::Input::NewFrame();
        eng::Input::SetButton("Fire1", true);
        // Exactly one frame, so the trigger is seen while still pending and the stamina before the
        // attack state has charged for it.
        world->Frame(kFrame);
        EXPECT_EQ(h.animator->GetBool("WeakAttack"), c.attacks) << "the request is gated, not the cost";
        EXPECT_FLOAT_EQ(h.motor->currentStamina, c.stamina);
        Input::SetButton("Fire1", false);
        Frames(2);
        EXPECT_EQ(h.input->isAttacking, c.attacks);
        if (!c.attacks) continue;
        EXPECT_FLOAT_EQ(h.motor->currentStamina, 0) << "the state's start pays the default cost of 20";
        // The attack's own delay has replaced the 10 set above. The tolerance covers the frames
        // already run, about 0.03 s.
        EXPECT_NEAR(h.motor->currentStaminaRecoveryDelay, 1.0f, 0.05f);
        Seconds(0.9);
        EXPECT_FLOAT_EQ(h.motor->currentStamina, 0) << "recovery waits the default second";
        Seconds(0.3);
        EXPECT_GT(h.motor->currentStamina, 0);
    }
}

TEST_F(HeroCombatTest, MeleeControlsAreIgnoredWhileTheMotorHoldsTheHero) {
    struct Case {
        const char* name;
        std::function<void(Hero&)> hold;
    };
    const std::vector<Case> cases = {
        {"custom action", [](Hero& h) { h.motor->doingCustomAction = true; }},
        {"movement locked", [](Hero& h) { h.motor->lockMovement = true; }},
        {"crouching", [](Hero& h) { h.motor->isCrouching = true; }},
        {"inventory lock", [](Hero& h) { h.input->lockInputByItemManager = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Ground();
        Hero h = MakeHero();
        Frames(5);
        Hold("Block", true);
        Frames(1);
        // The guard has to be up before the hold is applied, or finding it down afterwards would
        // prove nothing.
        ASSERT_TRUE(h.input->isBlocking);
        c.hold(h);
        Press("Fire1");
        Press("Fire2");
        EXPECT_FALSE(h.animator->GetBool("WeakAttack"));
        EXPECT_FALSE(h.animator->GetBool("StrongAttack"));
        EXPECT_FALSE(h.input->isBlocking) << "the guard drops too";
        Hold("Block", false);
    }
}

// Movement and block are both held through the whole attack without a new press, so whatever
// changes after it ends comes from the attack no longer holding them back. The guard shows in two
// places: isBlocking follows the control at once, the animator's IsBlocking only after the attack.
TEST_F(HeroCombatTest, WhileAnAttackRunsInputDoesNotMoveTheHeroNorChangeTheMeleeParameters) {
    Ground();
    Camera(0);
    Hero h = MakeHero();
    Frames(5);
    Press("Fire1");
    ASSERT_TRUE(h.input->isAttacking);
    Vec3 at = h.go->transform()->position();
    Axes(0, 1);
    Hold("Block", true);
    Frames(10);
    EXPECT_TRUE(h.input->isAttacking);
    EXPECT_LT(glm::length(h.go->transform()->position() - at), 0.05f) << "no movement by input";
    EXPECT_TRUE(h.input->isBlocking) << "the guard request itself is still read";
    EXPECT_FALSE(h.animator->GetBool("IsBlocking")) << "but the animator keeps the value it had";
    bool over = Until([&] { return !h.input->isAttacking; }, 2.0);
    ASSERT_TRUE(over);
    Frames(2);
    EXPECT_TRUE(h.animator->GetBool("IsBlocking"));
    Seconds(0.5);
    EXPECT_GT(h.go->transform()->position().z - at.z, 0.5f) << "moves again once the attack is over";
    Hold("Block", false);
}

TEST_F(HeroCombatTest, FighterOperationsDriveTheAnimatorTriggers) {
    Ground();
    Hero h = MakeHero();
    Frames(2);
    h.animator->SetTrigger("WeakAttack");
    h.animator->SetTrigger("StrongAttack");
    // No frame runs after the two attack triggers are set, so they are still pending and it is
    // BreakAttack that clears them. Its argument arrives as RecoilID and picks the recoil state.
    h.input->BreakAttack(2);
    EXPECT_FALSE(h.animator->GetBool("WeakAttack"));
    EXPECT_FALSE(h.animator->GetBool("StrongAttack"));
    EXPECT_TRUE(h.animator->GetBool("TriggerRecoil"));
    EXPECT_EQ(h.animator->GetInteger("RecoilID"), 2);
    EXPECT_EQ(h.input->Character(), h.motor);
    Frames(3);
    // After three frames the blend into the recoil may still be running, in which case the state
    // is the next one and not yet the current one.
    EXPECT_EQ(h.animator->GetCurrentAnimatorStateInfo(1).name == "Recoil Heavy" ||
                  h.animator->GetNextAnimatorStateInfo(1).name == "Recoil Heavy",
              true);
}

}  // namespace
