// A steady frame allocates nothing: the training ground and the play scene's first level, after
// a warm-up, walked for two seconds with the camera turning, counted by a replaced global
// operator new. This program is its own test binary so the counting allocator disturbs no
// other suite.
#include "TestSupport.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/input/Bindings.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/SceneLoader.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <sstream>

namespace {

// ---- the counting allocator ----
// While `counting` is on, every allocation is counted and its call stack kept (the distinct
// stacks, each with its count). Nothing here allocates: the tables are fixed arrays.
constexpr int kDepth = 24;
constexpr int kMaxSites = 256;
struct Site {
    void* frames[kDepth];
    int depth;
    long count;
};
std::atomic<bool> counting{false};
thread_local bool inHook = false;
long allocations = 0;
Site sites[kMaxSites];
int siteCount = 0;

[[gnu::noinline]] void Record() {
    if (!counting.load(std::memory_order_relaxed) || inHook) return;
    inHook = true;
    ++allocations;
    void* frames[kDepth];
    int depth = backtrace(frames, kDepth);
    bool found = false;
    for (int i = 0; i < siteCount && !found; ++i)
        if (sites[i].depth == depth &&
            std::memcmp(sites[i].frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
            ++sites[i].count;
            found = true;
        }
    if (!found && siteCount < kMaxSites) {
        Site& s = sites[siteCount++];
        std::memcpy(s.frames, frames, sizeof(frames));
        s.depth = depth;
        s.count = 1;
    }
    inHook = false;
}

[[gnu::noinline]] void* Allocate(std::size_t n, std::size_t align = 0) {
    Record();
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                                : std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

// Keeps operator new's own frame on the stack (no tail call, no inlining into callers in this
// file), so every recorded stack starts with Record, Allocate, operator new and then the caller.
void* Kept(void* p) {
    asm volatile("" : : "r"(p) : "memory");
    return p;
}

void* AllocateNoThrow(std::size_t n) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) { return Kept(Allocate(n)); }
[[gnu::noinline]] void* operator new[](std::size_t n) { return Kept(Allocate(n)); }
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t a) {
    return Kept(Allocate(n, static_cast<std::size_t>(a)));
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t a) {
    return Kept(Allocate(n, static_cast<std::size_t>(a)));
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Kept(AllocateNoThrow(n)); }
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Kept(AllocateNoThrow(n));
}
// The replaced operator new gets its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace eng;

void StartCounting() {
    allocations = 0;
    siteCount = 0;
    // backtrace loads its unwinder on first use, which allocates: do that outside the count.
    void* warm[4];
    backtrace(warm, 4);
    counting = true;
}
void StopCounting() { counting = false; }

// The functions and source lines of one return address, inlined callers included, read by
// addr2line from the binary's debug information; empty when that is not available.
std::string SourceLines(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof(command), "addr2line -C -f -i -p -e '%s' 0x%lx 2>/dev/null", info.dli_fname,
                  static_cast<unsigned long>(offset));
    FILE* pipe = popen(command, "r");
    if (!pipe) return {};
    std::string out;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe)) out += line;
    pclose(pipe);
    if (out.find("??") == 0) return {};
    return out;
}

// One line per frame of a stack (inlined calls as their own lines), up to the test body.
std::string Describe(const Site& s) {
    std::ostringstream out;
    char** names = backtrace_symbols(s.frames, s.depth);
    // Frame 0 is Record, 1 Allocate, 2 operator new: start at the caller.
    for (int i = 0; i < s.depth && names; ++i) {
        if (i < 3) continue;
        std::string text = SourceLines(s.frames[i]);
        if (text.empty()) {
            text = names[i];
            auto open = text.find('('), plus = text.find('+', open);
            if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
                int status = 0;
                char* d =
                    abi::__cxa_demangle(text.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
                if (status == 0 && d) text = d;
                std::free(d);
            }
            text += "\n";
        }
        if (text.find("CountSteadyFrames") != std::string::npos || text.find("testing::") != std::string::npos) break;
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            if (auto unknown = l.find(" at ??:"); unknown != std::string::npos) l.erase(unknown);  // no line table
            if (l.size() > 220) l = l.substr(0, 220) + "...";
            out << "      " << l << "\n";
        }
    }
    std::free(names);
    return out.str();
}

