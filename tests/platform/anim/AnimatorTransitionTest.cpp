// Transitions: triggers, conditions, exit times, Any State and cross-fades.
#include "AnimTestSupport.h"

#include <fmt/format.h>

using namespace eng;
using animtest::AnimTest;

namespace {

std::string CurrentName(Animator* a, int layer = 0) { return a->GetCurrentAnimatorStateInfo(layer).name; }

class AnimatorTransitionTest : public AnimTest {};

TEST_F(AnimatorTransitionTest, TriggerIsConsumedByExactlyOneTransitionAndWaitsUntilThen) {
    // Idle has two transitions on the same trigger; A and a second layer listen to it too.
    Animator* a = Make("trig", R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Hold", "type": "bool"}],
        "layers": [
          {"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true},
                                            {"name": "A", "length": 1, "loop": true},
                                            {"name": "B", "length": 1, "loop": true}],
           "transitions": [{"from": "Idle", "to": "A", "conditions": [{"parameter": "Go"}], "duration": 0},
                           {"from": "Idle", "to": "B", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 0},
                           {"from": "A", "to": "B", "duration": 0,
                            "conditions": [{"parameter": "Go"}, {"parameter": "Hold", "mode": "IfNot"}]}]},
          {"name": "Upper", "states": [{"name": "Rest", "length": 1, "loop": true}, {"name": "Wave", "length": 1}],
           "transitions": [{"from": "Rest", "to": "Wave", "duration": 0,
                            "conditions": [{"parameter": "Go"}, {"parameter": "Hold", "mode": "IfNot"}]}]}]})");
    ASSERT_TRUE(a->hasController());
    Run(a, 1);
    a->SetTrigger("Go");
    EXPECT_TRUE(a->GetBool("Go"));
    Run(a, 1);
    EXPECT_EQ(CurrentName(a), "A");
    EXPECT_EQ(CurrentName(a, 1), "Rest") << "the base layer consumed the trigger first";
    EXPECT_FALSE(a->GetBool("Go"));
    Run(a, 20);
    EXPECT_EQ(CurrentName(a), "A") << "a consumed trigger must not fire A -> B";

    // Set while every listener is blocked by another condition: it waits, then fires once,
    // in the first layer that can take it.
    a->SetBool("Hold", true);
    a->SetTrigger("Go");
    Run(a, 10);
    EXPECT_EQ(CurrentName(a), "A");
    EXPECT_TRUE(a->GetBool("Go"));
    a->SetBool("Hold", false);
    Run(a, 1);
    EXPECT_EQ(CurrentName(a), "B");
    EXPECT_FALSE(a->GetBool("Go"));

    // A reset trigger fires nothing.
    a->Play("Idle", 0);
    Run(a, 1);
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    Run(a, 5);
    EXPECT_EQ(CurrentName(a), "Idle");
    EXPECT_EQ(CurrentName(a, 1), "Rest");
}

