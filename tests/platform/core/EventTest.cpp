/*
 * Pins down how Event looks after its listeners: what copying does, when an owner's death ends a
 * listener, that Invoke does not copy them, and what happens when a listener changes the list
 * during a walk. Listeners write to counters or string logs captured by reference, and the tests
 * compare what was heard and in which order. RemoveListener takes the id AddListener returned, so
 * the re-entry cases share a vector of ids between setup and listeners.
 */
#include "TestSupport.h"
#include "platform/core/Event.h"

#include <functional>
#include <string>
#include <vector>

using namespace eng;
using testsupport::Step;

namespace {

TEST(EventTest, ACopyStartsWithoutListenersAndAssignmentKeepsItsOwn) {
    int heard = 0;
    Event<int> e;
    e.AddListener([&heard](int v) { heard += v; });
    Event<int> copy = e;
    EXPECT_EQ(copy.Count(), 0u);
    copy.Invoke(1);
    EXPECT_EQ(heard, 0);

    Event<int> other;
    // The factor 10 tells the listeners apart: after other.Invoke(1) a total of 10 means only this
    // one ran, 1 only the source's, 11 both.
    other.AddListener([&heard](int v) { heard += 10 * v; });
    other = e;
    EXPECT_EQ(other.Count(), 1u);
    other.Invoke(1);
    EXPECT_EQ(heard, 10) << "assignment neither takes the source's listeners nor drops its own";
    // Adding 1 shows the source still has its listener after being copied from twice.
    e.Invoke(1);
    EXPECT_EQ(heard, 11);
}

class EventOwnerTest : public testsupport::WorldTest {};

TEST_F(EventOwnerTest, AListenerBoundToAnOwnerEndsWhenTheOwnerIsDestroyed) {
    GameObject* owner = world->CreateGameObject("owner");
    GameObject* bystander = world->CreateGameObject("bystander");
    std::vector<std::string> heard;
    Event<> e;
    e.AddListener(*owner, [&heard] { heard.push_back("owned"); });
    // An owner may be a component as well as a GameObject.
    e.AddListener(*bystander->transform(), [&heard] { heard.push_back("bystander"); });
    e.AddListener([&heard] { heard.push_back("free"); });
    e.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"owned", "bystander", "free"}));

    Destroy(owner);
    e.Invoke();
    // Three calls from each of the two Invokes, as Destroy only marks the owner.
    EXPECT_EQ(heard.size(), 6u) << "the owner lives until the end of the frame";
    Step(*world, 1);
    heard.clear();
    // Read before the next Invoke, so the dead owner's listener must already be left out of the
    // count, not just skipped when called.
    EXPECT_EQ(e.Count(), 2u);
    e.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"bystander", "free"}));
}

// A listener that counts its own copies: walking a copy of the list would copy it.
struct CountingListener {
    // The counters live outside the listener, so all copies and moved-to objects add to the same
    // two numbers.
    int* copies;
    int* calls;
    CountingListener(int* c, int* n) : copies(c), calls(n) {}
    CountingListener(const CountingListener& o) : copies(o.copies), calls(o.calls) { ++*copies; }
    // Moves are not counted, so only real duplication shows up.
    CountingListener(CountingListener&& o) noexcept : copies(o.copies), calls(o.calls) {}
    void operator()() const { ++*calls; }
};

TEST(EventTest, InvokeWalksTheListenersWithoutCopyingThem) {
    int copies = 0, calls = 0;
    Event<> e;
    for (int i = 0; i < 4; ++i) e.AddListener(CountingListener(&copies, &calls));
    // Registering may copy the listener; clearing here leaves only copies made by Invoke.
    copies = 0;
    for (int i = 0; i < 3; ++i) e.Invoke();
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(copies, 0);
}

// Listeners that change the list while it is walked. Each case builds listeners named a, b, c
// (in that order) through `setup`, which may give any of them an action; the log records calls.
struct Reentry {
    const char* name;
    // Fills ids in listener order. Listeners hold ids by reference, so they can use entries added
    // after they were created.
    std::function<void(Event<>& e, std::vector<std::string>& log, std::vector<int>& ids)> setup;
    std::vector<std::string> first;   // heard in the first Invoke
    std::vector<std::string> second;  // heard in the next one
};

