// Enemies walking on one navmesh: the cost of the enemy locomotion (ground probe, the agent's
// wish turned into motion and facing, animator parameters) and of the crowd that steers them,
// per enemy per frame, as the crowd grows.
//
// A 120 m square ground with a row of walls; N enemies built as the enemy template's moving
// parts (capsule, body with frozen rotation, animator with the enemy controller, agent, the
// enemy component) stand on a grid 2.8 m apart and walk back and forth between their spot and
// one 8 m along x, half of them walking, half running. A frame is one World::Frame of 1/60 s.
// BM_LocomotionScaling builds crowds of 0, 10, 100 and 1,000 one after another in the same run
// and gives the cost of one enemy at each size, (frame(N) - frame(0)) / N, and the ratio of
// that cost at 1,000 to that at 100 (flat growth is 1). A batch fails when the enemies did not
// walk (average speed over ground below 0.5 m/s) or one left the ground.
#include "BenchWorld.h"
#include "game/ai/v_AIController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60;  // enemies land, agents switch on and get their paths
constexpr int kBatch = 120;        // timed frames per iteration (2 s of game time)
constexpr float kGridStep = 2.8f;
constexpr float kLeg = 8.0f;  // metres between an enemy's two turning points

using bench::ThreadSeconds;

// The enemy with its goal handed over as its routines would.
class Walker : public Kestrova::v_AIController {
public:
    eng::Vec3 a{0}, b{0};
    bool toB = true;
    void Go() {
        const eng::Vec3 p = toB ? b : a;
        destination = startPosition = p;
        if (eng::NavMeshAgent* ag = agent_.Get()) ag->SetDestination(p);
    }
    // Turns round once arrived.
    void Patrol() {
        const eng::Vec3 p = toB ? b : a;
        if (std::hypot(p.x - transform()->position().x, p.z - transform()->position().z) < 1.0f) {
            toB = !toB;
            Go();
        } else if (eng::NavMeshAgent* ag = agent_.Get(); ag && !ag->hasPath() && !ag->pathPending()) {
            Go();
        }
    }
};

class Crowd : bench::BenchWorld {
public:
    explicit Crowd(int n) : BenchWorld(TempFolder()) {
        eng::Random::Seed(5);
        eng::Time::SetTimeScale(1);
        eng::AnimatorControllers::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators");
        world_ = std::make_unique<eng::World>();
        Level();
        for (int i = 0; i < n; ++i) Spawn(i, n);
        Frames(kWarmUpFrames);
        for (auto& w : walkers_)
            if (w) w->Go();
        Frames(kWarmUpFrames);
    }
    ~Crowd() { eng::AnimatorControllers::Get().SetDirectory({}); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& w : walkers_)
                if (w) w->Patrol();
            world_->Frame(kFrame);
            for (size_t k = 0; k < walkers_.size(); ++k) {
                Walker* w = walkers_[k].Get();
                if (!w) continue;
                const eng::Vec3 p = w->transform()->position();
                path_ += std::hypot(p.x - last_[k].x, p.z - last_[k].z);
                highest_ = std::max(highest_, p.y);
                last_[k] = p;
            }
        }
    }
    double Path() const { return path_; }
    float Highest() const { return highest_; }
    size_t size() const { return walkers_.size(); }

private:
    static std::filesystem::path TempFolder() {
        static int counter = 0;
        return std::filesystem::temp_directory_path() /
               ("stormcape-loco-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }

    void Level() {
        eng::GameObject* g = world_->CreateGameObject("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<eng::BoxCollider>()->size = {120, 1, 120};
        // Walls half way between rows (every third gap), leaving gaps for the paths to bend round.
        for (int i = 0; i < 8; ++i) {
            eng::GameObject* w = world_->CreateGameObject("Wall");
            const float z = -44 + kGridStep * static_cast<float>(3 * i + 1) + 0.5f * kGridStep;
            w->transform()->SetPosition({(i % 2 ? 14.0f : -14.0f), 1, z});
            w->AddComponent<eng::BoxCollider>()->size = {24, 2, 0.4f};
        }
    }

    void Spawn(int i, int n) {
        const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
        const float x = -44 + kGridStep * static_cast<float>(i % side);
        const float z = -44 + kGridStep * static_cast<float>(i / side);
        eng::GameObject* go = world_->CreateGameObject("Enemy");
        go->tag = "Enemy";
        go->transform()->SetPosition({x, 0, z});
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        auto* body = go->AddComponent<eng::Rigidbody>();
        body->constraints = eng::kFreezeRotation;
        body->mass = 70;
        go->AddComponent<eng::Animator>()->SetController("enemy");
        auto* agent = go->AddComponent<eng::NavMeshAgent>();
        agent->radius = 0.35f;
        agent->height = 1.8f;
        agent->acceleration = 8;
        agent->angularSpeed = 360;
        agent->stoppingDistance = 0.5f;
        agent->speed = i % 2 ? 1.0f : 0.5f;
        auto* w = go->AddComponent<Walker>();
        w->chanceToRoll = 0;
        w->a = {x, 0, z};
        w->b = {x + kLeg, 0, z};
        walkers_.emplace_back(w);
        last_.push_back({x, 0, z});
    }

    std::vector<eng::Ref<Walker>> walkers_;
    std::vector<eng::Vec3> last_;
    double path_ = 0;
    float highest_ = 0;
};

struct Tally {
    double seconds = 0;
    long frames = 0;
    double UsPerFrame() const { return seconds * 1e6 / static_cast<double>(frames); }
};

bool TimedBatch(Crowd& crowd, benchmark::State& state, Tally& tally) {
    const double path0 = crowd.Path();
    const double t0 = ThreadSeconds();
    crowd.Frames(kBatch);
    tally.seconds += ThreadSeconds() - t0;
    tally.frames += kBatch;
    if (crowd.size() > 0) {
        const double speed = (crowd.Path() - path0) / (static_cast<double>(crowd.size()) * kBatch * kFrame);
        if (speed < 0.5) {
            state.SkipWithError("the enemies did not walk (average below 0.5 m/s)");
            return false;
        }
        state.counters["m_per_s_" + std::to_string(crowd.size())] = speed;
    }
    if (crowd.Highest() > 0.2f) {
        state.SkipWithError("an enemy left the ground");
        return false;
    }
    return true;
}

void BM_LocomotionScaling(benchmark::State& state) {
    const int sizes[] = {0, 10, 100, 1000};
    constexpr int kSizes = 4;
    Tally tallies[kSizes];
    for (auto _ : state) {
        double spent = 0;
        for (int i = 0; i < kSizes; ++i) {
            Crowd crowd(sizes[i]);
            const double before = tallies[i].seconds;
            if (!TimedBatch(crowd, state, tallies[i])) return;
            spent += tallies[i].seconds - before;
        }
        state.SetIterationTime(spent);
    }
    double us[kSizes];
    for (int i = 0; i < kSizes; ++i) us[i] = tallies[i].UsPerFrame();
    auto perEnemy = [&](int i) { return (us[i] - us[0]) / sizes[i]; };
    state.counters["us_per_frame_empty"] = us[0];
    for (int i = 1; i < kSizes; ++i) {
        state.counters["us_per_frame_" + std::to_string(sizes[i])] = us[i];
        state.counters["us_per_enemy_" + std::to_string(sizes[i])] = perEnemy(i);
    }
    state.counters["ratio"] = perEnemy(3) / perEnemy(2);  // per-enemy cost at 1,000 over that at 100
}

}  // namespace

BENCHMARK(BM_LocomotionScaling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK_MAIN();