TEST_F(AnimatorTransitionTest, ConditionsCompareAsTheirModeSays) {
    struct Case {
        const char* type;
        const char* mode;
        const char* value;  // JSON, or "" for none
        std::function<void(Animator*)> set;
        bool fires;
    };
    const std::vector<Case> cases = {
        {"int", "Equals", "2", [](Animator* a) { a->SetInteger("P", 2); }, true},
        {"int", "Equals", "2", [](Animator* a) { a->SetInteger("P", 3); }, false},
        {"int", "NotEqual", "2", [](Animator* a) { a->SetInteger("P", 3); }, true},
        {"int", "NotEqual", "2", [](Animator* a) { a->SetInteger("P", 2); }, false},
        {"int", "Greater", "2", [](Animator* a) { a->SetInteger("P", 3); }, true},
        {"int", "Greater", "2", [](Animator* a) { a->SetInteger("P", 2); }, false},
        {"int", "Less", "2", [](Animator* a) { a->SetInteger("P", 1); }, true},
        {"int", "Less", "2", [](Animator* a) { a->SetInteger("P", 2); }, false},
        {"float", "Greater", "0.5", [](Animator* a) { a->SetFloat("P", 0.6f); }, true},
        {"float", "Greater", "0.5", [](Animator* a) { a->SetFloat("P", 0.5f); }, false},
        {"float", "Less", "0.5", [](Animator* a) { a->SetFloat("P", 0.4f); }, true},
        {"float", "Less", "0.5", [](Animator* a) { a->SetFloat("P", 0.5f); }, false},
        {"bool", "If", "", [](Animator* a) { a->SetBool("P", true); }, true},
        {"bool", "If", "", [](Animator* a) { a->SetBool("P", false); }, false},
        {"bool", "IfNot", "", [](Animator* a) { a->SetBool("P", false); }, true},
        {"bool", "IfNot", "", [](Animator* a) { a->SetBool("P", true); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.type, c.mode, c.fires));
        std::string value = *c.value ? fmt::format(R"(, "value": {})", c.value) : "";
        // The default of every parameter type would fail the positive case, except IfNot's.
        Animator* a = Make(fmt::format("cond{}", n++), fmt::format(R"({{
            "parameters": [{{"name": "P", "type": "{}"}}],
            "layers": [{{"name": "Base Layer", "states": [{{"name": "Idle", "length": 1, "loop": true}},
                                                        {{"name": "Hit", "length": 1, "loop": true}}],
              "transitions": [{{"from": "Idle", "to": "Hit", "duration": 0,
                               "conditions": [{{"parameter": "P", "mode": "{}"{}}}]}}]}}]}})",
                                                                   c.type, c.mode, value));
        ASSERT_TRUE(a->hasController());
        c.set(a);
        Run(a, 2);
        EXPECT_EQ(CurrentName(a), c.fires ? "Hit" : "Idle");
    }
}

// Source state of length 1 s; returns the source's normalized time in the update the
// transition fired (-1 when it never fired within `updates`).
float FireTime(Animator* a, int updates, float dt, const std::function<void(Animator*, float)>& each = {}) {
    for (int i = 0; i < updates; ++i) {
        if (each) each(a, a->GetCurrentAnimatorStateInfo(0).normalizedTime);
        a->Advance(dt);
        if (a->IsInTransition(0)) return a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    }
    return -1;
}

TEST_F(AnimatorTransitionTest, ExitTimesFireInTheUpdateThatPassesThem) {
    struct Case {
        const char* name;
        bool loop;
        float exitTime;
        float condFrom;  // the bool condition is set once the source reaches this time
        float firesAt;   // expected earliest source time (-1: never)
    };
    const float dt = 0.02f;
    const std::vector<Case> cases = {
        {"plain", false, 0.75f, 0, 0.75f},
        {"looping below one, condition in time", true, 0.5f, 0.2f, 0.5f},
        // The condition came after this loop's exit point: wait for the next loop's.
        {"looping below one, condition late", true, 0.5f, 0.6f, 1.5f},
        {"looping above one fires once", true, 2.5f, 0, 2.5f},
        {"looping above one, condition late never fires", true, 1.2f, 1.3f, -1},
        // A state that does not loop holds its end, so a late condition still leaves.
        {"held, condition late", false, 0.5f, 0.9f, 0.9f},
        {"exit time zero on a loop", true, 0.0f, 0, 0.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = Make(fmt::format("exit{}", n++), fmt::format(R"({{
            "parameters": [{{"name": "Ok", "type": "bool"}}],
            "layers": [{{"name": "Base Layer", "states": [{{"name": "Src", "length": 1, "loop": {}}},
                                                        {{"name": "Dst", "length": 1, "loop": true}}],
              "transitions": [{{"from": "Src", "to": "Dst", "exitTime": {}, "duration": 0.1,
                               "conditions": [{{"parameter": "Ok", "mode": "If"}}]}}]}}]}})",
                                                                   c.loop, c.exitTime));
        ASSERT_TRUE(a->hasController());
        float t = FireTime(a, 250, dt, [&](Animator* an, float now) {
            if (now + 1e-6f >= c.condFrom) an->SetBool("Ok", true);
        });
        if (c.firesAt < 0) {
            EXPECT_EQ(t, -1);
        } else {
            EXPECT_GE(t, c.firesAt - 1e-4f);
            EXPECT_LT(t, std::max(c.firesAt, c.condFrom) + dt + 1e-4f);
        }
    }
}

