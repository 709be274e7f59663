// State behaviours: the order of notices, a damage window driven by them, and copies.
#include "AnimTestSupport.h"
#include "platform/scene/SceneLoader.h"

#include <fmt/format.h>

using namespace eng;
using animtest::AnimTest;
using animtest::Recorder;
using animtest::Window;

namespace {

// Three looping one-second states, each with a recorder that logs under its state's id. No default
// state is named, so the animator starts in A, the first one listed. B has no transition of its
// own, so it is left by a call or by the Any State transition, and C's zero duration makes Snap an
// instant switch.
const char* kThreeStates = R"({
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Snap", "type": "trigger"},
                   {"name": "Again", "type": "trigger"}],
    "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "length": 1, "loop": true, "behaviours": [{"type": "TestRecorder", "fields": {"id": "A"}}]},
        {"name": "B", "length": 1, "loop": true, "behaviours": [{"type": "TestRecorder", "fields": {"id": "B"}}]},
        {"name": "C", "length": 1, "loop": true, "behaviours": [{"type": "TestRecorder", "fields": {"id": "C"}}]}],
      "transitions": [
        {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}], "duration": 0.1},
        {"from": "C", "to": "A", "conditions": [{"parameter": "Snap"}], "duration": 0},
        {"from": "Any State", "to": "A", "conditions": [{"parameter": "Again"}], "duration": 0.04,
         "canTransitionToSelf": true}]}]})";

class AnimatorBehaviourTest : public AnimTest {};

TEST_F(AnimatorBehaviourTest, NoticesComeInTheDocumentedOrder) {
    Animator* a = Make("three", kThreeStates);
    ASSERT_TRUE(a->hasController());
    // One update must give both notices: a state enters and gets its first update in the same
    // step.
    Run(a, 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"A.enter", "A.update"}));

    // A cross-fade: the target enters when it starts, both update during it, the source
    // exits when it ends (and gets no update in that last update).
    animtest::g_heard.clear();
    a->SetTrigger("Go");
    // A step is 0.02 s and the fade lasts 0.1 s. Update 1 starts it with no fade time spent,
    // updates 2 to 5 bring it to 0.08, and update 6 reaches 0.1 and ends it. That makes one
    // opening trio, four full pairs and a last update in which A only exits.
    Run(a, 6);
    std::vector<std::string> expected = {"B.enter", "A.update", "B.update"};
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {"A.update", "B.update"});
    expected.insert(expected.end(), {"A.exit", "B.update"});
    EXPECT_EQ(Sequence(), expected);
    EXPECT_TRUE(animtest::g_heard.front().inTransition) << "B entered with the fade running";
    // The last notice is B.update, so A.exit is the second from the end.
    EXPECT_TRUE(animtest::g_heard[animtest::g_heard.size() - 2].inTransition) << "A exits as the fade ends";
    EXPECT_FALSE(a->IsInTransition(0));

    // An instant switch (Play, or a transition of zero duration): exit, then enter.
    animtest::g_heard.clear();
    // Play only files a request. The next update carries it out, so the old state's exit, the new
    // one's enter and its first update all come from the single Run below.
    a->Play("C");
    Run(a, 1);
    a->SetTrigger("Snap");
    Run(a, 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"B.exit", "C.enter", "C.update", "C.exit", "A.enter", "A.update"}));

    // Fading into itself: the old run ends as the fade starts; one update per update after.
    animtest::g_heard.clear();
    a->SetTrigger("Again");
    // The fade lasts 0.04 s: update 1 starts it, update 2 brings it to 0.02 and update 3 finishes
    // it. A.exit was already sent at the start, so no second exit may follow at the end.
    Run(a, 3);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"A.exit", "A.enter", "A.update", "A.update", "A.update"}));
    EXPECT_FALSE(a->IsInTransition(0));

    // A cross-fade asked for during another: the running source ends, its target fades on.
    a->CrossFadeInFixedTime("B", 0.5f);
    // Two updates of a 0.5 s fade leave A and B both running, which the next request needs in
    // order to interrupt something.
    Run(a, 2);
    animtest::g_heard.clear();
    a->CrossFadeInFixedTime("C", 0.5f);
    Run(a, 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"A.exit", "C.enter", "B.update", "C.update"}));
    // B is now the current state although its own fade-in never finished, and C is the one being
    // faded into.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("C"));
    // The quick state checks answer as the infos do, mid-fade and once it is over.
    for (int settled = 0; settled < 2; ++settled) {
        // Besides plain and layer-qualified names, the list holds near misses: a wrong layer, an
        // empty state part, an empty name, a doubled letter, and prefixes of the right length with
        // one wrong character. A check that compares only lengths or endings would accept some of
        // them.
        for (const char* n : {"A", "B", "C", "Base Layer.B", "Base Layer.C", "Other.B", "Base Layer.", "", "BB",
                              "Base Layer.D", "Base_Layer.B", "Xase Layer.C"}) {
            SCOPED_TRACE(testing::Message() << n << (settled ? " settled" : " fading"));
            EXPECT_EQ(a->IsInState(0, n), a->GetCurrentAnimatorStateInfo(0).IsName(n));
            EXPECT_EQ(a->IsFadingInto(0, n), a->GetNextAnimatorStateInfo(0).IsName(n));
            // The controller has one layer, so 1 and -1 are both out of range and must answer
            // false for any name.
            EXPECT_FALSE(a->IsInState(1, n));
            EXPECT_FALSE(a->IsFadingInto(-1, n));
        }
        Run(a, 40);
    }
    EXPECT_TRUE(a->IsInState(0, "Base Layer.C"));
}

