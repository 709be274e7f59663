// Resting layers: a layer settled in a quiet looping state only moves its time; whatever could
// change what it does next must still be seen on the update that follows.
#include "AnimTestSupport.h"

#include <functional>

using namespace eng;
using animtest::AnimTest;

namespace {

const char* kRest = R"({
    "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Hit", "type": "trigger"},
                   {"name": "Mode", "type": "int"}, {"name": "Pace", "type": "float", "default": 1},
                   {"name": "Wave", "type": "trigger"}],
    "layers": [
      {"name": "Base Layer", "defaultState": "Idle", "states": [
          {"name": "Idle", "length": 2, "loop": true},
          {"name": "Walk", "length": 1, "loop": true},
          {"name": "Hit", "length": 1},
          {"name": "ModeTwo", "length": 1, "loop": true},
          {"name": "Paced", "length": 1, "loop": true, "speedParameter": "Pace"},
          {"name": "Timed", "length": 1, "loop": true},
          {"name": "Heard", "length": 1, "loop": true, "behaviours": [{"type": "TestRecorder", "fields": {"id": "heard"}}]},
          {"name": "IdleHeard", "length": 2, "loop": true,
           "behaviours": [{"type": "TestRecorder", "fields": {"id": "twin"}}]}],
       "transitions": [
          {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}], "duration": 0.1},
          {"from": "Any State", "to": "Hit", "conditions": [{"parameter": "Hit"}], "duration": 0},
          {"from": "Idle", "to": "ModeTwo", "conditions": [{"parameter": "Mode", "mode": "Equals", "value": 2}],
           "duration": 0},
          {"from": "Timed", "to": "Idle", "hasExitTime": true, "exitTime": 3.5, "duration": 0}]},
      {"name": "Upper", "defaultState": "Rest", "states": [
          {"name": "Rest", "length": 1, "loop": true}, {"name": "Waving", "length": 1}],
       "transitions": [{"from": "Rest", "to": "Waving", "conditions": [{"parameter": "Wave"}], "duration": 0}]}]})";

const char* kOther =
    R"({"layers": [{"name": "Base Layer", "states": [{"name": "Elsewhere", "length": 1, "loop": true}]}]})";

class AnimatorRestTest : public AnimTest {};

