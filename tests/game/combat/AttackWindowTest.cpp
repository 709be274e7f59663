// The damage window driven by a real animator: a controller file with vMeleeAttackControl on
// its attack state, stepped frame by frame.
#include "CombatTestSupport.h"
#include "game/combat/vMeleeAttackControl.h"
#include "platform/anim/Animator.h"

#include <fmt/format.h>

using namespace combattest;
using eng::Animator;
using eng::GameObject;

namespace {

// One observation per stepped frame. A `t` of -1 marks a frame in which the animator was no longer
// in the attack state, so it can't be mistaken for a real time, which starts at 0.
struct Sample {
    float t;  // raw normalized time of the attack state
    bool open;
};

// Each test builds an attacker, gives it the controller through `Rig`, fires "WeakAttack" and then
// steps the world. `Run` records the arm's damage flag beside the state's time, so that a test can
// look for the edges between neighbouring samples.
class AttackWindowTest : public CombatTest {
protected:
    // Idle -> Attack on "WeakAttack", Attack -> Idle on "Stop"; the attack lasts 1 s.
    Animator* Rig(Attacker& a, bool loop, const std::string& extraFields = "") {
        // Doubled braces come out of `fmt::format` as single ones; the only two placeholders are
        // the loop flag and `extraFields`. The latter is pasted straight after the last field, so
        // a non-empty value must begin with a comma. The start and end of damage are not set here,
        // so the behaviour's own defaults apply unless `extraFields` sets them.
        WriteController("attack", fmt::format(R"({{
            "parameters": [{{"name": "WeakAttack", "type": "trigger"}}, {{"name": "Stop", "type": "trigger"}}],
            "layers": [{{"name": "Base Layer", "states": [
                {{"name": "Idle", "length": 1, "loop": true}},
                {{"name": "Attack", "length": 1, "loop": {},
                  "behaviours": [{{"type": "vMeleeAttackControl", "fields": {{"attackName": "jab",
                     "bodyParts": ["RightLowerArm"], "damageMultiplier": 2, "recoilID": 3, "reactionID": 5,
                     "resetAttackTrigger": true {}}}}}]}}],
              "transitions": [
                {{"from": "Idle", "to": "Attack", "conditions": [{{"parameter": "WeakAttack"}}], "duration": 0}},
                {{"from": "Attack", "to": "Idle", "conditions": [{{"parameter": "Stop"}}], "duration": 0}}]}}]}})",
                                              loop ? "true" : "false", extraFields));
        auto* anim = a.root->AddComponent<Animator>();
        anim->SetController("attack");
        return anim;
    }
    // Steps until the state has run `seconds` (or left), sampling after every frame.
    std::vector<Sample> Run(Animator* anim, vMeleeAttackObject* arm, float seconds, float leaveAt = -1) {
        std::vector<Sample> out;
        bool asked = false;
        // Counts frames at 60 a second from the call, including those before the attack is
        // entered: 1.5 s gives at most 90 samples.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Step(1);
            auto info = anim->GetCurrentAnimatorStateInfo(0);
            if (!info.IsName("Attack")) {
                // Frames before the attack has begun leave `out` empty and are skipped. After a
                // requested exit the loop stops at the first frame outside, so `back()` is that
                // frame and the one before it is the last inside.
                if (!out.empty()) out.push_back({-1, arm->canApplyDamage});  // left the state
                if (asked) break;
                continue;
            }
            out.push_back({info.normalizedTime, arm->canApplyDamage});
            // The trigger is set after this frame's sample is stored, so the exit can show up in
            // the next step at the earliest. `asked` keeps it from being set again, and the
            // default of -1 never asks.
            if (leaveAt >= 0 && !asked && info.normalizedTime >= leaveAt) {
                anim->SetTrigger("Stop");
                asked = true;
            }
        }
        return out;
    }
};

