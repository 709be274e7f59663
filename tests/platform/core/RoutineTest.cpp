/*
 * Checks how coroutines and delayed calls wait, resume and end as the world is stepped. Waiter and
 * BigWaiter hold small routines that leave a mark after a wait, in a trace, a counter or a time,
 * and the tests step a known number of frames and read the marks. Waits are measured in game time,
 * so the time scale changes how many frames they take. Both kinds of work belong to the behaviour
 * that started them and end with its object. The last test follows the memory of the routines
 * through the engine's free lists.
 */
#include "TestSupport.h"

#include <array>
#include <functional>

using namespace eng;
using testsupport::Step;

namespace {

class Waiter : public Behaviour {
public:
    // Negative means not finished yet; a finished wait stores the game time here, which is zero or
    // more.
    double doneAt = -1;
    int fixedSteps = 0;
    int invoked = 0;
    std::vector<std::string> trace;
    void FixedUpdate() override { ++fixedSteps; }

    Routine WaitSeconds(double s) {
        co_await Seconds(s);
        doneAt = Time::time();
    }
    Routine Sequence() {
        trace.push_back("begin");
        co_await NextFrame{};
        trace.push_back("next frame " + std::to_string(Time::frameCount()));
        co_await EndOfFrame{};
        trace.push_back("end of frame " + std::to_string(Time::frameCount()));
        // Inner starts within this call, and Sequence goes on only when Inner has run to its end.
        co_await Inner();
        trace.push_back("after inner");
    }
    Routine Inner() {
        trace.push_back("inner");
        co_await Seconds(0.1);
        trace.push_back("inner done");
    }
    bool flag = false;
    Routine WaitFlag() {
        // The condition reads the member through this, so a test can end the wait by setting flag
        // from outside.
        co_await Until([this] { return flag; });
        trace.push_back("flag seen");
    }
};

class RoutineTest : public testsupport::WorldTest {};

// Game time drives routines, delayed calls and fixed steps alike.
TEST_F(RoutineTest, TimeScaleStretchesRoutinesDelayedCallsAndFixedSteps) {
    // The ranges for fixed steps follow from a step of 0.02 s of game time, with room for
    // rounding: 1.1 s gives 55, so 54 to 56 pass; 0.95 s gives 47.5, so 46 to 48.
    struct Case {
        float scale;
        double realSeconds;
        bool routineDone;
        int minFixed, maxFixed;
    };
    const Case cases[] = {
        {1.0f, 1.1, true, 54, 56},      // 1.1 s of game time
        {0.5f, 1.9, false, 46, 48},     // 0.95 s: not yet
        {0.5f, 2.1, true, 51, 53},      // 1.05 s
        {0.00001f, 30.0, false, 0, 1},  // paused: 0.0003 s of game time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // A new world for each case, so no routine, delayed call or object is carried over from
        // the last.
        world = std::make_unique<World>();
        auto* w = world->CreateGameObject("w")->AddComponent<Waiter>();
        Time::SetTimeScale(c.scale);
        Step(*world, 1);
        // The frame above may have run a fixed step already; counting starts together with the
        // wait.
        w->fixedSteps = 0;
        w->StartCoroutine(w->WaitSeconds(1.0));
        w->Invoke(
            "call", [w] { ++w->invoked; }, 1.0f);
        testsupport::StepSeconds(*world, c.realSeconds);
        EXPECT_EQ(w->doneAt >= 0, c.routineDone);
        EXPECT_EQ(w->invoked, c.routineDone ? 1 : 0);
        EXPECT_GE(w->fixedSteps, c.minFixed);
        EXPECT_LE(w->fixedSteps, c.maxFixed);
    }
}

TEST_F(RoutineTest, WaitsResumeInTheirOwnPassesAndInnerRoutinesRunToTheEnd) {
    auto* w = world->CreateGameObject("w")->AddComponent<Waiter>();
    Step(*world, 1);
    int64_t f = Time::frameCount();
    w->StartCoroutine(w->Sequence());
    // StartCoroutine runs the body up to its first wait before it returns, so "begin" is there
    // without a frame.
    EXPECT_EQ(w->trace, (std::vector<std::string>{"begin"}));
    Step(*world, 1);
    // The inner routine starts at once, as a call would.
    ASSERT_EQ(w->trace.size(), 4u);
    // Both waits end in the same frame: NextFrame resumes during it and EndOfFrame at its close,
    // so the two lines carry the same number, f + 1.
    EXPECT_EQ(w->trace[1], "next frame " + std::to_string(f + 1));
    EXPECT_EQ(w->trace[2], "end of frame " + std::to_string(f + 1));
    EXPECT_EQ(w->trace[3], "inner");
    // The inner wait began at the end of frame f + 1 and is due in frame f + 7; five more frames
    // reach only f + 6.
    Step(*world, 5);  // 0.1 s is six frames away
    EXPECT_EQ(w->trace.back(), "inner");
    Step(*world, 1);
    // The outer routine goes on in the same frame in which the inner one ends, with no frame lost
    // between them.
    EXPECT_EQ(w->trace[w->trace.size() - 2], "inner done");
    EXPECT_EQ(w->trace.back(), "after inner");
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingTheBehaviourDoesNot) {
    GameObject* go = world->CreateGameObject("w");
    auto* w = go->AddComponent<Waiter>();
    w->StartCoroutine(w->WaitFlag());
    w->SetEnabled(false);
    w->flag = true;
    Step(*world, 2);
    // The routine saw the flag although its behaviour was disabled all the while.
    EXPECT_EQ(w->trace, (std::vector<std::string>{"flag seen"}));

    w->flag = false;
    w->SetEnabled(true);
    w->StartCoroutine(w->WaitFlag());
    // The first routine has ended and no longer counts, so the one is the second.
    EXPECT_EQ(world->RoutineCount(), 1u);
    go->SetActive(false);
    // Gone inside SetActive itself, before any frame is stepped.
    EXPECT_EQ(world->RoutineCount(), 0u);
    go->SetActive(true);
    w->flag = true;
    Step(*world, 2);
    // Still only the first entry: activating the object again does not bring the stopped routine
    // back, though its condition now holds.
    EXPECT_EQ(w->trace.size(), 1u);
}

TEST_F(RoutineTest, RoutinesAndDelayedCallsDieWithTheirObject) {
    GameObject* go = world->CreateGameObject("w");
    auto* w = go->AddComponent<Waiter>();
    bool called = false;
    w->StartCoroutine(w->WaitSeconds(0.5));
    w->Invoke(
        "x", [&called] { called = true; }, 0.5f);
    world->Destroy(go);
    // Sixty frames are one second, twice the delay, so both would have come due had the object
    // lived.
    Step(*world, 60);
    EXPECT_FALSE(called);
    EXPECT_EQ(world->RoutineCount(), 0u);
}

TEST_F(RoutineTest, CancelInvokeByNameLeavesOthersAndRepeatingCallsRepeat) {
    auto* w = world->CreateGameObject("w")->AddComponent<Waiter>();
    int a = 0, b = 0, rep = 0;
    w->Invoke(
        "a", [&a] { ++a; }, 0.2f);
    w->Invoke(
        "b", [&b] { ++b; }, 0.2f);
    w->Invoke(
        "rep", [&rep] { ++rep; }, 0.1f, 0.1f);
    EXPECT_TRUE(w->IsInvoking("a"));
    w->CancelInvoke("a");
    EXPECT_FALSE(w->IsInvoking("a"));
    testsupport::StepSeconds(*world, 0.55);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Calls are due at 0.1, 0.2, 0.3, 0.4 and 0.5 s, five within 0.55 s; four is allowed because a
    // call can only run on a frame and may slip late.
    EXPECT_GE(rep, 4);
    EXPECT_LE(rep, 5);
    // Without a name it cancels whatever is left, here the repeating call.
    w->CancelInvoke();
    int before = rep;
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(rep, before);
}

}  // namespace

