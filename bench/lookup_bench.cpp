// Cost of GetComponent<T> through the per-type tables against the same walk with a
// dynamic_cast per component (how lookups were made before), on one object with the mix of
// components a shipped enemy carries: the last one, a base class, an interface and a miss.
// Prints each lookup's time as a ratio of the dynamic_cast walk measured in the same run.
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct Hittable {
    virtual ~Hittable() = default;
    virtual int Hit() = 0;
};
struct Missing {
    virtual ~Missing() = default;
};
class Body : public eng::Component {};
class Capsule : public eng::Component {};
class Sensor : public eng::Component {};
class Motor : public eng::Behaviour {};
class AiMotor : public Motor {};
class Animator : public eng::Behaviour {};
class Health : public eng::Behaviour, public Hittable {
public:
    int Hit() override { return 1; }
};
class Controller : public AiMotor {};

struct Fixture {
    eng::World world;
    eng::GameObject* go;
    Fixture() {
        go = world.CreateGameObject("enemy");
        go->AddComponent<Body>();
        go->AddComponent<Capsule>();
        go->AddComponent<Sensor>();
        go->AddComponent<Animator>();
        go->AddComponent<Health>();
        go->AddComponent<Controller>();
    }
};

// The walk lookups made before the type tables.
template <class T>
T* ByDynamicCast(const eng::GameObject* go) {
    for (auto& c : go->components())
        if (!c->DestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void BM_DynamicCastWalk(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        eng::GameObject* go = f.go;
        benchmark::DoNotOptimize(go);
        benchmark::DoNotOptimize(ByDynamicCast<T>(go));
    }
}
template <class T>
void BM_GetComponent(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        eng::GameObject* go = f.go;
        benchmark::DoNotOptimize(go);
        benchmark::DoNotOptimize(go->GetComponent<T>());
    }
}

BENCHMARK(BM_DynamicCastWalk<Controller>)->Name("last/dynamic_cast");
BENCHMARK(BM_GetComponent<Controller>)->Name("last/GetComponent");
BENCHMARK(BM_DynamicCastWalk<Motor>)->Name("base/dynamic_cast");
BENCHMARK(BM_GetComponent<Motor>)->Name("base/GetComponent");
BENCHMARK(BM_DynamicCastWalk<Hittable>)->Name("interface/dynamic_cast");
BENCHMARK(BM_GetComponent<Hittable>)->Name("interface/GetComponent");
BENCHMARK(BM_DynamicCastWalk<Missing>)->Name("miss/dynamic_cast");
BENCHMARK(BM_GetComponent<Missing>)->Name("miss/GetComponent");

// Keeps each run's CPU time per iteration, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nGetComponent time as a ratio of the dynamic_cast walk (lower is faster):\n");
    for (const char* kind : {"last", "base", "interface", "miss"}) {
        const std::string base = std::string(kind) + "/dynamic_cast", ours = std::string(kind) + "/GetComponent";
        if (reporter.cpu.count(base) && reporter.cpu.count(ours) && reporter.cpu[base] > 0)
            std::printf("  %-10s %.3f\n", kind, reporter.cpu[ours] / reporter.cpu[base]);
    }
    benchmark::Shutdown();
    return 0;
}
