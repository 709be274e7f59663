// Time: normalized time across loops, held ends, speeds, update modes and frame order,
// disabled animators and damped floats.
#include "AnimTestSupport.h"

using namespace eng;
using animtest::AnimTest;
using testsupport::Step;

namespace {

// Loop carries the only recorder, so whatever lands in g_heard comes from that state. Paced has
// both a fixed speed and a speed parameter, which lets the tests see that the two multiply.
const char* kTimed = R"({
    "parameters": [{"name": "Speed", "type": "float"}],
    "layers": [{"name": "Base Layer", "defaultState": "Loop", "states": [
        {"name": "Loop", "length": 2, "loop": true, "behaviours": [{"type": "TestRecorder", "fields": {"id": "loop"}}]},
        {"name": "Once", "length": 2},
        {"name": "Fast", "length": 1, "loop": true, "speed": 2},
        {"name": "Paced", "length": 1, "loop": true, "speed": 2, "speedParameter": "Speed"}]}]})";

class AnimatorTimeTest : public AnimTest {};

// The state info keeps whole loops while the pose gets only the fraction: 4.6 s of a 2 s loop
// reads 2.3 and 0.3. A state that does not loop stops at 1, so 3 s of Once does not read 1.5.
TEST_F(AnimatorTimeTest, NormalizedTimeCountsLoopsAndHoldsTheEndOfAStateThatDoesNotLoop) {
    Animator* a = Make("timed", kTimed);
    Run(a, 230);  // 4.6 s of a 2 s loop
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Loop"));
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_NEAR(info.normalizedTime, 2.3f, 1e-3f);
    EXPECT_NEAR(a->GetLayerPose(0).time, 0.3f, 1e-3f) << "the poser gets the loop's fraction";

    a->Play("Once");
    Run(a, 150);  // 3 s of a 2 s state
    info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Once"));
    EXPECT_FALSE(info.loop);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerPose(0).time, 1.0f);

    // Play starts where asked; Play on the running state starts it over.
    a->Play("Loop", 0, 0.5f);
    // The update that applies the request also moves the new state: 0.5 plus 0.02 s of a 2 s state
    // gives 0.51.
    Run(a, 1);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.51f, 1e-4f);
    a->Play("Loop");
    // Had the second Play been ignored because Loop already runs, the time would be 0.52 here.
    Run(a, 1);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.01f, 1e-4f);
}

// The first second adds 1 x 2 = 2 loops, the next 1 x 2 x 0.5 = 1 more, and at animator speed 0
// nothing is added. The reported speed is the state's own.
TEST_F(AnimatorTimeTest, StateSpeedAndAnimatorSpeedMultiply) {
    Animator* a = Make("timed", kTimed);
    a->Play("Fast");
    Run(a, 50);  // 1 s at speed 2 of a 1 s state
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).speed, 2.0f);
    a->speed = 0.5f;
    Run(a, 50);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f, 1e-3f);
    a->speed = 0;
    Run(a, 50);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f, 1e-3f);
}

TEST_F(AnimatorTimeTest, ASpeedParameterPacesItsStateAndAPacedStateBelowZeroHolds) {
    Animator* a = Make("timed", kTimed);
    a->Play("Paced");
    a->SetFloat("Speed", 0.25f);
    Run(a, 50);  // 1 s at 2 x 0.25
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    a->SetFloat("Speed", 1.5f);
    Run(a, 50);  // 1 s at 3
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.5f, 1e-3f);
    // Run backwards at 2 x -1, the state would fall from 3.5 to 1.5 in this second.
    a->SetFloat("Speed", -1);
    Run(a, 50);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.5f, 1e-3f) << "a negative pace holds";

    // Only a float parameter can pace a state.
    Write("badpace", R"({"parameters": [{"name": "Go", "type": "bool"}], "layers": [{"name": "Base Layer",
        "states": [{"name": "S", "length": 1, "speedParameter": "Go"}]}]})");
    // A bad controller is refused as a whole: Load returns null, and the first error names the
    // offending field.
    std::vector<std::string> errors;
    EXPECT_EQ(AnimatorControllers::Get().Load("badpace", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("speedParameter"), std::string::npos) << errors.front();
}