namespace {

// Waits on a condition far bigger than the predicate's own room, and one made from an empty
// std::function, which counts as met at the next frame.
class BigWaiter : public Behaviour {
public:
    std::vector<std::string> trace;
    bool flag = false;
    Routine WaitBig() {
        // Sixteen doubles are 128 bytes, which the condition carries by value along with this.
        std::array<double, 16> ballast{};
        ballast[3] = 1;
        // Reading the value back checks that the captured data arrives whole, not merely that a
        // large condition is accepted.
        co_await Until([this, ballast] { return flag && ballast[3] == 1; });
        trace.push_back("big seen");
    }
    Routine WaitEmpty() {
        co_await Until(std::function<bool()>());
        trace.push_back("empty met");
    }
};

}  // namespace

TEST_F(RoutineTest, ConditionsOfAnySizeAreWaitedOnAndAnEmptyOneCountsAsMet) {
    auto* w = world->CreateGameObject("w")->AddComponent<BigWaiter>();
    w->StartCoroutine(w->WaitBig());
    w->StartCoroutine(w->WaitEmpty());
    Step(*world, 3);
    // The big condition has been asked in these frames too, but flag is still false.
    EXPECT_EQ(w->trace, std::vector<std::string>{"empty met"});
    w->flag = true;
    Step(*world, 1);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"empty met", "big seen"}));
}

// A routine's frame goes back to the engine's free list when it ends, and the next routine of
// that size takes it: a start/end cycle makes no new frame; frames past the pooled size are
// the heap's and never sit in the lists.
TEST_F(RoutineTest, EndedRoutinesFramesAreReusedByTheNextOfTheirSize) {
    auto* w = world->CreateGameObject("w")->AddComponent<Waiter>();
    // A first cycle makes the frame that the loop below will reuse. The wait is shorter than one
    // frame, so two steps finish it.
    w->StartCoroutine(w->WaitSeconds(0.01));
    Step(*world, 2);
    ASSERT_GE(w->doneAt, 0);
    const size_t made = routine_frames::MadeCount();
    const size_t free = routine_frames::FreeCount();
    ASSERT_GT(free, 0u);
    for (int i = 0; i < 20; ++i) {
        // Reset so that the check below proves this round's routine ended and gave its frame back;
        // otherwise the old time would pass.
        w->doneAt = -1;
        w->StartCoroutine(w->WaitSeconds(0.01));
        Step(*world, 2);
        ASSERT_GE(w->doneAt, 0);
    }
    EXPECT_EQ(routine_frames::MadeCount(), made);
    // Each round takes one frame and returns it, so after twenty rounds the count stands where it
    // began.
    EXPECT_EQ(routine_frames::FreeCount(), free);
    // Sizes past the pooled ones pass straight through.
    void* big = routine_frames::Take(routine_frames::kMaxPooled + 1);
    // Give is told the same size as Take, as the size decides whether a block is pooled.
    routine_frames::Give(big, routine_frames::kMaxPooled + 1);
    EXPECT_EQ(routine_frames::FreeCount(), free);
    EXPECT_EQ(routine_frames::MadeCount(), made);
}
