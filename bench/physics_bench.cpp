// Cost of the physics layer over plain Bullet: the same boxes on the same ground, stepped the
// same way (one 0.02 s Bullet step per fixed step). Each iteration builds a fresh scene (not
// timed) and times kSteps steps. start 0: boxes resting on the ground (awake); 1: dropped
// from up to 4 m, landing during the run; 2: resting and already asleep (settled untimed).
// BM_Ratio* time both in turn and report ratio = our layer / plain Bullet, ours driven either by
// World::Frame (one fixed step per frame; includes the frame loop's calls on every behaviour,
// colliders and bodies being behaviours) or by the physics system's FixedStep alone.
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSteps = 50;
constexpr int kSettleSteps = 200;  // 4 s: past Bullet's 2 s before bodies fall asleep
constexpr float kDt = 0.02f;

// Box i of n: a square grid 1.5 m apart; falling boxes start between 1 and 4 m up.
btVector3 Spot(int i, int n, bool falling) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float x = static_cast<float>(i % side) * 1.5f - side * 0.75f;
    float z = static_cast<float>(i / side) * 1.5f - side * 0.75f;
    float y = falling ? 1.5f + static_cast<float>(i % 7) * 0.4f : 0.5f;
    return {x, y, z};
}

// The plain Bullet world, set up as our layer sets its own up.
struct PlainScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    PlainScene(int n, int start) {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(0, btVector3(0, -0.5f, 0), btVector3(100, 0.5f, 100));
        for (int i = 0; i < n; ++i) Add(1, Spot(i, n, start == 1), btVector3(0.5f, 0.5f, 0.5f));
        if (start == 2)
            for (int s = 0; s < kSettleSteps; ++s) Step();
    }
    void Add(float mass, const btVector3& at, const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.7746f;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.15f;
        info.m_angularDamping = 1.0f - std::pow(1.0f + 0.05f * kDt, -1.0f / kDt);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    ~PlainScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Step() { world.stepSimulation(kDt, 0, kDt); }
};

// The same boxes as scene objects with colliders and bodies.
struct OurScene {
    eng::World world;
    explicit OurScene(int n, int start) {
        eng::GameObject* ground = world.CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<eng::BoxCollider>()->size = {200, 1, 200};
        for (int i = 0; i < n; ++i) {
            btVector3 p = Spot(i, n, start == 1);
            eng::GameObject* box = world.CreateGameObject("Box");
            box->transform()->SetPosition({p.x(), p.y(), p.z()});
            box->AddComponent<eng::BoxCollider>();
            box->AddComponent<eng::Rigidbody>();
        }
        world.GetSystem<eng::PhysicsWorld>().Flush();  // built before the clock starts
        if (start == 2)
            for (int s = 0; s < kSettleSteps; ++s) Frame();
    }
    void Frame() { world.Frame(kDt); }  // exactly one fixed step per frame
    void FixedStep() { world.GetSystem<eng::PhysicsWorld>().FixedStep(kDt); }
};

// Settled scenes stay asleep, so one serves every iteration; the others start afresh each time.
template <class Scene>
void Refresh(std::unique_ptr<Scene>& scene, int n, int start) {
    if (!scene || start != 2) {
        scene.reset();
        scene = std::make_unique<Scene>(n, start);
    }
}

void BM_PlainBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int start = static_cast<int>(state.range(1));
    std::unique_ptr<PlainScene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        Refresh(scene, n, start);
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) scene->Step();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

template <bool kWholeFrame>
void BM_OurLayer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int start = static_cast<int>(state.range(1));
    std::unique_ptr<OurScene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        Refresh(scene, n, start);
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) kWholeFrame ? scene->Frame() : scene->FixedStep();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// Both in turn within each iteration, so drifts in machine speed hit both alike.
template <bool kWholeFrame>
void BM_Ratio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    const int start = static_cast<int>(state.range(1));
    double ours = 0, plain = 0;
    std::unique_ptr<PlainScene> a;
    std::unique_ptr<OurScene> b;
    for (auto _ : state) {
        Refresh(a, n, start);
        Refresh(b, n, start);
        auto t0 = Clock::now();
        for (int s = 0; s < kSteps; ++s) a->Step();
        auto t1 = Clock::now();
        for (int s = 0; s < kSteps; ++s) kWholeFrame ? b->Frame() : b->FixedStep();
        auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["plain_ms_per_step"] = plain * 1e3 / (static_cast<double>(state.iterations()) * kSteps);
    state.counters["ours_ms_per_step"] = ours * 1e3 / (static_cast<double>(state.iterations()) * kSteps);
    state.counters["ratio"] = ours / plain;
}

void Args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"boxes", "start"});
    for (int n : {100, 1000})
        for (int start : {0, 1, 2}) b->Args({n, start});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PlainBullet)->Apply(Args);
BENCHMARK(BM_OurLayer<true>)->Name("BM_OurLayerFrame")->Apply(Args);
BENCHMARK(BM_OurLayer<false>)->Name("BM_OurLayerFixedStep")->Apply(Args);
BENCHMARK(BM_Ratio<true>)->Name("BM_RatioFrame")->Apply(Args)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_Ratio<false>)->Name("BM_RatioFixedStep")->Apply(Args)->UseManualTime()->MinTime(1.0);
BENCHMARK_MAIN();
