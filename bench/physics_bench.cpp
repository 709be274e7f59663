// Cost of the physics layer over plain Bullet: the same boxes on the same ground, stepped the
// same way (one 0.02 s Bullet step per fixed step). Each iteration builds a fresh scene (not
// timed) and times kSteps steps. start 0: boxes resting on the ground (awake); 1: dropped
// from up to 4 m, landing during the run; 2: resting and already asleep (settled untimed).
// BM_Ratio* time both in turn and report ratio = our layer / plain Bullet, ours driven either by
// World::Frame (one fixed step per frame; includes the frame loop's calls on every behaviour,
// colliders and bodies being behaviours) or by the physics system's FixedStep alone.
//
// BM_RatioCrowd is half of a real frame on top: n upright capsules (frozen rotation, like the
// enemies) on the ground, each with a sphere trigger sensor riding on it and a listener on both,
// and before every step a ground ray from each capsule that must not report the capsule itself.
// Plain Bullet does the same work by hand: a closest-hit ray that skips its own body, sensors
// as no-response objects moved onto their body before the step, and after it a walk over the
// manifolds that keeps the touching pairs for enter/stay/exit. start 0: standing (awake);
// 1: dropped from up to 1.2 m. sensors 0: sensors on their own layer that the crowd's layer does
// not meet (only the one hero body); 1: sensors on the crowd's layer (every neighbour counts).
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <unordered_map>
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

// ---- The crowd: capsules with sensors, listeners and ground rays ----

constexpr int kCrowdLayer = 9, kHeroLayer = 8, kSensorLayer = 10;
constexpr float kCapsuleRadius = 0.3f, kCapsuleHeight = 1.8f, kSensorRadius = 1.5f;
constexpr float kRayLength = 1.2f;  // from the capsule's centre: 0.9 m to its feet, then 0.3 m

// Capsule i of n: a square grid 1.2 m apart (sensors overlap their neighbours); body 0 is the hero.
btVector3 CrowdSpot(int i, int n, bool falling) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float x = static_cast<float>(i % side) * 1.2f - side * 0.6f;
    float z = static_cast<float>(i / side) * 1.2f - side * 0.6f;
    float y = 0.9f + (falling ? 0.2f + static_cast<float>(i % 6) * 0.2f : 0.0f);
    return {x, y, z};
}

struct PlainCrowd {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    btSphereShape sensorShape{kSensorRadius};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> sensors;
    struct Pair {
        uint64_t seen = 0;
    };
    std::unordered_map<uint64_t, Pair> pairs;  // touching pairs, by the two objects' indices
    uint64_t step = 0;
    long enters = 0, exits = 0, stays = 0, grounded = 0;

    PlainCrowd(int n, int start, bool sensorsSeeCrowd) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &groundShape);
        gi.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        ground = std::make_unique<btRigidBody>(gi);
        ground->setUserIndex(-1);
        world.addRigidBody(ground.get());
        btVector3 inertia;
        capsule.calculateLocalInertia(70, inertia);
        for (int i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(70, nullptr, &capsule, inertia);
            info.m_startWorldTransform.setOrigin(CrowdSpot(i, n, start == 1));
            info.m_friction = 0.7746f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.15f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setAngularFactor(btVector3(0, 0, 0));
            bodies.back()->setUserIndex(i);
            int layer = i == 0 ? kHeroLayer : kCrowdLayer;
            world.addRigidBody(bodies.back().get(), 1 << layer, ~0);
            auto s = std::make_unique<btCollisionObject>();
            s->setCollisionShape(&sensorShape);
            s->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            s->setWorldTransform(bodies.back()->getWorldTransform());
            s->setUserIndex(n + i);
            int sl = sensorsSeeCrowd ? kCrowdLayer : kSensorLayer;
            int mask = sensorsSeeCrowd ? ~0 : (1 << kHeroLayer);
            world.addCollisionObject(s.get(), 1 << sl, mask);
            s->forceActivationState(ACTIVE_TAG);
            sensors.push_back(std::move(s));
        }
        // The crowd's own masks: everything except sensors they do not meet.
        if (!sensorsSeeCrowd)
            for (int i = 1; i < n; ++i) {
                btBroadphaseProxy* p = bodies[i]->getBroadphaseHandle();
                p->m_collisionFilterMask = ~(1 << kSensorLayer);
            }
    }
    ~PlainCrowd() {
        for (auto& s : sensors) world.removeCollisionObject(s.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }

    struct SkipSelf : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        SkipSelf(const btVector3& a, const btVector3& b, const btCollisionObject* s)
            : ClosestRayResultCallback(a, b), self(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
    };

    void Step() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const btTransform& t = bodies[i]->getWorldTransform();
            btVector3 from = t.getOrigin(), to = from - btVector3(0, kRayLength, 0);
            SkipSelf cb(from, to, bodies[i].get());
            world.rayTest(from, to, cb);
            grounded += cb.hasHit();
            sensors[i]->setWorldTransform(t);
            world.updateSingleAabb(sensors[i].get());
        }
        world.stepSimulation(kDt, 0, kDt);
        ++step;
        const int m = dispatcher.getNumManifolds();
        for (int k = 0; k < m; ++k) {
            btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(k);
            const bool trigger = (man->getBody0()->getCollisionFlags() | man->getBody1()->getCollisionFlags()) &
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE;
            bool touching = false;
            for (int j = 0; j < man->getNumContacts() && !touching; ++j)
                touching = !trigger || man->getContactPoint(j).getDistance() <= 0;
            if (trigger) man->clearManifold();
            if (!touching) continue;
            uint32_t a = static_cast<uint32_t>(man->getBody0()->getUserIndex() + 1);
            uint32_t b = static_cast<uint32_t>(man->getBody1()->getUserIndex() + 1);
            uint64_t key = a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
            auto [it, fresh] = pairs.try_emplace(key);
            enters += fresh;
            ++stays;
            it->second.seen = step;
        }
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.seen == step) {
                ++it;
                continue;
            }
            ++exits;
            it = pairs.erase(it);
        }
    }
};