TEST_F(AttackWindowTest, WindowOpensAtStartDamageAndClosesAfterEndDamage) {
    Attacker a = MakeAttacker(*world);
    Animator* anim = Rig(a, false);
    Step(2);
    anim->SetTrigger("WeakAttack");
    auto samples = Run(anim, a.arm, 1.5f);
    ASSERT_GT(samples.size(), 50u);

    int opens = 0, closes = 0;
    // Looks at neighbouring pairs to find the edges. A frame moves a one-second state by about
    // 0.017, so the checks on both sides of 0.05 and 0.9 pin each change to a single frame.
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample &p = samples[i - 1], &s = samples[i];
        if (!p.open && s.open) {
            ++opens;
            EXPECT_GE(s.t, 0.05f) << "opens at or after 5 %";
            EXPECT_LT(p.t, 0.05f) << "on the first update at or after 5 %";
        }
        if (p.open && !s.open) {
            ++closes;
            EXPECT_GT(s.t, 0.9f) << "closes only after 90 %";
            EXPECT_LE(p.t, 0.9f) << "on the first update after 90 %";
        }
        if (s.t >= 0.05f && s.t <= 0.9f) {
            EXPECT_TRUE(s.open) << "at " << s.t;
        }
    }
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(a.boxes[0]->trigger->enabled()) << "the box volume is off again";
    EXPECT_EQ(a.fighter->enabled, 1);
    EXPECT_EQ(a.fighter->disabled, 1) << "the attack ends once, at allowMovementAt";
    // The window's parameters are what the manager stamps hits with.
    EXPECT_EQ(a.manager->currentDamageMultiplier, 2);
    // These values come from the fields written by `Rig`: multiplier 2, recoil 3, reaction 5 and
    // the name "jab".
    EXPECT_EQ(a.manager->currentRecoilID, 3);
    EXPECT_EQ(a.manager->currentReactionID, 5);
    EXPECT_EQ(a.manager->currentAttackName, "jab");
}

TEST_F(AttackWindowTest, LeavingTheStateClosesTheWindowAtOnce) {
    Attacker a = MakeAttacker(*world);
    Animator* anim = Rig(a, false);
    Step(2);
    anim->SetTrigger("WeakAttack");
    auto samples = Run(anim, a.arm, 2, 0.5f);
    // At least three samples are needed before `size() - 2` is a meaningful index for the last
    // frame in the state.
    ASSERT_GE(samples.size(), 3u);
    EXPECT_LT(samples[samples.size() - 2].t, 0.6f);
    EXPECT_TRUE(samples[samples.size() - 2].open) << "open up to the last update in the state";
    EXPECT_EQ(samples.back().t, -1);
    EXPECT_FALSE(samples.back().open) << "closed in the update that left the state";
    EXPECT_FALSE(a.boxes[0]->trigger->enabled());
    EXPECT_EQ(a.fighter->disabled, 1) << "leaving ends the attack";
    EXPECT_EQ(a.fighter->resets, 1) << "resetAttackTrigger resets the fighter's triggers on leaving";
    auto* control = anim->GetBehaviour<vMeleeAttackControl>();
    ASSERT_NE(control, nullptr);
    // Both flags must be cleared on leaving, because the behaviour object still exists after its
    // state has ended.
    EXPECT_FALSE(control->isActive);
    EXPECT_FALSE(control->isAttacking);
}

TEST_F(AttackWindowTest, ALoopingStateReopensItsWindowOnEveryLoop) {
    Attacker a = MakeAttacker(*world);
    Animator* anim = Rig(a, true);
    Step(2);
    anim->SetTrigger("WeakAttack");
    // 3.5 s is 210 frames of a one-second loop. The window opens near 0.05, 1.05, 2.05 and 3.05
    // and closes after 0.9, 1.9 and 2.9, so the run ends with the fourth window still open.
    auto samples = Run(anim, a.arm, 3.5f);
    int opens = 0, closes = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        opens += !samples[i - 1].open && samples[i].open;
        closes += samples[i - 1].open && !samples[i].open;
    }
    EXPECT_EQ(opens, 4) << "loops 1 to 4 (the fourth is half way)";
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(a.fighter->disabled, 1) << "allowMovementAt reads the unwrapped time: once";
}

TEST_F(AttackWindowTest, DebugWritesWindowChangesToTheLog) {
    Attacker a = MakeAttacker(*world);
    Animator* anim = Rig(a, false, R"(, "debug": true)");
    Step(2);
    eng::LogCapture log;
    anim->SetTrigger("WeakAttack");
    // Leaving is asked for at 0.95, after the window has closed at 0.9. A count of one for the
    // disable message therefore also shows that the exit doesn't log a second one.
    Run(anim, a.arm, 2, 0.95f);
    EXPECT_EQ(log.Count("attacker attack jab enable damage in 0.05"), 1);
    EXPECT_EQ(log.Count("attacker attack jab disable damage in 0.9"), 1);
    EXPECT_EQ(log.Count("attacker attack jab stateExit"), 1);
}