// Each case lets an animator settle for 6 s (300 updates), asks that both layers rest, makes one
// change without any call to the animator's update, and checks the next updates act on it.
TEST_F(AnimatorRestTest, ALayerAtRestSeesEveryChangeThatCouldMoveItOnTheNextUpdate) {
    Write("rest", kRest);
    Write("other", kOther);
    Write("resx", kOther);
    Write("rest_long_name", kRest);
    Write("rest_long_namx", kOther);
    struct Case {
        const char* name;
        std::function<void(Animator*)> setup;  // before settling
        std::function<void(Animator*)> poke;
        int updates;  // after the poke
        std::function<void(Animator*)> check;
    };
    auto in = [](Animator* a, int layer, const char* state) {
        EXPECT_TRUE(a->IsInState(layer, state)) << a->GetCurrentAnimatorStateInfo(layer).name << " in layer " << layer;
    };
    double paced = 0;  // normalized time of the paced state when poked
    const Case cases[] = {
        {"a bool starts a cross-fade", nullptr, [](Animator* a) { a->SetBool("Walk", true); }, 1,
         [&](Animator* a) { EXPECT_TRUE(a->IsFadingInto(0, "Walk")); }},
        {"the cross-fade then ends", nullptr, [](Animator* a) { a->SetBool("Walk", true); }, 10,
         [&](Animator* a) {
             in(a, 0, "Walk");
             EXPECT_FALSE(a->IsInTransition(0));
         }},
        {"a trigger through Any State", nullptr, [](Animator* a) { a->SetTrigger("Hit"); }, 1,
         [&](Animator* a) {
             in(a, 0, "Hit");
             EXPECT_FALSE(a->GetBool("Hit")) << "consumed";
         }},
        {"an int", nullptr, [](Animator* a) { a->SetInteger("Mode", 2); }, 1,
         [&](Animator* a) { in(a, 0, "ModeTwo"); }},
        {"Play", nullptr, [](Animator* a) { a->Play("Walk", 0, 0.25f); }, 1,
         [&](Animator* a) {
             in(a, 0, "Walk");
             EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.27f, 1e-4f);
         }},
        {"CrossFade, to its end", nullptr, [](Animator* a) { a->CrossFadeInFixedTime("Walk", 0.1f); }, 10,
         [&](Animator* a) {
             in(a, 0, "Walk");
             EXPECT_FALSE(a->IsInTransition(0));
         }},
        {"a trigger for the upper layer only", nullptr, [](Animator* a) { a->SetTrigger("Wave"); }, 1,
         [&](Animator* a) {
             in(a, 1, "Waving");
             in(a, 0, "Idle");
         }},
        {"the animator's speed written to 0", nullptr, [](Animator* a) { a->speed = 0; }, 10,
         [&](Animator* a) { EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f, 1e-4f); }},
        {"the animator's speed written to 2", nullptr, [](Animator* a) { a->speed = 2; }, 10,
         [&](Animator* a) { EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.2f, 1e-4f); }},
        {"the float pacing the state", [](Animator* a) { a->Play("Paced"); },
         [&](Animator* a) {
             paced = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
             a->SetFloat("Pace", 3);
         },
         10, [&](Animator* a) { EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, paced + 0.6, 1e-4); }},
        {"the controller written", nullptr, [](Animator* a) { a->controller = "other"; }, 1,
         [&](Animator* a) { in(a, 0, "Elsewhere"); }},
        // Names of the same length, differing in their last letter only.
        {"the controller's last letter written", nullptr, [](Animator* a) { a->controller.back() = 'x'; }, 1,
         [&](Animator* a) { in(a, 0, "Elsewhere"); }},
        {"a long controller name's last letter written", [](Animator* a) { a->SetController("rest_long_name"); },
         [](Animator* a) { a->controller.back() = 'x'; }, 1, [&](Animator* a) { in(a, 0, "Elsewhere"); }},
        {"disabled", nullptr, [](Animator* a) { a->SetEnabled(false); }, 10,
         [&](Animator* a) { EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f, 1e-4f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animator* a = Spawn("rest", c.name);
        if (c.setup) c.setup(a);
        Run(a, 300);
        ASSERT_TRUE(a->IsLayerResting(0));
        ASSERT_TRUE(a->IsLayerResting(1));
        c.poke(a);
        Run(a, c.updates);
        c.check(a);
    }
}

// A state with behaviours is told of every update, and one whose transition waits for an exit
// time must see it pass: neither rests.
TEST_F(AnimatorRestTest, StatesWithBehavioursOrExitTimesNeverRest) {
    Animator* a = Make("rest", kRest);
    a->Play("Heard");
    Run(a, 300);
    EXPECT_FALSE(a->IsLayerResting(0));
    EXPECT_TRUE(a->IsLayerResting(1));
    EXPECT_EQ(Count("heard", "update"), 300);

    a->Play("Timed");
    Run(a, 170);  // 3.4 loops
    EXPECT_FALSE(a->IsLayerResting(0));
    EXPECT_TRUE(a->IsInState(0, "Timed"));
    Run(a, 10);
    EXPECT_TRUE(a->IsInState(0, "Idle")) << "the exit time at 3.5 loops was passed";
    Run(a, 1);
    EXPECT_TRUE(a->IsLayerResting(0));
}

// The time a resting layer moves is the one a full update makes, to the last bit, over
// uneven steps and speeds: Idle at rest and its twin with a listener (never at rest) agree.
TEST_F(AnimatorRestTest, TimeAtRestMatchesTheFullUpdateExactly) {
    Animator* resting = Make("rest", kRest, "resting");
    Animator* twin = Spawn("rest", "twin");
    twin->Play("IdleHeard");
    int restingUpdates = 0;
    for (int i = 0; i < 2000; ++i) {
        const float dt = 0.004f + 0.013f * static_cast<float>((i * 7919) % 17) / 17.0f;
        if (i % 500 == 0) resting->speed = twin->speed = 0.5f + 0.25f * static_cast<float>(i / 500);
        restingUpdates += resting->IsLayerResting(0);
        resting->Advance(dt);
        twin->Advance(dt);
    }
    EXPECT_GT(restingUpdates, 1900);
    EXPECT_FALSE(twin->IsLayerResting(0));
    const float rest = resting->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_GT(rest, 5.0f);
    EXPECT_EQ(rest, twin->GetCurrentAnimatorStateInfo(0).normalizedTime);
    EXPECT_EQ(resting->GetLayerPose(0).time, twin->GetLayerPose(0).time);
}

}  // namespace