// Reads the animator's time in Update and LateUpdate.
class Probe : public Behaviour {
public:
    // Must be set before the first step, as both callbacks use it unchecked.
    Animator* animator = nullptr;
    // Start at -1, a time no state here reports, so a callback that did not run shows up as a
    // failure.
    float inUpdate = -1, inLate = -1;
    void Update() override { inUpdate = animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    void LateUpdate() override { inLate = animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

// Normal time moves between Update and LateUpdate, so a script's Update still reads the previous
// frame's time. Physics mode moves in whole fixed steps of 0.02 s, and unscaled mode ignores the
// time scale.
TEST_F(AnimatorTimeTest, UpdateModesPickTheirClockAndAnimatorsMoveBetweenUpdateAndLateUpdate) {
    Write("timed", kTimed);
    Animator* normal = Spawn("timed", "normal");
    Animator* physics = Spawn("timed", "physics");
    physics->updateMode = AnimatorUpdateMode::AnimatePhysics;
    Animator* unscaled = Spawn("timed", "unscaled");
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    auto* probe = normal->gameObject()->AddComponent<Probe>();
    probe->animator = normal;
    // The default state Loop is 2 s long, so doubling its normalized time gives seconds, as long
    // as that state keeps playing.
    auto seconds = [](Animator* a) { return a->GetCurrentAnimatorStateInfo(0).normalizedTime * 2.0f; };

    Step(*world, 1, 0.01);  // less than one fixed step
    EXPECT_NEAR(seconds(normal), 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(seconds(physics), 0.0f);
    EXPECT_NEAR(probe->inUpdate, 0.0f, 1e-6f);
    EXPECT_NEAR(probe->inLate * 2.0f, 0.01f, 1e-5f);
    Step(*world, 1, 0.015);  // the fixed clock reaches 0.02
    EXPECT_NEAR(seconds(normal), 0.025f, 1e-5f);
    EXPECT_NEAR(seconds(physics), 0.02f, 1e-5f);
    EXPECT_NEAR(probe->inUpdate * 2.0f, 0.01f, 1e-5f);

    Time::SetTimeScale(0.5f);
    // Ten frames add 0.2 s unscaled but 0.1 s scaled. The scaled clock then stands at 0.125 s,
    // which holds six fixed steps, or 0.12 s.
    Step(*world, 10, 0.02);
    EXPECT_NEAR(seconds(normal), 0.025f + 0.1f, 1e-4f);
    EXPECT_NEAR(seconds(physics), 0.02f + 0.1f, 1e-4f);
    EXPECT_NEAR(seconds(unscaled), 0.025f + 0.2f, 1e-4f);
}

TEST_F(AnimatorTimeTest, DisabledOrInactiveAnimatorNeitherMovesNorNotifies) {
    Animator* a = Make("timed", kTimed);
    Step(*world, 10, 0.02);
    const float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    ASSERT_GT(before, 0.0f);
    a->SetEnabled(false);
    // Drops what Loop reported while running, so that anything heard from here on was sent by a
    // stopped animator.
    animtest::g_heard.clear();
    a->Play("Fast");
    Step(*world, 20, 0.02);
    // A direct Advance is refused too; it would otherwise add 0.25 to Loop's time.
    a->Advance(0.5f);
    EXPECT_TRUE(animtest::g_heard.empty());
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);

    // Deactivated before it is enabled again, so the animator is not running at any point between
    // the two calls.
    a->gameObject()->SetActive(false);
    a->SetEnabled(true);
    Step(*world, 5, 0.02);
    EXPECT_TRUE(animtest::g_heard.empty());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);

    // Back on, it carries on from where it stopped, and the waiting request applies.
    a->gameObject()->SetActive(true);
    Step(*world, 1, 0.02);
    // The one event is Loop's exit, at the time it stopped: the waiting Play applies before Loop
    // moves again, and Fast has no recorder.
    EXPECT_EQ(animtest::g_heard.size(), 1u);
    EXPECT_EQ(animtest::g_heard.at(0).what, "exit");
    EXPECT_NEAR(animtest::g_heard.at(0).t, before, 1e-6f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Fast"));
}

// Each damped SetFloat moves the value by its own dt, so no animator update is run here.
TEST_F(AnimatorTimeTest, DampedFloatApproachesItsTargetWithoutOvershoot) {
    Animator* a = Make("timed", kTimed);
    const float dt = 1.0f / 60.0f;
    float last = 0;
    float atDampTime = -1;
    for (int i = 1; i <= 90; ++i) {
        a->SetFloat("Speed", 1.0f, 0.2f, dt);
        float v = a->GetFloat("Speed");
        EXPECT_GE(v, last) << "update " << i;
        EXPECT_LE(v, 1.0f);
        last = v;
        // Twelve steps of 1/60 s make 0.2 s, exactly the damp time.
        if (i == 12) atDampTime = v;
    }
    EXPECT_GT(atDampTime, 0.4f) << "about dampTime to get most of the way";
    EXPECT_LT(atDampTime, 0.8f);
    EXPECT_NEAR(last, 1.0f, 1e-2f);
    // Moving fast toward 1, then asked for a value just ahead: it stops there, not beyond.
    a->SetFloat("Speed", 0.0f);
    // Builds up speed toward 1 for 0.1 s. The value must still be under 0.3 afterwards, or the
    // next target would not lie ahead of it.
    for (int i = 0; i < 6; ++i) a->SetFloat("Speed", 1.0f, 0.2f, dt);
    ASSERT_LT(a->GetFloat("Speed"), 0.3f);
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        a->SetFloat("Speed", 0.3f, 0.2f, dt);
        // Keeps the peak, because an overshoot that settled back would not show in the final
        // value.
        highest = std::max(highest, a->GetFloat("Speed"));
    }
    EXPECT_LE(highest, 0.3f + 1e-6f);
    EXPECT_NEAR(a->GetFloat("Speed"), 0.3f, 1e-4f);
    for (int i = 0; i < 120; ++i) a->SetFloat("Speed", -1.0f, 0.1f, dt);
    EXPECT_NEAR(a->GetFloat("Speed"), -1.0f, 1e-3f);
    // A damp time of zero writes the target at once, whatever speed is left from the damped calls
    // before.
    a->SetFloat("Speed", 0.25f, 0.0f, dt);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.25f);
}

}  // namespace
