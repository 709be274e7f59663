// Cloning through the registry's field list, against making the same tree of fresh components;
// and Event::Invoke walking its list in place, against copying the list before each walk.
// Prints each ratio (measured in the same run) after the table.
#include "platform/core/Event.h"
#include "platform/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

eng::GameObject* EnemyTemplate() {
    static eng::GameObject* t = [] {
        eng::Templates::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "templates");
        return eng::Templates::Get().Find("enemy");
    }();
    return t;
}

// The same objects and components as CloneTree makes, each left at its defaults.
void BuildFresh(eng::GameObject* src, eng::Transform* parent, eng::ObjectTree& out) {
    auto go = std::make_unique<eng::GameObject>(src->name);
    eng::GameObject* raw = go.get();
    out.objects.push_back(std::move(go));
    if (parent) raw->transform()->SetParent(parent, false);
    for (auto& c : src->components()) {
        if (c.get() == src->transform()) continue;
        if (const eng::TypeInfo* info = eng::Registry::Get().Find(*c)) raw->Attach(info->create());
    }
    for (eng::Transform* child : src->transform()->children()) BuildFresh(child->gameObject(), raw->transform(), out);
}

void BM_EnemyTreeFresh(benchmark::State& state) {
    eng::GameObject* t = EnemyTemplate();
    if (!t) return state.SkipWithError("no enemy template");
    for (auto _ : state) {
        eng::ObjectTree tree;
        BuildFresh(t, nullptr, tree);
        benchmark::DoNotOptimize(tree.objects.data());
    }
}

void BM_EnemyTreeClone(benchmark::State& state) {
    eng::GameObject* t = EnemyTemplate();
    if (!t) return state.SkipWithError("no enemy template");
    for (auto _ : state) {
        eng::ObjectTree tree;
        eng::RemapTable map;
        benchmark::DoNotOptimize(eng::CloneTree(t, tree, map));
    }
}

// The walk Event used before: copy the list, then check each listener is still there.
struct CopyingEvent {
    std::vector<std::pair<int, std::function<void(int)>>> listeners;
    void Invoke(int v) const {
        auto copy = listeners;
        for (auto& [id, l] : copy) {
            bool still = false;
            for (auto& p : listeners) still = still || p.first == id;
            if (still) l(v);
        }
    }
};

void BM_InvokeCopying(benchmark::State& state) {
    CopyingEvent e;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i) e.listeners.emplace_back(i, [&sum](int v) { sum += v; });
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(sum);
}

void BM_InvokeInPlace(benchmark::State& state) {
    eng::Event<int> e;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i) e.AddListener([&sum](int v) { sum += v; });
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(sum);
}

// Keeps the time per iteration of each run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.iterations > 0) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

}  // namespace

BENCHMARK(BM_EnemyTreeFresh);
BENCHMARK(BM_EnemyTreeClone);
BENCHMARK(BM_InvokeCopying)->Arg(8);
BENCHMARK(BM_InvokeInPlace)->Arg(8);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* what, const char* a, const char* b) {
        if (reporter.ns.count(a) && reporter.ns.count(b) && reporter.ns[b] > 0)
            std::printf("%s: %.2fx (%s / %s)\n", what, reporter.ns[a] / reporter.ns[b], a, b);
    };
    ratio("clone of the enemy tree against the same tree at defaults", "BM_EnemyTreeClone", "BM_EnemyTreeFresh");
    ratio("Invoke in place against copying the list (8 listeners)", "BM_InvokeInPlace/8", "BM_InvokeCopying/8");
    benchmark::Shutdown();
    return 0;
}