TEST_F(AttackWindowTest, AWindowHitCarriesTheStatesParameters) {
    Attacker a = MakeAttacker(*world);
    Animator* anim = Rig(a, false);
    GameObject* victim = MakeBody(*world, {0, 1, 1});
    auto* rec = victim->AddComponent<TestReceiver>();
    Step(2);
    anim->SetTrigger("WeakAttack");
    Run(anim, a.arm, 1.5f);
    // The victim stays in the same place for the whole window, yet it must be hit only once per
    // attack.
    ASSERT_EQ(rec->hits.size(), 1u);
    EXPECT_EQ(rec->hits[0].value, 20) << "default 10, multiplier 2";
    EXPECT_EQ(rec->hits[0].recoil_id, 3);
    EXPECT_EQ(rec->hits[0].reaction_id, 5);
    EXPECT_EQ(rec->hits[0].attackName, "jab");
}

TEST_F(AttackWindowTest, FighterDestroyedMidWindowIsNotCalledAgain) {
    struct Case {
        const char* what;
        bool destroyFighter, destroyManager, destroyAttacker;
    };
    const std::vector<Case> cases = {
        {"fighter", true, false, false},
        {"manager", false, true, false},
        {"whole attacker", false, false, true},
    };
    // Each case needs a new attacker, since the one before has had parts of it destroyed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Attacker a = MakeAttacker(*world);
        Animator* anim = Rig(a, false);
        // At z = 3 the victim is out of reach, so no hit can be recorded before the destruction;
        // it is moved to z = 1 only afterwards.
        GameObject* victim = MakeBody(*world, {0, 1, 3});
        auto* rec = victim->AddComponent<TestReceiver>();
        Step(2);
        anim->SetTrigger("WeakAttack");
        // Twenty frames bring the state to about 0.33, well inside the window from 0.05 to 0.9.
        Step(20);
        ASSERT_TRUE(a.arm->canApplyDamage);
        if (c.destroyFighter) eng::Destroy(a.fighter);
        if (c.destroyManager) eng::Destroy(a.manager);
        if (c.destroyAttacker) eng::Destroy(a.root);
        Step(2);
        victim->transform()->SetPosition({0, 1, 1});
        Step(80);  // past the window, the allowed movement and the state's end
        // With the whole attacker destroyed, `a.arm` and `anim` went with it and must not be
        // touched; only the victim's record can still be read.
        if (!c.destroyAttacker) {
            if (c.destroyManager) {
                // Nobody owns the limb any more: its contacts are ignored.
                EXPECT_TRUE(rec->hits.empty());
            } else {
                EXPECT_FALSE(a.arm->canApplyDamage) << "the window still closes";
                // Losing the fighter doesn't stop the blow: the manager still owns the limb and
                // delivers one hit.
                EXPECT_EQ(rec->hits.size(), 1u);
            }
            // Also takes the behaviour through its exit with the fighter or manager gone; getting
            // through these steps is the check.
            anim->SetTrigger("Stop");
            Step(3);
        } else {
            EXPECT_TRUE(rec->hits.empty());
        }
    }
}

TEST_F(AttackWindowTest, WeaponAttacksDriveTheWeaponNotTheLimb) {
    Attacker a = MakeAttacker(*world);
    // The sword has to hang below the arm before the first step, because the manager looks for its
    // weapon at start-up.
    GameObject* sword = world->CreateGameObject("sword", a.arm->transform());
    auto* weapon = sword->AddComponent<vMeleeWeapon>();
    Animator* anim = Rig(a, false, R"(, "meleeAttackType": 1)");
    int opened = 0;
    weapon->onEnableDamage.AddListener([&] { ++opened; });
    Step(2);
    ASSERT_EQ(a.manager->rightWeapon.Get(), weapon) << "found below the right arm member at start-up";
    anim->SetTrigger("WeakAttack");
    Step(20);
    EXPECT_TRUE(weapon->canApplyDamage);
    // The controller still lists "RightLowerArm" in `bodyParts`, but with `meleeAttackType` 1 the
    // limb must stay shut.
    EXPECT_FALSE(a.arm->canApplyDamage);
    EXPECT_EQ(opened, 1);
}

}  // namespace