TEST_F(AnimatorTransitionTest, AnyStateReachesEveryStateAndRestartsItselfOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "canTransitionToSelf" : "no self transition");
        animtest::g_heard.clear();
        Animator* a = Make(toSelf ? "anySelf" : "any", fmt::format(R"({{
            "parameters": [{{"name": "Hit", "type": "trigger"}}, {{"name": "Walk", "type": "trigger"}}],
            "layers": [{{"name": "Base Layer", "states": [
                {{"name": "Idle", "length": 1, "loop": true}},
                {{"name": "Walk", "length": 1, "loop": true}},
                {{"name": "Hurt", "length": 1, "loop": true,
                  "behaviours": [{{"type": "TestRecorder", "fields": {{"id": "hurt"}}}}]}}],
              "transitions": [
                {{"from": "Idle", "to": "Walk", "conditions": [{{"parameter": "Walk"}}], "duration": 0}},
                {{"from": "Idle", "to": "Idle", "conditions": [{{"parameter": "Hit"}}], "duration": 0}},
                {{"from": "Any State", "to": "Hurt", "conditions": [{{"parameter": "Hit"}}], "duration": 0,
                  "canTransitionToSelf": {}}}]}}]}})",
                                                                   toSelf));
        ASSERT_TRUE(a->hasController());
        // Any State is tried before Idle's own transition on the same trigger.
        a->SetTrigger("Hit");
        Run(a, 1);
        EXPECT_EQ(CurrentName(a), "Hurt");
        a->Play("Walk");
        Run(a, 1);
        a->SetTrigger("Hit");
        Run(a, 1);
        EXPECT_EQ(CurrentName(a), "Hurt") << "from a second state as well";
        EXPECT_EQ(Count("hurt", "enter"), 2);
        Run(a, 10);
        a->SetTrigger("Hit");
        Run(a, 1);
        const auto info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName("Hurt"));
        if (toSelf) {
            EXPECT_EQ(Count("hurt", "enter"), 3);
            EXPECT_EQ(Count("hurt", "exit"), 2);
            EXPECT_LT(info.normalizedTime, 0.05f) << "restarted";
            EXPECT_FALSE(a->GetBool("Hit"));
        } else {
            EXPECT_EQ(Count("hurt", "enter"), 2);
            EXPECT_GT(info.normalizedTime, 0.2f) << "kept running";
            EXPECT_TRUE(a->GetBool("Hit")) << "an unused trigger stays set";
        }
    }
}

TEST_F(AnimatorTransitionTest, CrossFadeReportsTransitionAndNextStateUntilItEnds) {
    Animator* a = Make("fade", R"({
        "layers": [{"name": "Base Layer", "defaultState": "A",
                    "states": [{"name": "A", "length": 2, "loop": true}, {"name": "B", "length": 1, "loop": true},
                               {"name": "C", "length": 1, "loop": true}]}]})");
    ASSERT_TRUE(a->hasController());
    Run(a, 5);
    a->CrossFadeInFixedTime("B", 0.2f);
    EXPECT_FALSE(a->IsInTransition(0)) << "requests take effect at the next update";
    Run(a, 1);
    ASSERT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Base Layer.B"));
    float lastProgress = 0;
    int updates = 1;
    Run(a, 2);
    updates += 2;
    a->CrossFadeInFixedTime("B", 0.2f);  // already fading there: the fade goes on unchanged
    while (a->IsInTransition(0) && updates < 100) {
        AnimatorLayerPose p = a->GetLayerPose(0);
        EXPECT_EQ(p.state, "A");
        EXPECT_EQ(p.nextState, "B");
        EXPECT_GE(p.transition, lastProgress);
        lastProgress = p.transition;
        Run(a, 1);
        ++updates;
    }
    EXPECT_EQ(updates, 10) << "0.2 s of fade in 0.02 s updates";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).valid());
    EXPECT_TRUE(a->GetLayerPose(0).nextState.empty());

    // A normalized fade is a fraction of the source's length: half of A's 2 s is 1 s.
    a->Play("A");
    Run(a, 1);
    a->CrossFade("C", 0.5f);
    updates = 0;
    do {
        Run(a, 1);
        ++updates;
    } while (a->IsInTransition(0) && updates < 200);
    EXPECT_EQ(updates, 50);
    EXPECT_EQ(CurrentName(a), "C");
}

