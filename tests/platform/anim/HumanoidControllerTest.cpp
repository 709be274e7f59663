// The game's shared humanoid controller (content/animators/humanoid.json), driven the way
// the hero and enemy code drive it.
#include "AnimTestSupport.h"

using namespace eng;

namespace {

// Drives the shipped controller file instead of one made up for the test, so renaming a state or
// parameter there makes these tests fail. Each test starts from a freshly spawned animator.
class HumanoidControllerTest : public animtest::AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        // The directory has to be set before Spawn, which asks for the controller by name.
        AnimatorControllers::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators");
        a = Spawn("humanoid");
        fullBody = a->GetLayerIndex("FullBody");
    }
    // Runs until the layer's current state is `name` (and no fade runs); false after `seconds`.
    bool RunUntil(const std::string& name, int layer = 0, float seconds = 5) {
        // Steps of 0.02 s: the default 5 s gives 250 tries, 0.5 s gives 25. The check comes before
        // the step, so a state that is already current returns true without moving time, and the
        // outcome of the last step is not looked at.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (a->GetCurrentAnimatorStateInfo(layer).IsName(name) && !a->IsInTransition(layer)) return true;
            a->Advance(0.02f);
        }
        return false;
    }
    std::string Base() const { return a->GetCurrentAnimatorStateInfo(0).name; }
    Animator* a = nullptr;
    int fullBody = -1;
};

