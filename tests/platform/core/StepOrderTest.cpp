/*
 * Checks the order in which behaviours get their Update while others are disabled, paused, added
 * or destroyed, between frames or in the middle of one. OrderedStep logs its id to the shared
 * g_steps, and StepYard gives the scripts short names for these changes and writes "/" after a
 * frame. UpdateLine turns the log into one string, which is compared with the expected one. The
 * rule behind the cases is that a behaviour's place is set by its first enabling and is kept even
 * when the step lists are compacted. The last test looks at the lengths of those lists.
 */
#include "TestSupport.h"

#include <functional>
#include <map>

using namespace eng;
using testsupport::Step;

namespace {

// Holds ids from Update, "late:" plus the id from LateUpdate, and "/" at the end of a frame.
std::vector<std::string> g_steps;

// Logs its Update; `act` runs once, inside the next Update, to change others mid-step.
class OrderedStep : public Behaviour {
public:
    std::string id;
    std::function<void()> act;
    void Update() override {
        g_steps.push_back(id);
        if (act) {
            // Taken out and cleared before the call, so it cannot run again in a later frame, and
            // the function being run is a local that stays alive whatever it does to this
            // behaviour.
            auto a = std::move(act);
            act = nullptr;
            a();
        }
    }
    void LateUpdate() override { g_steps.push_back("late:" + id); }
};

// Never overrides a step: it must not stay in any step list.
class NoSteps : public Behaviour {};

// Borrows the world and owns nothing. The map is not updated when an object is destroyed, so a
// destroyed one's id must not be used again.
struct StepYard {
    World& world;
    std::map<std::string, OrderedStep*> s;
    OrderedStep* Add(const std::string& id, bool active = true) {
        GameObject* go = world.CreateGameObject(id);
        // Must come before AddComponent: on an inactive object the new behaviour is not enabled
        // yet and so has no place in the order.
        if (!active) go->SetActive(false);
        OrderedStep* b = go->AddComponent<OrderedStep>();
        b->id = id;
        s[id] = b;
        return b;
    }
    void Off(const std::string& id) { s.at(id)->SetEnabled(false); }
    void On(const std::string& id) { s.at(id)->SetEnabled(true); }
    void Pause(const std::string& id) { s.at(id)->PauseUpdate(true); }
    void Resume(const std::string& id) { s.at(id)->PauseUpdate(false); }
    // Many disabled at once leave enough gaps for the lists to be compacted after the frame.
    void Crowd(int n) {
        for (int i = 0; i < n; ++i) Add("crowd" + std::to_string(i));
        // The crowd is stepped once so that it really is in the lists before it leaves them. This
        // frame also adds one group to the expected strings of the cases that use Crowd.
        Frame();
        for (int i = 0; i < n; ++i) Off("crowd" + std::to_string(i));
    }
    void Frame() {
        Step(world, 1);
        g_steps.push_back("/");
    }
};

// The UpdateLine of each frame, "/" between frames, late steps and the crowd left out.
std::string UpdateLine() {
    // rfind with position 0 tests whether the entry begins with the word. A log of "a", "late:a",
    // "/" becomes "a /". The behaviour named "late" in one case still shows, since its Update
    // entry has no colon.
    std::string out;
    for (const std::string& e : g_steps)
        if (e.rfind("late:", 0) != 0 && e.rfind("crowd", 0) != 0) out += e == "/" ? "/" : e + " ";
    return out;
}

class StepOrderTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_steps.clear();
    }
};