// A layer whose transitions all failed skips them until a parameter or its state moves; each
// way out of that rest must still be seen on the next update.
TEST_F(AnimatorTransitionTest, ALayerAtRestSeesEveryChangeThatCanFireATransition) {
    Animator* a = Make("rest", R"({
        "parameters": [{"name": "Go", "type": "bool"}, {"name": "Speed", "type": "float"},
                       {"name": "Shout", "type": "trigger"}],
        "layers": [
          {"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true},
                                            {"name": "Tired", "length": 1, "loop": true},
                                            {"name": "Run", "length": 1, "loop": true},
                                            {"name": "Stop", "length": 1, "loop": true}],
           "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 0},
                           {"from": "Idle", "to": "Tired", "exitTime": 3.5, "duration": 0},
                           {"from": "Tired", "to": "Run", "duration": 0,
                            "conditions": [{"parameter": "Speed", "mode": "Greater", "value": 0.5}]},
                           {"from": "Stop", "to": "Idle", "duration": 0,
                            "conditions": [{"parameter": "Go", "mode": "IfNot"}]}]},
          {"name": "Upper", "states": [{"name": "Rest", "length": 1, "loop": true},
                                       {"name": "Wave", "length": 1, "loop": true}],
           "transitions": [{"from": "Rest", "to": "Wave", "duration": 0,
                            "conditions": [{"parameter": "Shout"}, {"parameter": "Go", "mode": "IfNot"}]}]}]})");
    ASSERT_TRUE(a->hasController());
    // At rest in Idle with Go unset: the exit-time transition listed after it still fires, on
    // time.
    Run(a, 174, 0.02f);
    EXPECT_EQ(CurrentName(a), "Idle");
    Run(a, 1, 0.02f);
    EXPECT_EQ(CurrentName(a), "Tired");
    // At rest in Tired: a float that moves without passing the threshold, then one that does.
    Run(a, 20);
    a->SetFloat("Speed", 0.4f);
    Run(a, 20);
    EXPECT_EQ(CurrentName(a), "Tired");
    a->SetFloat("Speed", 0.7f, 0.1f, 0.02f);  // damped: still below on the first write
    Run(a, 1);
    EXPECT_EQ(CurrentName(a), "Tired");
    for (int i = 0; i < 60; ++i) {
        a->SetFloat("Speed", 0.7f, 0.1f, 0.02f);
        Run(a, 1);
    }
    EXPECT_EQ(CurrentName(a), "Run");
    // A state entered with the parameters unchanged, whose condition already holds: Stop
    // leaves for Idle at once although no parameter moved since the last look.
    Run(a, 20);
    a->Play("Stop");
    Run(a, 2);
    EXPECT_EQ(CurrentName(a), "Idle");
    // The upper layer rested on Shout unset; a trigger set and consumed within one update is
    // no change it may miss, nor may a consumed trigger fire twice.
    Run(a, 20);
    a->SetTrigger("Shout");
    Run(a, 1);
    EXPECT_EQ(CurrentName(a, 1), "Wave");
    EXPECT_FALSE(a->GetBool("Shout"));
    // A bool written back to the value it held moves nothing; a real change fires.
    a->SetBool("Go", false);
    Run(a, 20);
    EXPECT_EQ(CurrentName(a), "Idle");
    a->SetBool("Go", true);
    Run(a, 1);
    EXPECT_EQ(CurrentName(a), "Run");
}

}  // namespace