// The name is captured by value because it may be a temporary; the log is by reference and must
// outlive every call.
void Plain(Event<>& e, std::vector<std::string>& log, std::vector<int>& ids, const std::string& n) {
    ids.push_back(e.AddListener([&log, n] { log.push_back(n); }));
}

TEST(EventTest, ListenersMayChangeTheListWhileItIsWalked) {
    const std::vector<Reentry> cases = {
        {"removes itself",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>& ids) {
             Plain(e, log, ids, "a");
             // Reserves slot 1, since the listener's own id is known only once AddListener has
             // returned.
             ids.push_back(0);
             ids[1] = e.AddListener([&e, &log, &ids] {
                 log.push_back("b");
                 e.RemoveListener(ids[1]);
                 // Uses a capture after the removal, so the callable must stay alive until its
                 // call returns.
                 log.push_back("b still running");
             });
             Plain(e, log, ids, "c");
         },
         {"a", "b", "b still running", "c"},
         {"a", "c"}},
        {"removes a later one, which is skipped",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>& ids) {
             ids.push_back(e.AddListener([&e, &log, &ids] {
                 log.push_back("a");
                 // The second Invoke removes the same id again, which must do nothing.
                 e.RemoveListener(ids[2]);
             }));
             Plain(e, log, ids, "b");
             Plain(e, log, ids, "c");
         },
         {"a", "b"},
         {"a", "b"}},
        {"removes an earlier one, already called",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>& ids) {
             Plain(e, log, ids, "a");
             ids.push_back(e.AddListener([&e, &log, &ids] {
                 log.push_back("b");
                 e.RemoveListener(ids[0]);
             }));
             Plain(e, log, ids, "c");
         },
         {"a", "b", "c"},
         {"b", "c"}},
        {"adds listeners, first called by the next Invoke",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>& ids) {
             ids.push_back(e.AddListener([&e, &log, &ids, first = true]() mutable {
                 log.push_back("a");
                 // Many, so a list that moved while walked would show under the sanitizers.
                 if (first)
                     for (int i = 0; i < 64; ++i)
                         ids.push_back(e.AddListener([&log, i] {
                             if (i == 63) log.push_back("added");
                         }));
                 // Runs after the 64 adds, so it writes to this listener's own state once the list
                 // has grown. It also stops the second Invoke from adding more, which is why
                 // "added" is heard once.
                 first = false;
             }));
             Plain(e, log, ids, "b");
         },
         {"a", "b"},
         {"a", "b", "added"}},
        {"adds one and removes it again in the same call",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>& ids) {
             ids.push_back(e.AddListener([&e, &log] {
                 log.push_back("a");
                 // Added and removed within one walk, so neither Invoke may reach it.
                 int id = e.AddListener([&log] { log.push_back("never"); });
                 e.RemoveListener(id);
             }));
             Plain(e, log, ids, "b");
         },
         {"a", "b"},
         {"a", "b"}},
        {"removes all",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>&) {
             e.AddListener([&e, &log] {
                 log.push_back("a");
                 e.RemoveAllListeners();
             });
             e.AddListener([&log] { log.push_back("b"); });
         },
         {"a"},
         {}},
        {"invokes the event again from inside",
         [](Event<>& e, std::vector<std::string>& log, std::vector<int>& ids) {
             ids.push_back(e.AddListener([&e, &log, depth = 0]() mutable {
                 log.push_back("a" + std::to_string(depth));
                 // The increment happens before the nested call, so recursion stops after one
                 // level. The outer walk logs a0, the inner one a1 and b; b then removes itself,
                 // and the outer walk finds nothing left to call. The next Invoke starts at depth
                 // 2 and logs only a2.
                 if (depth++ == 0) e.Invoke();
             }));
             ids.push_back(0);
             ids[1] = e.AddListener([&e, &log, &ids] {
                 log.push_back("b");
                 e.RemoveListener(ids[1]);  // during the inner walk: the outer one skips it
             });
         },
         {"a0", "a1", "b"},
         {"a2"}},
    };
    for (const Reentry& c : cases) {
        Event<> e;
        std::vector<std::string> log;
        std::vector<int> ids;
        c.setup(e, log, ids);
        e.Invoke();
        EXPECT_EQ(log, c.first) << c.name << ": first Invoke";
        // Only the log is cleared; the event and ids carry over, so the second Invoke shows the
        // lasting effect of the first.
        log.clear();
        e.Invoke();
        EXPECT_EQ(log, c.second) << c.name << ": next Invoke";
    }
}

}  // namespace