struct Tally {
    long count = 0;  // must be zero
    std::string report;
};

Tally Classify() {
    Tally t;
    std::ostringstream out;
    for (int i = 0; i < siteCount; ++i) {
        t.count += sites[i].count;
        out << "  x" << sites[i].count << "\n" << Describe(sites[i]);
    }
    t.report = std::to_string(allocations) + " allocation(s) from " + std::to_string(siteCount) + " call stack(s):\n" +
               out.str();
    return t;
}

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 240;  // 4 s: every routine, fade and first-use cache has run
constexpr int kCountedFrames = 120;

// A frame as the headless driver runs it: new input frame, the script's axes, the frame.
void DriveFrame(World& w, int i) {
    Input::NewFrame();
    Input::SetAxis(inputs::kVertical, 1.0f);
    // Turns the camera one way and then the other, so the hero walks a wavy path.
    Input::SetAxis(inputs::kMouseX, i % 120 < 60 ? 0.6f : -0.6f);
    w.Frame(kFrame);
}

// Warms up, then counts allocations over the counted frames.
Tally CountSteadyFrames(World& w) {
    // The driver saves the preferences at the end of every frame in which they changed.
    w.onFrameEnd.AddListener([] {
        if (Prefs* p = PlayerPrefs::Store(); p && p->Dirty()) p->Save();
    });
    for (int i = 0; i < kWarmUpFrames; ++i) DriveFrame(w, i);
    StartCounting();
    for (int i = 0; i < kCountedFrames; ++i) DriveFrame(w, kWarmUpFrames + i);
    StopCounting();
    return Classify();
}

void ExpectNoAllocations(const char* scene, const Tally& t) {
    std::printf("%s: %.2f allocations per frame\n%s", scene, static_cast<double>(t.count) / kCountedFrames,
                t.report.c_str());
    EXPECT_EQ(t.count, 0) << scene << "\n" << t.report;
}

class FrameAllocationTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Random::Seed(7);
        Time::SetTimeScale(1);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        Audio::ResetForTests();
    }
};

// The counter itself: a behaviour that makes a string longer than the small-string buffer in
// every Update is seen once per frame, at its call site.
class Allocating final : public Behaviour {
public:
    static constexpr int kLine = __LINE__ + 1;
    void Update() override { made = std::string(64, 'x').size(); }
    size_t made = 0;
};

TEST_F(FrameAllocationTest, TheCounterSeesAnAllocationInEveryFrameAndNamesItsSite) {
    world->CreateGameObject("allocating")->AddComponent<Allocating>();
    const Tally t = CountSteadyFrames(*world);
    EXPECT_EQ(t.count, kCountedFrames);
    // Symbols alone name it "Allocating::Update"; with debug info the inlined frame reads
    // "Update at .../FrameAllocationTest.cpp:LINE". Either way the site is found.
    const std::string line = "FrameAllocationTest.cpp:" + std::to_string(Allocating::kLine);
    EXPECT_TRUE(t.report.find("Allocating::Update") != std::string::npos || t.report.find(line) != std::string::npos)
        << t.report;
}

// Starts a routine pass every few frames, as the enemies will, that waits on a condition holding
// a handle and a time (too big for std::function's own room) and ends some frames later.
class Passes final : public Behaviour {
public:
    int started = 0, ended = 0;
    void Update() override {
        if (Time::frameCount() % 9 == 0) {
            ++started;
            StartCoroutine(Pass(Time::time() + 0.05));
        }
    }

private:
    Routine Pass(double until) {
        const Ref<Behaviour> self(this);
        co_await NextFrame{};
        // Named first: GCC 12 destroys a closure with non-trivial captures twice when it is
        // written inside the co_await expression.
        auto due = [self, until] { return self && Time::time() >= until; };
        co_await Until(std::move(due));
        co_await Seconds(0.02);
        ++ended;
    }
};