TEST_F(AnimatorBehaviourTest, UpdateNoticesCarryTheStatesOwnTime) {
    Animator* a = Make("three", kThreeStates);
    Run(a, 10);  // A at 0.2
    a->SetTrigger("Go");
    Run(a, 3);
    // During the fade A keeps running from 0.2 and B starts from 0.
    const auto& h = animtest::g_heard;
    ASSERT_GE(h.size(), 4u);
    // Searches backwards for the newest update of one state. The -1 returned when there is none
    // lies far from both expected times, so a missing notice fails the checks below.
    auto last = [&](const std::string& who) {
        for (auto it = h.rbegin(); it != h.rend(); ++it)
            if (it->who == who && it->what == "update") return it->t;
        return -1.0f;
    };
    // A gains three steps, 0.2 + 3 * 0.02 = 0.26. B enters in the first of them at time 0 and
    // gains only the other two, 0.04.
    EXPECT_NEAR(last("A"), 0.26f, 1e-4f);
    EXPECT_NEAR(last("B"), 0.04f, 1e-4f);
}

std::string WindowController(bool loop, const std::string& extra = "") {
    // Doubled braces are fmt's escape for literal ones. The two single pairs take the loop flag,
    // which prints as JSON true or false, and the extra text, which lands right after the last
    // transition and so must bring its own leading comma.
    return fmt::format(R"({{
        "parameters": [{{"name": "Leave", "type": "trigger"}}, {{"name": "Fade", "type": "trigger"}}],
        "layers": [{{"name": "Base Layer", "defaultState": "Attack", "states": [
            {{"name": "Attack", "length": 1, "loop": {},
              "behaviours": [{{"type": "TestWindow", "fields": {{"open": 0.05, "close": 0.9}}}}]}},
            {{"name": "Idle", "length": 1, "loop": true}}],
          "transitions": [
            {{"from": "Attack", "to": "Idle", "conditions": [{{"parameter": "Leave"}}], "duration": 0}},
            {{"from": "Attack", "to": "Idle", "conditions": [{{"parameter": "Fade"}}], "duration": 0.2}}{}]}}]}})",
                       loop, extra);
}

TEST_F(AnimatorBehaviourTest, WindowOpensAtTheFirstUpdatePastItsStartAndClosesPastItsEnd) {
    for (float dt : {0.02f, 1.0f / 60.0f, 0.07f}) {
        SCOPED_TRACE(dt);
        // The step goes into the file name (16 for the 1/60 step) so that each pass has a
        // controller file of its own.
        Animator* a = Make(fmt::format("window{}", static_cast<int>(dt * 1000)), WindowController(false));
        auto* w = a->GetBehaviour<Window>();
        ASSERT_NE(w, nullptr);
        // About 1.5 s runs well past the one-second state, so the updates sent while it is held at
        // its end would reveal a second opening.
        Run(a, static_cast<int>(1.5f / dt), dt);
        ASSERT_EQ(w->opened.size(), 1u);
        ASSERT_EQ(w->closed.size(), 1u);
        EXPECT_GE(w->opened[0], 0.05f - 1e-5f);
        // Taking one step off gives the time of the previous update, which must still lie before
        // the opening. With a step of 0.07 the window opens at 0.07, and the update before was at
        // 0.
        EXPECT_LT(w->opened[0] - dt, 0.05f) << "opened late";
        EXPECT_GT(w->closed[0], 0.9f);
        EXPECT_LE(w->closed[0] - dt, 0.9f + 1e-5f) << "closed late";
        EXPECT_FALSE(w->closedByExit);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f) << "held at its end";
    }
}