TEST_F(HumanoidControllerTest, HasTheSharedParametersAndEveryStateTheGameNames) {
    ASSERT_TRUE(a->hasController());
    ASSERT_EQ(fullBody, 1);
    EXPECT_EQ(a->GetLayerIndex("Base Layer"), 0);
    const AnimatorControllerAsset& c = *a->controllerAsset();
    // Gives the type as text, so a parameter that does not exist fails with the word "missing"
    // instead of indexing the list with -1.
    auto type = [&](const char* n) {
        int i = c.FindParameter(n);
        return i < 0 ? std::string("missing")
                     : std::to_string(static_cast<int>(c.parameters[static_cast<size_t>(i)].type));
    };
    const std::string I = std::to_string(static_cast<int>(AnimatorParameterType::Int));
    const std::string F = std::to_string(static_cast<int>(AnimatorParameterType::Float));
    const std::string T = std::to_string(static_cast<int>(AnimatorParameterType::Trigger));
    const std::string B = std::to_string(static_cast<int>(AnimatorParameterType::Bool));
    for (const char* n : {"RecoilID", "ReactionID", "HitDirection", "AttackID", "DefenseID"})
        EXPECT_EQ(type(n), I) << n;
    for (const char* n : {"MoveSet_ID", "InputMagnitude"}) EXPECT_EQ(type(n), F) << n;
    for (const char* n : {"TriggerRecoil", "TriggerReaction", "ResetState", "WeakAttack", "StrongAttack"})
        EXPECT_EQ(type(n), T) << n;
    for (const char* n : {"IsBlocking", "FlipAnimation", "isDead", "IsGrounded", "IsFlying"})
        EXPECT_EQ(type(n), B) << n;

    for (const char* s : {"Idle", "Locomotion", "Roll", "Jump", "Victory11", "WeakAttack1", "StrongAttack1"})
        EXPECT_TRUE(a->HasState(0, s)) << s;
    EXPECT_TRUE(a->HasState(fullBody, "Dead"));
    // States the game's scripts play by name, in whichever layer has them.
    LogCapture log;
    for (const char* s : {"Victory11", "AttackHit", "Giant2HandSlamSwing", "Giant2HandGrab", "SpecialAttackPower",
                          "KB_Projectile_3", "KB_EyeLasers", "KB_Gun", "KB_HighKO_Air", "Idle", "Roll"}) {
        // Play is given no layer and Base() reads layer 0, so this also pins these states to the
        // base layer.
        a->Play(s);
        a->Advance(0.02f);
        EXPECT_EQ(Base(), s);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(HumanoidControllerTest, WeakAttacksChainIntoACombo) {
    a->SetTrigger("WeakAttack");
    ASSERT_TRUE(RunUntil("WeakAttack1", 0, 0.5f));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Attack"));
    // Pressed again mid-attack: the next attack follows once this one is far enough in.
    a->SetTrigger("WeakAttack");
    // Stays -1 if no fade begins within 100 steps (2 s), which then fails the lower bound below.
    float leftAt = -1;
    for (int i = 0; i < 100 && leftAt < 0; ++i) {
        a->Advance(0.02f);
        // During a fade the current state is still the one being left, so its normalised time
        // tells how far the first attack had got.
        if (a->IsInTransition(0)) leftAt = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    }
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("WeakAttack2"));
    EXPECT_GE(leftAt, 0.6f);
    EXPECT_LT(leftAt, 0.7f);
    // Left alone, the attack ends in Idle.
    ASSERT_TRUE(RunUntil("WeakAttack2", 0, 0.5f));
    EXPECT_TRUE(RunUntil("Idle", 0, 1.5f));
}

TEST_F(HumanoidControllerTest, ResetStateFromARollDoesNotCutTheNextAttackShort) {
    // The hero's and the enemies' roll: ResetState, then a cross-fade into Roll.
    a->Advance(0.02f);
    a->SetTrigger("ResetState");
    a->CrossFadeInFixedTime("Roll", 0.1f);
    ASSERT_TRUE(RunUntil("Roll", 0, 0.5f));
    ASSERT_TRUE(RunUntil("Idle", 0, 2));
    a->Advance(0.02f);
    // A trigger still pending here would fire during the attack that follows and end it early.
    EXPECT_FALSE(a->GetBool("ResetState")) << "consumed once back on the ground";
    a->SetTrigger("WeakAttack");
    ASSERT_TRUE(RunUntil("WeakAttack1", 0, 0.5f));
    float last = 0;
    // There is no step limit: the loop ends when the attack begins to fade or is replaced. The
    // time is noted before stepping, so it is the last one seen outside a fade.
    while (Base() == "WeakAttack1" && !a->IsInTransition(0)) {
        last = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
        a->Advance(0.02f);
    }
    EXPECT_GE(last, 0.9f) << "the attack played out";
}

TEST_F(HumanoidControllerTest, AHitInterruptsAnAttackAndPlaysOnTheFullBodyLayer) {
    a->SetTrigger("WeakAttack");
    ASSERT_TRUE(RunUntil("WeakAttack1", 0, 0.5f));
    Run(a, 5);
    // As an enemy takes a hit.
    a->SetInteger("HitDirection", 90);
    a->SetInteger("ReactionID", 1);
    a->SetTrigger("TriggerReaction");
    a->SetTrigger("ResetState");
    // Both triggers are answered in this one step: the base layer starts towards Idle while the
    // full-body layer starts towards the reaction.
    a->Advance(0.02f);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(fullBody).IsName("HitReaction"));
    ASSERT_TRUE(RunUntil("HitReaction", fullBody, 0.5f));
    EXPECT_TRUE(RunUntil("Empty", fullBody, 1));
    EXPECT_TRUE(a->GetLayerPose(fullBody).motion.empty()) << "an idle full-body layer shows nothing";
    EXPECT_EQ(Base(), "Idle");
}

TEST_F(HumanoidControllerTest, DeathHoldsTheDeadStateWhateverFollows) {
    a->SetFloat("InputMagnitude", 1);
    ASSERT_TRUE(RunUntil("Locomotion"));
    a->SetBool("isDead", true);
    ASSERT_TRUE(RunUntil("Dead", fullBody, 1));
    // Long enough for the death clip to reach its end, so the checks see the pose held and not
    // still playing.
    Run(a, 125);
    AnimatorStateInfo dead = a->GetCurrentAnimatorStateInfo(fullBody);
    EXPECT_TRUE(dead.IsName("Dead"));
    EXPECT_GE(dead.normalizedTime, 0.99f);
    a->SetTrigger("TriggerReaction");
    a->SetTrigger("TriggerRecoil");
    Run(a, 50);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(fullBody).IsName("Dead"));
    // A fade away from Dead would still report Dead as the current state, so the name alone does
    // not prove that the layer stayed put.
    EXPECT_FALSE(a->IsInTransition(fullBody));
}

}  // namespace
