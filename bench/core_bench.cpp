// Frame cost of the engine core against the least a frame loop can do: one virtual call per
// behaviour. The baseline's objects are of three types, made through a factory table the
// optimiser cannot see into (the table's address passes through DoNotOptimize), and the types
// have external linkage, so nothing tells the compiler which Update a call lands in: every
// call stays an indirect call (check: objdump -d --no-show-raw-insn core_bench | grep -A30
// 'BaselineLoop' shows `call *0x10(%rax)`-style calls and no inlined body).
// BM_Ratio* time the baseline and a World::Frame over the same count in turn within each
// iteration and report ratio = frame / baseline.
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

// Every Update, the baseline's and the behaviours', adds its own number to this: bodies that
// differ cannot be folded into one function, so each loop has three call targets to predict.
volatile int benchSink = 0;

// Outside the anonymous namespace on purpose: a hierarchy the compiler sees whole could be
// devirtualised by proving the set of overrides.
struct BaselineItem {
    virtual ~BaselineItem() = default;
    virtual void Update() = 0;
};
struct BaselineA : BaselineItem {
    void Update() override { benchSink = benchSink + 1; }
};
struct BaselineB : BaselineItem {
    void Update() override { benchSink = benchSink + 2; }
};
struct BaselineC : BaselineItem {
    void Update() override { benchSink = benchSink + 3; }
};

namespace {

// Three behaviour types, made in the same turn as the baseline's three, so both loops meet the
// same mix of call targets doing the same work.
template <int kNumber>
class Empty : public eng::Behaviour {
public:
    void Update() override { benchSink = benchSink + kNumber; }
};

class Sleeper : public eng::Behaviour {
public:
    eng::Routine Sleep() { co_await eng::Seconds(1e9); }
};

using Maker = std::unique_ptr<BaselineItem> (*)();
std::unique_ptr<BaselineItem> MakeA() { return std::make_unique<BaselineA>(); }
std::unique_ptr<BaselineItem> MakeB() { return std::make_unique<BaselineB>(); }
std::unique_ptr<BaselineItem> MakeC() { return std::make_unique<BaselineC>(); }
const Maker kMakers[] = {MakeA, MakeB, MakeC};

struct Baseline {
    std::vector<std::unique_ptr<BaselineItem>> items;
    explicit Baseline(int n) {
        const Maker* makers = kMakers;
        benchmark::DoNotOptimize(makers);  // which type comes out is unknown to the optimiser
        for (int i = 0; i < n; ++i) items.push_back(makers[i % 3]());
    }
};

// Kept out of line so its code can be found and read in the disassembly.
[[gnu::noinline]] void BaselineLoop(std::vector<std::unique_ptr<BaselineItem>>& items) {
    for (auto& p : items) p->Update();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    Baseline base(static_cast<int>(state.range(0)));
    for (auto _ : state) BaselineLoop(base.items);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A world whose frame walks range(0) empty behaviours of the three types in turn, or one behaviour with range(0)
// routines waiting on a timer that never runs out.
std::unique_ptr<eng::World> MakeWorld(bool routines, int n) {
    auto world = std::make_unique<eng::World>();
    if (routines) {
        auto* owner = world->CreateGameObject("owner")->AddComponent<Sleeper>();
        for (int i = 0; i < n; ++i) owner->StartCoroutine(owner->Sleep());
    } else {
        for (int i = 0; i < n; ++i) {
            eng::GameObject* o = world->CreateGameObject("b");
            if (i % 3 == 0) o->AddComponent<Empty<1>>();
            if (i % 3 == 1) o->AddComponent<Empty<2>>();
            if (i % 3 == 2) o->AddComponent<Empty<3>>();
        }
    }
    world->Frame(1.0 / 60);
    return world;
}

template <bool kRoutines>
void BM_Frame(benchmark::State& state) {
    auto world = MakeWorld(kRoutines, static_cast<int>(state.range(0)));
    for (auto _ : state) world->Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both in turn within each iteration, so drifts in machine speed hit both alike.
template <bool kRoutines>
void BM_Ratio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    Baseline base(n);
    auto world = MakeWorld(kRoutines, n);
    double frame = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        BaselineLoop(base.items);
        auto t1 = Clock::now();
        world->Frame(1.0 / 60);
        auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        frame += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double per = 1e9 / (static_cast<double>(state.iterations()) * n);
    state.counters["baseline_ns_per_item"] = plain * per;
    state.counters["frame_ns_per_item"] = frame * per;
    state.counters["ratio"] = frame / plain;
}

}  // namespace

BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Arg(1000);
BENCHMARK(BM_Frame<false>)->Name("BM_FrameWithEmptyBehaviours")->Arg(10000);
BENCHMARK(BM_Frame<true>)->Name("BM_FrameWithWaitingRoutines")->Arg(1000);
BENCHMARK(BM_Ratio<false>)->Name("BM_RatioEmptyBehaviours")->Arg(10000)->Arg(1000)->UseManualTime();
BENCHMARK(BM_Ratio<true>)->Name("BM_RatioWaitingRoutines")->Arg(1000)->UseManualTime();
BENCHMARK_MAIN();