TEST_F(AnimatorBehaviourTest, WindowReopensOnEveryLoopOfALoopingState) {
    Animator* a = Make("loopWindow", WindowController(true));
    auto* w = a->GetBehaviour<Window>();
    Run(a, 175);  // 3.5 loops
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.5f, 1e-3f);
    // Loops 0 to 3 have each passed their opening point, but the fourth would close only at 3.92,
    // so one close fewer is expected.
    ASSERT_EQ(w->opened.size(), 4u);
    ASSERT_EQ(w->closed.size(), 3u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(w->opened[static_cast<size_t>(k)], k + 0.05f - 1e-4f);
        EXPECT_LT(w->opened[static_cast<size_t>(k)], k + 0.07f + 1e-4f);
    }
    // The recorded times count on through the loops. The step at k + 0.90 is on the end and not
    // past it, so the close comes one step later, at k + 0.92.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w->closed[static_cast<size_t>(k)], k + 0.92f, 1e-3f);
    EXPECT_TRUE(w->isOpen);
}

TEST_F(AnimatorBehaviourTest, LeavingAtHalfClosesTheWindowWhenTheStateExits) {
    struct Case {
        const char* how;
        std::function<void(Animator*)> leave;
        float closesAt;    // the attack's time in the exit notice
        int updatesAfter;  // updates after the request until the exit notice
    };
    // The attack stands at 0.5. Play switches before time moves, so it exits at 0.5; the instant
    // transition exits after one step, at 0.52. The Fade transition starts at 0.52 and needs ten
    // more steps, which gives 0.72 on update 11. The direct cross-fade starts before the first
    // step and ends on update 10, at 0.7. All four come before the window's own end at 0.9, so
    // only the exit can close it.
    const std::vector<Case> cases = {
        // Requests act before time moves on; transitions after.
        {"Play", [](Animator* a) { a->Play("Idle"); }, 0.5f, 1},
        {"instant transition", [](Animator* a) { a->SetTrigger("Leave"); }, 0.52f, 1},
        {"cross-faded transition", [](Animator* a) { a->SetTrigger("Fade"); }, 0.72f, 11},
        {"CrossFadeInFixedTime", [](Animator* a) { a->CrossFadeInFixedTime("Idle", 0.2f); }, 0.7f, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Animator* a = Make(fmt::format("leave{}", n++), WindowController(false));
        auto* w = a->GetBehaviour<Window>();
        Run(a, 25);  // the attack at 0.5
        ASSERT_TRUE(w->isOpen);
        c.leave(a);
        int updates = 0;
        // The limit keeps the loop from hanging when the window never closes.
        while (w->isOpen && updates < 50) {
            Run(a, 1);
            ++updates;
        }
        EXPECT_EQ(updates, c.updatesAfter);
        EXPECT_TRUE(w->closedByExit);
        ASSERT_EQ(w->closed.size(), 1u);
        EXPECT_NEAR(w->closed[0], c.closesAt, 1e-3f);
        Run(a, 5);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        EXPECT_EQ(w->opened.size(), 1u) << "no reopening once left";
    }
}

TEST_F(AnimatorBehaviourTest, EachAnimatorOwnsItsInstancesAndACopyStartsFresh) {
    Write("three", kThreeStates);
    Animator* a = Spawn("three", "first");
    Animator* b = Spawn("three", "second");
    ASSERT_NE(a->GetBehaviour<Recorder>(), b->GetBehaviour<Recorder>());
    EXPECT_EQ(a->GetBehaviours<Recorder>().size(), 3u);

    // The cast relies on state A having a TestRecorder as its only behaviour, and at() throws if
    // the list is empty.
    static_cast<Recorder*>(a->GetStateBehaviours(0, "A").at(0))->id = "changed";
    Run(a, 10);
    GameObject* copyObject = Instantiate(a->gameObject());
    auto* copy = copyObject->GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, a);
    auto* copied = static_cast<Recorder*>(copy->GetStateBehaviours(0, "A").at(0));
    EXPECT_NE(copied, a->GetStateBehaviours(0, "A").at(0));
    // Behaviour instances are the animator's runtime state: a clone makes its own from the file.
    EXPECT_EQ(copied->id, "A") << "values changed by code on the original stay with it";
    EXPECT_EQ(copy->controllerAsset(), a->controllerAsset());
    EXPECT_FLOAT_EQ(copy->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "the copy starts fresh";

    // Clearing the log and giving the copy its own id separates its notices from those of the
    // original. Only the copy is run, so the original must still stand at ten steps, 0.2.
    animtest::g_heard.clear();
    copied->id = "copy";
    Run(copy, 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"copy.enter", "copy.update"}));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f) << "the original is untouched";
}

}  // namespace