// Hears every trigger and contact notification on its object.
class Counter : public eng::Behaviour, public eng::PhysicsListener {
public:
    long heard = 0;
    void OnTriggerEnter(eng::Collider&) override { ++heard; }
    void OnTriggerStay(eng::Collider&) override { ++heard; }
    void OnTriggerExit(eng::Collider&) override { ++heard; }
    void OnCollisionEnter(const eng::Collision&) override { ++heard; }
    void OnCollisionStay(const eng::Collision&) override { ++heard; }
    void OnCollisionExit(const eng::Collision&) override { ++heard; }
};

struct OurCrowd {
    eng::World world;
    std::vector<eng::Rigidbody*> bodies;
    long grounded = 0;

    OurCrowd(int n, int start, bool sensorsSeeCrowd) {
        if (!sensorsSeeCrowd) eng::Physics::IgnoreLayerCollision(kSensorLayer, kCrowdLayer);
        eng::GameObject* g = world.CreateGameObject("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<eng::BoxCollider>()->size = {200, 1, 200};
        for (int i = 0; i < n; ++i) {
            btVector3 p = CrowdSpot(i, n, start == 1);
            eng::GameObject* go = world.CreateGameObject(i == 0 ? "Hero" : "Enemy");
            go->layer = i == 0 ? kHeroLayer : kCrowdLayer;
            go->transform()->SetPosition({p.x(), p.y(), p.z()});
            auto* cap = go->AddComponent<eng::CapsuleCollider>();
            cap->radius = kCapsuleRadius;
            cap->height = kCapsuleHeight;
            auto* rb = go->AddComponent<eng::Rigidbody>();
            rb->mass = 70;
            rb->constraints = eng::kFreezeRotation;
            go->AddComponent<Counter>();
            eng::GameObject* sensor = world.CreateGameObject("Sensor", go->transform());
            sensor->layer = sensorsSeeCrowd ? kCrowdLayer : kSensorLayer;
            auto* sphere = sensor->AddComponent<eng::SphereCollider>();
            sphere->radius = kSensorRadius;
            sphere->isTrigger = true;
            sensor->AddComponent<Counter>();
            bodies.push_back(rb);
        }
        world.GetSystem<eng::PhysicsWorld>().Flush();
    }
    ~OurCrowd() { eng::Physics::IgnoreLayerCollision(kSensorLayer, kCrowdLayer, false); }

    void Step() {
        for (eng::Rigidbody* rb : bodies)
            grounded += eng::Physics::Raycast(rb->transform()->position(), {0, -1, 0}, kRayLength,
                                              eng::Physics::kAllLayers, rb);
        world.GetSystem<eng::PhysicsWorld>().FixedStep(kDt);
    }
};

void BM_RatioCrowd(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    const int start = static_cast<int>(state.range(1));
    const bool see = state.range(2) != 0;
    double ours = 0, plain = 0;
    long plainGrounded = 0, ourGrounded = 0;
    for (auto _ : state) {
        auto a = std::make_unique<PlainCrowd>(n, start, see);
        auto b = std::make_unique<OurCrowd>(n, start, see);
        auto t0 = Clock::now();
        for (int s = 0; s < kSteps; ++s) a->Step();
        auto t1 = Clock::now();
        for (int s = 0; s < kSteps; ++s) b->Step();
        auto t2 = Clock::now();
        plain += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
        plainGrounded += a->grounded;
        ourGrounded += b->grounded;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["plain_ms_per_step"] = plain * 1e3 / steps;
    state.counters["ours_ms_per_step"] = ours * 1e3 / steps;
    state.counters["ratio"] = ours / plain;
    // Both see the same ground under the same bodies; a mismatch means the work differs.
    state.counters["grounded_ours_per_plain"] =
        plainGrounded ? static_cast<double>(ourGrounded) / static_cast<double>(plainGrounded) : 0;
}

void CrowdArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bodies", "start", "sensors"});
    for (int n : {100, 1000})
        for (int start : {0, 1})
            for (int see : {0, 1}) b->Args({n, start, see});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PlainBullet)->Apply(Args);
BENCHMARK(BM_OurLayer<true>)->Name("BM_OurLayerFrame")->Apply(Args);
BENCHMARK(BM_OurLayer<false>)->Name("BM_OurLayerFixedStep")->Apply(Args);
BENCHMARK(BM_Ratio<true>)->Name("BM_RatioFrame")->Apply(Args)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_Ratio<false>)->Name("BM_RatioFixedStep")->Apply(Args)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_RatioCrowd)->Apply(CrowdArgs)->UseManualTime()->MinTime(1.0);
BENCHMARK_MAIN();