TEST_F(StepOrderTest, BehavioursStepInTheOrderOfTheirFirstEnablingWhateverWasSwitchedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(StepYard&)> script;
        const char* expected;
    };
    const Case cases[] = {
        {"disabled and enabled again keeps its place",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             y.Off("b");
             y.Frame();
             y.On("b");
             y.Frame();
         },
         "a b c /a c /a b c /"},
        {"one added while another was off still comes after it",
         [](StepYard& y) {
             y.Add("a"), y.Add("b");
             y.Frame();
             y.Off("a");
             // c is enabled for the first time while a is off, yet a returns ahead of it because
             // a's first enabling was earlier.
             y.Add("c");
             y.Frame();
             y.On("a");
             y.Frame();
         },
         "a b /b c /a b c /"},
        {"an object woken later steps after those woken before it",
         [](StepYard& y) {
             // Created first but enabled last, so it steps after a: creation order does not count.
             y.Add("late", false);
             y.Add("a");
             y.Frame();
             y.s["late"]->gameObject()->SetActive(true);
             y.Frame();
             y.Frame();
         },
         "a /a late /a late /"},
        {"switched off ahead of the walk is skipped, switched on ahead is stepped",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c"), y.Add("d");
             y.Frame();
             y.Off("d");
             y.Frame();
             // Runs during a's Update, with b and d still to come in the same walk: b drops out at
             // once and d is stepped in this frame.
             y.s["a"]->act = [&y] { y.Off("b"), y.On("d"); };
             y.Frame();
         },
         "a b c d /a b c /a c d /"},
        {"switched on behind the walk waits for the next frame and nothing steps twice",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             // c is last, so a lies behind the walk and c is the one being stepped. Off and on
             // again must not give either a second Update in this frame.
             y.s["c"]->act = [&y] { y.Off("a"), y.On("a"), y.Off("c"), y.On("c"); };
             y.Frame();
             y.Frame();
         },
         "a b c /a b c /a b c /"},
        {"its place compacted away, it comes back between the same neighbours",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             y.Off("b");
             // Crowd steps a frame of its own, the first "a c /". The frame after it, with a
             // hundred gaps, leads to the compacting, so b's old slot is gone when it is enabled.
             y.Crowd(100);
             y.Frame();
             y.On("b");
             y.Frame();
         },
         "a b c /a c /a c /a b c /"},
        {"compacted away and switched on mid-walk: behind waits, ahead is stepped",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c"), y.Add("d"), y.Add("e");
             y.Frame();
             y.Off("b"), y.Off("d");
             y.Crowd(100);
             y.Frame();
             // When c acts, b's place is behind the walk and d's is ahead, so this frame gives "a
             // c d e" and the next one has all five.
             y.s["c"]->act = [&y] { y.On("b"), y.On("d"); };
             y.Frame();
             y.Frame();
         },
         "a b c d e /a c e /a c e /a c d e /a b c d e /"},
        {"one disabling itself and enabled again by a later one is not stepped again",
         [](StepYard& y) {
             y.Add("a"), y.Add("b");
             y.Frame();
             y.s["a"]->act = [&y] { y.Off("a"); };
             // a has had its Update in this frame, so b enabling it again counts from the next
             // one.
             y.s["b"]->act = [&y] { y.On("a"); };
             y.Frame();
             y.Frame();
         },
         "a b /a b /a b /"},
        {"destroyed mid-walk ahead of it is not stepped",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             // The object lives until the end of the frame, but its Update is already left out of
             // the walk in progress.
             y.s["a"]->act = [&y] { Destroy(y.s["b"]->gameObject()); };
             y.Frame();
             y.Frame();
         },
         "a b c /a c /a c /"},
        {"paused is not updated, resumed it is again in its place",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             y.Pause("b");
             y.Frame();
             y.Frame();
             y.Resume("b");
             y.Frame();
         },
         "a b c /a c /a c /a b c /"},
        {"paused while disabled stays out when enabled, until resumed",
         [](StepYard& y) {
             y.Add("a"), y.Add("b");
             y.Frame();
             y.Off("b");
             y.Pause("b");
             // Enabled and paused are separate states, and a behaviour steps only when it is
             // enabled and not paused.
             y.On("b");
             y.Frame();
             y.Resume("b");
             y.Frame();
         },
         "a b /a /a b /"},
        {"resumed while disabled waits for its enabling",
         [](StepYard& y) {
             y.Add("a"), y.Add("b");
             y.Frame();
             y.Pause("b");
             y.Off("b");
             // Lifts the pause only; the behaviour is still disabled, so the next frame gives just
             // "a".
             y.Resume("b");
             y.Frame();
             y.On("b");
             y.Frame();
         },
         "a b /a /a b /"},
        {"pausing itself and resumed by a later one is not updated again; resumed ahead is",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             y.Pause("c");
             // c lies ahead and is stepped in this frame. a has just had its Update, so b resuming
             // it must not give it another.
             y.s["a"]->act = [&y] { y.Pause("a"), y.Resume("c"); };
             y.s["b"]->act = [&y] { y.Resume("a"); };
             y.Frame();
             y.Frame();
         },
         "a b c /a b c /a b c /"},
        {"its place compacted away while paused, it comes back between the same neighbours",
         [](StepYard& y) {
             y.Add("a"), y.Add("b"), y.Add("c");
             y.Frame();
             y.Pause("b");
             // The crowd's gaps cause the compacting; b left the list by being paused, not
             // disabled, and must find its place the same way.
             y.Crowd(100);
             y.Frame();
             y.Resume("b");
             y.Frame();
         },
         "a b c /a c /a c /a b c /"},
    };
    for (const Case& c : cases) {
        g_steps.clear();
        world->DestroyScene();
        // Steps the emptied world directly and not through Frame, so no "/" gets into the log of
        // the coming script.
        Step(*world, 1);
        // A new yard for each case, so no pointer to a destroyed behaviour stays in its map.
        StepYard y{*world, {}};
        c.script(y);
        EXPECT_EQ(UpdateLine(), c.expected) << c.name;
    }
}

TEST_F(StepOrderTest, AFrameWalksOnlyWhatItCalls) {
    StepYard y{*world, {}};
    y.Add("a");
    for (int i = 0; i < 3; ++i) world->CreateGameObject("quiet")->AddComponent<NoSteps>();
    for (int i = 0; i < 3; ++i) y.Frame();  // the first frame may have no fixed step
    // Phase 0 is the fixed step, and neither class here overrides it. Phases 1 and 2 hold just a,
    // which has Update and LateUpdate; the three NoSteps objects are in neither.
    EXPECT_EQ(world->PhaseEntries(0), 0u) << "nobody has a fixed step";
    EXPECT_EQ(world->PhaseEntries(1), 1u);
    EXPECT_EQ(world->PhaseEntries(2), 1u);
    y.Crowd(100);
    // Crowd ends by disabling its hundred; the lists shed them with the frame that follows.
    y.Frame();
    EXPECT_EQ(world->PhaseEntries(1), 1u) << "the disabled crowd left the list";
    // Every second one makes fifty, and with a that is the 51 entries expected below.
    for (int i = 0; i < 100; i += 2) y.On("crowd" + std::to_string(i));
    y.Frame();
    EXPECT_EQ(world->PhaseEntries(1), 51u);
    EXPECT_EQ(world->PhaseEntries(2), 51u);
    g_steps.clear();
    world->Destroy(y.s["a"]->gameObject());
    y.Frame();
    y.Frame();
    // The fifty enabled crowd members still step, but UpdateLine leaves them out, so two frames
    // show as two bare marks.
    EXPECT_EQ(UpdateLine(), "//") << "destroyed, it is not stepped";
}

}  // namespace