TEST_F(FrameAllocationTest, StartingAndEndingRoutinesInASteadyFrameAllocatesNothing) {
    auto* passes = world->CreateGameObject("passes")->AddComponent<Passes>();
    const Tally t = CountSteadyFrames(*world);
    EXPECT_GT(passes->ended, 10) << "the passes ran to their end";
    ExpectNoAllocations("routine passes", t);
}

TEST_F(FrameAllocationTest, TrainingGroundSteadyFramesAllocateNothing) {
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, {"training"});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("training", &error)) << error;
    GameObject* hero = GameObject::FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    const Vec3 start = hero->transform()->position();

    const Tally t = CountSteadyFrames(*world);
    EXPECT_GT(glm::length(hero->transform()->position() - start), 1.0f) << "the hero walked";
    ExpectNoAllocations("training ground", t);
}

TEST_F(FrameAllocationTest, PlaySceneFirstLevelSteadyFramesAllocateNothing) {
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("5. MainScene", &error)) << error;
    testsupport::Step(*world, 2);
    auto* ctl = world->FindObjectOfType<Kestrova::vGameController>();
    ASSERT_NE(ctl, nullptr);
    ctl->Continue();  // the briefing dismissed: the level runs
    GameObject* hero = GameObject::FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    const Vec3 start = hero->transform()->position();

    const Tally t = CountSteadyFrames(*world);
    EXPECT_GT(glm::length(hero->transform()->position() - start), 1.0f) << "the hero walked";
    ExpectNoAllocations("play scene, level 1", t);
}

// The yard at a hundred: the training ground's five enemies and 95 more from the enemy
// template, standing in a grid away from the hero's path.
TEST_F(FrameAllocationTest, TrainingGroundWithAHundredEnemiesSteadyFramesAllocateNothing) {
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, {"training"});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("training", &error)) << error;
    GameObject* enemy = Templates::Get().Find("enemy");
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 95; ++i)
        Instantiate(enemy,
                    Vec3(-20.0f + 2.0f * static_cast<float>(i % 10), 0, -12.0f - 2.0f * static_cast<float>(i / 10)),
                    Quat(1, 0, 0, 0));
    ASSERT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 100u);
    ExpectNoAllocations("training ground, 100 enemies", CountSteadyFrames(*world));
}

// Walks its enemy back and forth between two points through the navigation agent.
class Pacer final : public Behaviour {
public:
    Vec3 a{0}, b{0};
    bool toB = true;
    double walked = 0;
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        if (!agent || !agent->isOnNavMesh()) return;
        const Vec3 p = transform()->position();
        walked += glm::length(Vec3(p.x - last.x, 0, p.z - last.z));
        last = p;
        const Vec3 goal = toB ? b : a;
        if (glm::length(Vec3(goal.x - p.x, 0, goal.z - p.z)) < 1.0f) toB = !toB;
        agent->speed = 0.75f;  // between the walk and the run
        agent->SetDestination(toB ? b : a);
    }

private:
    Vec3 last{0};
};

// Enemies on the move: forty of them pacing 4 m back and forth on the training ground, their
// locomotion turning the agents' wishes into motion, the crowd steering and re-planning.
TEST_F(FrameAllocationTest, TrainingGroundWithWalkingEnemiesSteadyFramesAllocateNothing) {
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, {"training"});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("training", &error)) << error;
    GameObject* enemy = Templates::Get().Find("enemy");
    ASSERT_NE(enemy, nullptr);
    std::vector<Pacer*> pacers;
    for (int i = 0; i < 40; ++i) {
        const Vec3 at(-20.0f + 2.0f * static_cast<float>(i % 8), 0, -12.0f - 2.5f * static_cast<float>(i / 8));
        Pacer* p = Instantiate(enemy, at, Quat(1, 0, 0, 0))->AddComponent<Pacer>();
        p->a = at;
        p->b = at + Vec3(4, 0, 0);
        pacers.push_back(p);
    }
    const Tally t = CountSteadyFrames(*world);
    double walked = 0;
    for (Pacer* p : pacers) walked += p->walked;
    EXPECT_GT(walked / 40, 6.0) << "the enemies walked (metres each over warm-up and counted frames)";
    ExpectNoAllocations("training ground, 40 enemies walking", t);
}

}  // namespace
