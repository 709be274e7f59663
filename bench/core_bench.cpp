// Frame cost of the engine core against a plain loop of virtual calls over the same count.
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Empty : public eng::Behaviour {
public:
    void Update() override {}
};

class Sleeper : public eng::Behaviour {
public:
    eng::Routine Sleep() { co_await eng::Seconds(1e9); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainEmpty : PlainBase {
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<PlainEmpty>());
    for (auto _ : state)
        for (auto& p : items) p->Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameWithEmptyBehaviours(benchmark::State& state) {
    eng::World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("b")->AddComponent<Empty>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    eng::World world;
    auto* owner = world.CreateGameObject("owner")->AddComponent<Sleeper>();
    for (int i = 0; i < state.range(0); ++i) owner->StartCoroutine(owner->Sleep());
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_PlainVirtualLoop)->Arg(10000)->Arg(1000);
BENCHMARK(BM_FrameWithEmptyBehaviours)->Arg(10000);
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);
BENCHMARK_MAIN();
