#include "PhysicsFixture.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>

namespace physics_test {
namespace {

// Moves its kinematic body a fixed distance along +x every physics step.
class Walker : public Behaviour {
public:
    Vec3 stepMove{0.1f, 0, 0};
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + stepMove);
    }
};

// Records each physics step's notifications with the step number.
struct StepLog {
    std::vector<std::pair<uint64_t, std::string>> lines;
};

class TriggerTest : public PhysicsTest {
protected:
    GameObject* Walkerbox(const std::string& name, Vec3 pos, Vec3 move) {
        GameObject* g = Box(name, pos, 1, Vec3(0.5f));
        g->GetComponent<Rigidbody>()->isKinematic = true;
        g->AddComponent<Walker>()->stepMove = move;
        return g;
    }
};

TEST_F(TriggerTest, BodyWalkingThroughHearsEnterOnceStayEveryOverlappingStepAndExitOnce) {
    // The zone spans x in [-1, 1]; the half-metre walker overlaps it while |x| < 1.25.
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
    auto* zoneEars = zone->AddComponent<Recorder>();
    GameObject* walker = Walkerbox("Hero", Vec3(-3.05f, 0, 0), Vec3(0.1f, 0, 0));
    auto* heroEars = walker->AddComponent<Recorder>();
    std::vector<std::string> perStep;  // what the zone heard, step by step
    int expectedOverlaps = 0, enterStep = -1, exitStep = -1;
    for (int i = 0; i < 60; ++i) {
        size_t before = zoneEars->heard.size();
        Steps(1);
        float x = walker->transform()->position().x;
        bool inside = std::abs(x) < 1.25f;
        expectedOverlaps += inside ? 1 : 0;
        std::string s;
        for (size_t k = before; k < zoneEars->heard.size(); ++k) s += zoneEars->heard[k] + " ";
        perStep.push_back(s);
        if (s.find("TriggerEnter") != std::string::npos) enterStep = i;
        if (s.find("TriggerExit") != std::string::npos) exitStep = i;
        // Every step while overlapping: exactly one Stay (after the Enter on the first).
        EXPECT_EQ(s.find("TriggerStay:Hero") != std::string::npos, inside) << "step " << i << " x " << x << ": " << s;
    }
    ASSERT_GT(expectedOverlaps, 20);
    EXPECT_EQ(zoneEars->triggerEnter, 1);
    EXPECT_EQ(zoneEars->triggerExit, 1);
    EXPECT_EQ(zoneEars->triggerStay, expectedOverlaps);
    EXPECT_EQ(perStep[static_cast<size_t>(enterStep)], "TriggerEnter:Hero TriggerStay:Hero ");
    EXPECT_EQ(perStep[static_cast<size_t>(exitStep)], "TriggerExit:Hero ");
    EXPECT_EQ(exitStep - enterStep, expectedOverlaps);
    // The body's side hears the same story about the zone.
    EXPECT_EQ(heroEars->triggerEnter, 1);
    EXPECT_EQ(heroEars->triggerStay, expectedOverlaps);
    EXPECT_EQ(heroEars->triggerExit, 1);
    EXPECT_EQ(heroEars->heard.front(), "TriggerEnter:Zone");
}

// Each side hears only the notifications it takes, whatever the other side takes; a pair that
// neither side takes a Stay for still enters and exits in the steps it should.
TEST_F(TriggerTest, EachSideHearsOnlyTheNotificationsItTakes) {
    using L = PhysicsListener;
    struct Case {
        const char* name;
        uint8_t zone, hero;
    };
    const Case cases[] = {
        {"the zone takes no stays", L::kTriggerEnter | L::kTriggerExit, L::kAllEvents},
        {"neither side takes stays", L::kTriggerEnter | L::kTriggerExit, L::kTriggerExit | L::kCollisionStay},
        {"stays on one side only", L::kTriggerStay, L::kTriggerEnter},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* zone = Trigger("Zone", Vec3(0, 0, z), Vec3(2));
        auto* zoneEars = zone->AddComponent<Picky>();
        zoneEars->takes = c.zone;
        GameObject* walker = Walkerbox("Hero", Vec3(-3.05f, 0, z), Vec3(0.1f, 0, 0));
        auto* heroEars = walker->AddComponent<Picky>();
        heroEars->takes = c.hero;
        int overlaps = 0, firstIn = -1, firstOutAfter = -1, zoneIn = -1, zoneOut = -1, heroIn = -1, heroOut = -1;
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            const bool inside = std::abs(walker->transform()->position().x) < 1.25f;
            overlaps += inside;
            if (inside && firstIn < 0) firstIn = i;
            if (!inside && firstIn >= 0 && firstOutAfter < 0) firstOutAfter = i;
            auto note = [i](int count, int& at) {
                if (count > 0 && at < 0) at = i;
            };
            note(zoneEars->triggerEnter, zoneIn);
            note(zoneEars->triggerExit, zoneOut);
            note(heroEars->triggerEnter, heroIn);
            note(heroEars->triggerExit, heroOut);
        }
        ASSERT_GT(overlaps, 20);
        ASSERT_GT(firstOutAfter, firstIn);
        auto check = [&](Picky* ears, uint8_t takes, int in, int out) {
            EXPECT_EQ(ears->triggerEnter, takes & L::kTriggerEnter ? 1 : 0);
            EXPECT_EQ(ears->triggerStay, takes & L::kTriggerStay ? overlaps : 0);
            EXPECT_EQ(ears->triggerExit, takes & L::kTriggerExit ? 1 : 0);
            if (takes & L::kTriggerEnter) {
                EXPECT_EQ(in, firstIn);
            }
            if (takes & L::kTriggerExit) {
                EXPECT_EQ(out, firstOutAfter);
            }
            EXPECT_EQ(ears->collisionEnter + ears->collisionStay + ears->collisionExit, 0);
        };
        check(zoneEars, c.zone, zoneIn, zoneOut);
        check(heroEars, c.hero, heroIn, heroOut);
        z += 10;
    }
}

// Who listens on an object is worked out once and kept until a listener is made or dies: one
// that joins a side mid-overlap hears the very next step, and one removed hears no more.
TEST_F(TriggerTest, AListenerJoiningOrLeavingASideMidOverlapIsHeardFromTheNextStep) {
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
    auto* zoneEars = zone->AddComponent<Recorder>();
    GameObject* hero = Walkerbox("Hero", Vec3(0), Vec3(0));
    Steps(5);  // overlapping, with nobody on the hero's side
    ASSERT_EQ(zoneEars->triggerStay, 5);
    auto* late = hero->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(late->heard, (std::vector<std::string>{"TriggerStay:Zone"}));
    Steps(2);
    EXPECT_EQ(late->triggerStay, 3);
    // A second listener on the hero, then the first one gone: only the second goes on hearing.
    auto* second = hero->AddComponent<Recorder>();
    Destroy(late);
    Steps(2);
    EXPECT_EQ(second->triggerStay, 2);
    EXPECT_EQ(zoneEars->triggerStay, 10);
    EXPECT_EQ(zoneEars->triggerExit, 0);
}

// A listener that reacts to the colliders of some objects only (by name).
class Choosy : public Recorder {
public:
    std::vector<std::string> reactsTo;
    bool ReactsToTrigger(const Collider& other) const override {
        return std::find(reactsTo.begin(), reactsTo.end(), other.gameObject()->name) != reactsTo.end();
    }
};

// A sensor sphere over a crate and the hero: a pair that neither side could react to is not
// heard at all (not even by a side that takes every notice), and once one side says it reacts
// the pair enters on the next step and exits on the exact step it ends, whichever side spoke.
TEST_F(TriggerTest, APairNeitherSideReactsToIsSilentUntilOneSideDoes) {
    for (bool zoneSpeaks : {true, false}) {
        SCOPED_TRACE(zoneSpeaks ? "the sensor starts reacting to the crate"
                                : "the crate starts reacting to the sensor");
        const float z = zoneSpeaks ? 0.f : 10.f;
        GameObject* zone = world->CreateGameObject("Sensor");
        zone->transform()->SetPosition(Vec3(0, 0, z));
        auto* sphere = zone->AddComponent<SphereCollider>();
        sphere->radius = 1;
        sphere->isTrigger = true;
        auto* zoneEars = zone->AddComponent<Choosy>();
        zoneEars->reactsTo = {"Hero"};
        Walkerbox("Hero", Vec3(-0.3f, 0, z), Vec3(0));
        GameObject* crate = Walkerbox("Crate", Vec3(0.53f, 0, z), Vec3(0));
        auto* crateEars = crate->AddComponent<Choosy>();  // takes everything, reacts to nothing yet
        Steps(4);
        EXPECT_EQ(zoneEars->heard.front(), "TriggerEnter:Hero");
        EXPECT_EQ(zoneEars->triggerStay, 4);  // the hero's only
        EXPECT_EQ(zoneEars->triggerEnter, 1);
        EXPECT_TRUE(crateEars->heard.empty());
        (zoneSpeaks ? zoneEars->reactsTo : crateEars->reactsTo).push_back(zoneSpeaks ? "Crate" : "Sensor");
        PhysicsListener::ReactionsChanged();
        zoneEars->heard.clear();
        Steps(1);
        EXPECT_EQ(zoneEars->heard,
                  (std::vector<std::string>{"TriggerEnter:Crate", "TriggerStay:Hero", "TriggerStay:Crate"}));
        EXPECT_EQ(crateEars->heard, (std::vector<std::string>{"TriggerEnter:Sensor", "TriggerStay:Sensor"}));
        // The crate walks out: closest point at x - 0.25, so it overlaps while x <= 1.25.
        crate->GetComponent<Walker>()->stepMove = Vec3(0.1f, 0, 0);
        int lastInside = -1, exitStep = -1;
        for (int i = 0; i < 12; ++i) {
            const int exits = crateEars->triggerExit;
            Steps(1);
            if (crate->transform()->position().x < 1.25f) lastInside = i;
            if (crateEars->triggerExit > exits) exitStep = i;
        }
        EXPECT_EQ(exitStep, lastInside + 1);
        EXPECT_EQ(crateEars->triggerExit, 1);
        EXPECT_EQ(zoneEars->triggerExit, 1);
        EXPECT_EQ(zoneEars->heard.back(), "TriggerStay:Hero");
    }
}

TEST_F(TriggerTest, SecondBodyLeavingWhileTheFirstStaysIsReportedAfterTheStays) {
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
    auto* ears = zone->AddComponent<Recorder>();
    Walkerbox("Hero", Vec3(0, 0, 0), Vec3(0));                   // stands still inside
    Walkerbox("Enemy", Vec3(0.05f, 0, 0.3f), Vec3(0.1f, 0, 0));  // walks out along +x
    std::vector<std::string> exitStep;
    int heroStays = 0;
    for (int i = 0; i < 30; ++i) {
        size_t before = ears->heard.size();
        Steps(1);
        std::vector<std::string> step(ears->heard.begin() + static_cast<long>(before), ears->heard.end());
        heroStays += static_cast<int>(std::count(step.begin(), step.end(), "TriggerStay:Hero"));
        if (std::count(step.begin(), step.end(), "TriggerExit:Enemy")) exitStep = step;
    }
    EXPECT_EQ(heroStays, 30) << "the hero stays every step, the enemy's leaving changes nothing for it";
    // The step of the enemy's exit: the hero's stay comes first, the exit last.
    ASSERT_EQ(exitStep.size(), 2u);
    EXPECT_EQ(exitStep[0], "TriggerStay:Hero");
    EXPECT_EQ(exitStep[1], "TriggerExit:Enemy");
    EXPECT_EQ(std::count(ears->heard.begin(), ears->heard.end(), "TriggerExit:Hero"), 0);
    EXPECT_EQ(ears->triggerEnter, 2);
}

TEST_F(TriggerTest, DynamicAndSleepingBodiesAreHeardStaticCollidersAndTriggersAreNot) {
    Ground();
    GameObject* pad = Trigger("Pad", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
    auto* ears = pad->AddComponent<Recorder>();
    StaticBox("Rock", Vec3(0.5f, 0.5f, 0.5f), Vec3(0.3f));  // static, inside the pad
    Trigger("OtherZone", Vec3(0, 0.5f, 0), Vec3(1));        // trigger, inside the pad
    GameObject* crate = Box("Crate", Vec3(0, 2, 0), 1, Vec3(0.5f));
    auto* rb = crate->GetComponent<Rigidbody>();
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(rb->IsSleeping());
    int stays = ears->triggerStay;
    Steps(10);
    EXPECT_EQ(ears->triggerStay, stays + 10) << "a sleeping body inside still stays";
    EXPECT_EQ(ears->triggerEnter, 1);
    for (const std::string& h : ears->heard) EXPECT_EQ(h.substr(h.find(':') + 1), "Crate");
}

TEST_F(TriggerTest, TriggerOnAChildOfABodyIsHeardOnTheChildAndTheBodyObject) {
    // A hero with a body, and a fist hit box on a child object.
    GameObject* hero = Box("Hero", Vec3(0, 0, 0), 70, Vec3(0.5f));
    auto* rb = hero->GetComponent<Rigidbody>();
    rb->useGravity = false;
    auto* heroEars = hero->AddComponent<Recorder>();
    GameObject* fist = world->CreateGameObject("Fist", hero->transform());
    fist->transform()->SetLocalPosition(Vec3(0.6f, 0, 0));
    auto* hitBox = fist->AddComponent<SphereCollider>();
    hitBox->radius = 0.2f;
    hitBox->isTrigger = true;
    auto* fistEars = fist->AddComponent<Recorder>();
    GameObject* enemy = Box("Enemy", Vec3(3, 0, 0), 70, Vec3(0.5f));
    enemy->GetComponent<Rigidbody>()->isKinematic = true;
    auto* enemyEars = enemy->AddComponent<Recorder>();
    EXPECT_EQ(hitBox->attachedRigidbody(), rb);
    Steps(3);
    EXPECT_EQ(fistEars->triggerEnter, 0) << "the hit box does not hear its own body";
    // The body carries the hit box to the enemy.
    rb->SetVelocity(Vec3(5, 0, 0));
    for (int i = 0; i < 30 && fistEars->triggerEnter == 0; ++i) Steps(1);
    ASSERT_EQ(fistEars->triggerEnter, 1);
    EXPECT_EQ(fistEars->heard[0], "TriggerEnter:Enemy");
    EXPECT_EQ(heroEars->triggerEnter, 1) << "the body's object hears its child's trigger";
    EXPECT_EQ(enemyEars->triggerEnter, 1);
    EXPECT_EQ(enemyEars->heard[0], "TriggerEnter:Fist");
    // The hit box is where the body put it when it touched.
    EXPECT_NEAR(fist->transform()->position().x - hero->transform()->position().x, 0.6f, 1e-4f);
}

// Each way a collider can leave the world ends its overlap at once, with one Exit on the other
// side; the leaving side hears it too only when its behaviours stay active.
TEST_F(TriggerTest, ColliderLeavingTheWorldEndsItsOverlapsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> leave;
        bool objectSurvives;
        bool leaverHears;
    };
    const Case cases[] = {
        {"object destroyed", [](GameObject* g) { Destroy(g); }, false, false},
        {"collider destroyed", [](GameObject* g) { Destroy(g->GetComponent<Collider>()); }, true, true},
        {"collider disabled", [](GameObject* g) { g->GetComponent<Collider>()->SetEnabled(false); }, true, true},
        {"object deactivated", [](GameObject* g) { g->SetActive(false); }, true, false},
        {"body destroyed", [](GameObject* g) { Destroy(g->GetComponent<Rigidbody>()); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
        auto* zoneEars = zone->AddComponent<Recorder>();
        GameObject* hero = Box("Hero", Vec3(0), 1, Vec3(0.5f));
        hero->GetComponent<Rigidbody>()->isKinematic = true;
        auto* heroEars = hero->AddComponent<Recorder>();
        Ref<GameObject> heroRef(hero);
        Steps(3);
        ASSERT_EQ(zoneEars->triggerEnter, 1);
        ASSERT_EQ(zoneEars->triggerStay, 3);
        c.leave(hero);
        Steps(1);  // destruction happens at the end of this frame
        EXPECT_EQ(zoneEars->triggerExit, 1);
        EXPECT_EQ(zoneEars->heard.back(), "TriggerExit:Hero");
        EXPECT_EQ(static_cast<bool>(heroRef), c.objectSurvives);
        if (heroRef) {
            EXPECT_EQ(heroEars->triggerExit, c.leaverHears ? 1 : 0);
        }
        int staysAfter = zoneEars->triggerStay;
        Steps(3);
        EXPECT_EQ(zoneEars->triggerStay, staysAfter) << "no stays once gone";
        EXPECT_EQ(zoneEars->triggerExit, 1);
        Destroy(zone);
        Destroy(heroRef.Get());
        Steps(1);
    }
}

// Ends another overlap from inside an Exit handler.
class ChainBreaker : public Behaviour, public PhysicsListener {
public:
    Ref<Collider> victim;
    int exits = 0;
    void OnTriggerExit(Collider&) override {
        ++exits;
        if (victim) victim->SetEnabled(false);
    }
};

TEST_F(TriggerTest, ReactivatedBodyEntersAgainAndHandlersMayEndOtherOverlaps) {
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
    auto* ears = zone->AddComponent<Recorder>();
    GameObject* inner = Trigger("Inner", Vec3(0), Vec3(1));
    auto* innerEars = inner->AddComponent<Recorder>();
    GameObject* hero = Box("Hero", Vec3(0), 1, Vec3(0.5f));
    hero->GetComponent<Rigidbody>()->isKinematic = true;
    auto* breaker = hero->AddComponent<ChainBreaker>();
    breaker->victim = inner->GetComponent<Collider>();
    Steps(2);
    ASSERT_EQ(innerEars->triggerEnter, 1);
    // Disabling the outer zone: the hero's handler then switches the inner zone off in turn.
    zone->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(ears->triggerExit, 1) << "reported from the call itself";
    EXPECT_EQ(innerEars->triggerExit, 1);
    EXPECT_EQ(breaker->exits, 2);
    Steps(2);
    EXPECT_EQ(innerEars->triggerStay, 2);
    EXPECT_EQ(ears->triggerStay, 2);
    // Back on: both enter again on the next step.
    zone->GetComponent<Collider>()->SetEnabled(true);
    hero->SetActive(false);
    hero->SetActive(true);
    Steps(1);
    EXPECT_EQ(ears->triggerEnter, 2);
    EXPECT_EQ(ears->heard.back(), "TriggerStay:Hero");
}

TEST_F(TriggerTest, ResizingATriggerKeepsItsOverlapsGoing) {
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
    auto* ears = zone->AddComponent<Recorder>();
    GameObject* hero = Box("Hero", Vec3(0.8f, 0, 0), 1, Vec3(0.5f));
    hero->GetComponent<Rigidbody>()->isKinematic = true;
    Steps(2);
    zone->GetComponent<BoxCollider>()->size = Vec3(3);
    Steps(2);
    EXPECT_EQ(ears->triggerEnter, 1);
    EXPECT_EQ(ears->triggerExit, 0);
    EXPECT_EQ(ears->triggerStay, 4);
    zone->GetComponent<BoxCollider>()->size = Vec3(0.5f);  // now the hero is outside
    Steps(1);
    EXPECT_EQ(ears->triggerExit, 1);
}

// Every pair of trigger shape and body shape: a body walking along x through the volume's centre
// is heard exactly on the steps where the volumes overlap (the reach along x is the sum of the
// two half-widths), compound bodies once per part that overlaps.
TEST_F(TriggerTest, EveryShapePairIsHeardExactlyWhileItOverlaps) {
    enum Shape { kBox, kSphere, kCapsule, kTwoSpheres };
    const char* names[] = {"box", "sphere", "capsule", "two spheres"};
    auto volume = [&](GameObject* g, Shape s, bool trigger) {
        Collider* c = nullptr;
        switch (s) {
            case kBox:
                c = g->AddComponent<BoxCollider>();
                static_cast<BoxCollider*>(c)->size = Vec3(1);
                break;
            case kSphere: c = g->AddComponent<SphereCollider>(); break;
            case kCapsule: {
                auto* cap = g->AddComponent<CapsuleCollider>();
                cap->radius = 0.5f;
                cap->height = 2;
                c = cap;
                break;
            }
            case kTwoSpheres:  // parts on two children, 0.6 m apart across the walk
                for (float z : {-0.3f, 0.3f}) {
                    GameObject* part = world->CreateGameObject(z < 0 ? "PartL" : "PartR", g->transform());
                    part->transform()->SetLocalPosition(Vec3(0, 0, z));
                    part->AddComponent<SphereCollider>()->radius = 0.25f;
                }
                return;
        }
        c->isTrigger = trigger;
    };
    for (Shape ts : {kBox, kSphere, kCapsule}) {
        for (Shape bs : {kBox, kSphere, kCapsule, kTwoSpheres}) {
            SCOPED_TRACE(testing::Message() << names[ts] << " trigger, " << names[bs] << " body");
            GameObject* zone = world->CreateGameObject("Zone");
            volume(zone, ts, true);
            auto* ears = zone->AddComponent<Recorder>();
            GameObject* walker = world->CreateGameObject("Walker");
            walker->transform()->SetPosition(Vec3(-3.05f, 0, 0));
            volume(walker, bs, false);
            auto* rb = walker->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            walker->AddComponent<Walker>()->stepMove = Vec3(0.1f, 0, 0);
            const float reach = 0.5f + (bs == kTwoSpheres ? 0.25f : 0.5f);
            const int parts = bs == kTwoSpheres ? 2 : 1;
            int overlapping = 0;
            for (int i = 0; i < 60; ++i) {
                const int before = ears->triggerStay;
                Steps(1);
                const float x = walker->transform()->position().x;
                // Round triggers meet the off-centre parts by their distance, boxes by their face.
                const bool inside =
                    bs == kTwoSpheres && ts != kBox ? std::sqrt(x * x + 0.09f) < reach : std::abs(x) < reach;
                overlapping += inside;
                EXPECT_EQ(ears->triggerStay - before, inside ? parts : 0) << "x " << walker->transform()->position().x;
            }
            EXPECT_GT(overlapping, 5);
            EXPECT_EQ(ears->triggerEnter, parts);
            EXPECT_EQ(ears->triggerExit, parts);
            eng::Destroy(zone);
            eng::Destroy(walker);
            Steps(1);
        }
    }
}

// A trigger meets the layers its layer meets in the layer matrix and no others: a body on a
// layer kept apart is never reported (nor does it hear the trigger); one on another layer is.
// A sphere trigger by a box's corner hears it exactly when Bullet's own convex test finds them
// touching: the box's edges are rounded by its margin, so a sphere that reaches the sharp corner
// may still miss it.
TEST_F(TriggerTest, ASphereByABoxCornerIsHeardExactlyWhenBulletFindsThemTouching) {
    int heardCount = 0, quiet = 0;
    for (int k = 0; k < 24; ++k) {
        const float radius = 0.2f + 0.02f * static_cast<float>(k % 4);
        const float t = 0.08f + 0.01f * static_cast<float>(k);  // along the diagonal, past the core's corner
        SCOPED_TRACE(testing::Message() << "radius " << radius << " offset " << t);
        GameObject* zone = world->CreateGameObject("Zone");
        zone->transform()->SetPosition(Vec3(10 + 0.46f + t, 0.46f + t, 0.46f + t));
        auto* sphere = zone->AddComponent<SphereCollider>();
        sphere->radius = radius;
        sphere->isTrigger = true;
        auto* ears = zone->AddComponent<Recorder>();
        GameObject* box = Box("Crate", Vec3(10, 0, 0));
        box->GetComponent<Rigidbody>()->isKinematic = true;
        Steps(1);
        // Bullet's answer for the same two volumes.
        btSphereShape ball(radius);
        btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(&ball, &cube, &simplex, &depth);
        btDiscreteCollisionDetectorInterface::ClosestPointInput in;
        in.m_transformA.setIdentity();
        in.m_transformA.setOrigin(btVector3(0.46f + t, 0.46f + t, 0.46f + t));
        in.m_transformB.setIdentity();
        btPointCollector closest;
        gjk.getClosestPoints(in, closest, nullptr);
        const bool touching = closest.m_hasResult && closest.m_distance <= 0;
        EXPECT_EQ(ears->triggerStay == 1, touching) << "distance " << closest.m_distance;
        (touching ? heardCount : quiet) += 1;
        Destroy(zone);
        Destroy(box);
        Steps(1);
    }
    // Both answers came up, some of them where a sharp-cornered box would have said otherwise.
    EXPECT_GT(heardCount, 3);
    EXPECT_GT(quiet, 3);
}

TEST_F(TriggerTest, ATriggerReportsOnlyBodiesOnLayersItsLayerMeets) {
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(4));
    zone->layer = 10;
    auto* ears = zone->AddComponent<Recorder>();
    GameObject* crowd = Box("Crowd", Vec3(-1, 0, 0), 1, Vec3(0.5f));
    crowd->layer = 9;
    GameObject* hero = Box("Hero", Vec3(1, 0, 0), 1, Vec3(0.5f));
    hero->layer = 8;
    for (GameObject* g : {crowd, hero}) g->GetComponent<Rigidbody>()->isKinematic = true;
    auto* crowdEars = crowd->AddComponent<Recorder>();
    Physics::IgnoreLayerCollision(10, 9);
    Steps(3);
    EXPECT_EQ(ears->heard, (std::vector<std::string>{"TriggerEnter:Hero", "TriggerStay:Hero", "TriggerStay:Hero",
                                                     "TriggerStay:Hero"}));
    EXPECT_TRUE(crowdEars->heard.empty());
    // The matrix changed back: the crowd's body is met on the next step.
    Physics::IgnoreLayerCollision(10, 9, false);
    Steps(1);
    EXPECT_EQ(ears->triggerEnter, 2);
    EXPECT_EQ(crowdEars->triggerEnter, 1);
}

// A body on the move looks for triggers among those whose layer meets its own, by the layer the
// trigger has when the body arrives: a standing trigger put on another layer is found under it.
TEST_F(TriggerTest, ABodyWalkingIntoAStandingTriggerMeetsItByTheLayerTheTriggerHasThen) {
    struct Case {
        int layerOnArrival;
        int enters;
    };
    for (const Case& c : {Case{10, 0}, Case{11, 1}}) {
        SCOPED_TRACE(c.layerOnArrival);
        GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
        zone->layer = 10;
        auto* ears = zone->AddComponent<Recorder>();
        GameObject* crowd = Walkerbox("Crowd", Vec3(-6, 0, 0), Vec3(0.1f, 0, 0));
        crowd->layer = 9;
        Physics::IgnoreLayerCollision(10, 9);
        Steps(20);  // still metres short of the zone
        EXPECT_EQ(ears->triggerEnter, 0);
        zone->layer = c.layerOnArrival;
        Steps(40);  // through it and well inside
        EXPECT_EQ(ears->triggerEnter, c.enters);
        EXPECT_EQ(ears->triggerExit, 0);
        Destroy(zone);
        Destroy(crowd);
        Steps(1);
        Physics::IgnoreLayerCollision(10, 9, false);
    }
}

// The other way round: a trigger on the move (riding a walking body, as an enemy's sensor does)
// looks among the bodies whose layer its own meets, by the layer a body has when it arrives.
TEST_F(TriggerTest, ATriggerWalkingOverAStandingBodyMeetsItByTheLayerTheBodyHasThen) {
    struct Case {
        int layerOnArrival;
        int enters;
    };
    for (const Case& c : {Case{9, 0}, Case{11, 1}}) {
        SCOPED_TRACE(c.layerOnArrival);
        GameObject* carrier = Walkerbox("Carrier", Vec3(-6, 0, 0), Vec3(0.1f, 0, 0));
        carrier->layer = 8;
        GameObject* zone = Trigger("Zone", Vec3(-6, 0, 0), Vec3(2));
        zone->transform()->SetParent(carrier->transform());
        zone->layer = 10;
        auto* ears = zone->AddComponent<Recorder>();
        GameObject* crowd = Box("Crowd", Vec3(0), 1, Vec3(0.5f));
        crowd->GetComponent<Rigidbody>()->isKinematic = true;
        crowd->layer = 9;
        Physics::IgnoreLayerCollision(10, 9);
        Steps(20);  // still metres short of the body
        EXPECT_EQ(ears->triggerEnter, 0);
        crowd->layer = c.layerOnArrival;
        Steps(40);  // over it, and the body well inside
        EXPECT_EQ(ears->triggerEnter, c.enters);
        EXPECT_EQ(ears->triggerExit, 0);
        Destroy(carrier);
        Destroy(crowd);
        Steps(1);
        Physics::IgnoreLayerCollision(10, 9, false);
    }
}

// A hit box is switched on and off at every strike, and the world hands a leaving collider's
// record and Bullet object to the next one to join: each switch must still behave as a fresh
// collider, and what joins on a recycled record must carry nothing of the one before.
TEST_F(TriggerTest, ATriggerSwitchedOnAndOffOverAndOverEntersAndExitsEachTimeAndLeavesNothingBehind) {
    GameObject* zone = Trigger("Zone", Vec3(0), Vec3(2));
    auto* zoneEars = zone->AddComponent<Recorder>();
    GameObject* hero = Box("Hero", Vec3(0), 1, Vec3(0.5f));
    hero->GetComponent<Rigidbody>()->isKinematic = true;
    auto* heroEars = hero->AddComponent<Recorder>();
    auto* volume = zone->GetComponent<Collider>();
    Steps(2);
    ASSERT_EQ(zoneEars->triggerEnter, 1);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        volume->SetEnabled(false);
        EXPECT_EQ(zoneEars->triggerExit, round);
        EXPECT_EQ(heroEars->heard.back(), "TriggerExit:Zone");
        const int stays = heroEars->triggerStay;
        Steps(2);
        EXPECT_EQ(heroEars->triggerStay, stays) << "no stays while switched off";
        EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.1f, Physics::kAllLayers, true).size(), 1u) << "only the hero";
        volume->SetEnabled(true);
        Steps(1);
        EXPECT_EQ(zoneEars->triggerEnter, round + 1);
        EXPECT_EQ(heroEars->heard[heroEars->heard.size() - 2], "TriggerEnter:Zone");
        EXPECT_EQ(heroEars->heard.back(), "TriggerStay:Zone");
    }
    // The zone leaves; a solid wall far off joins on its record and Bullet object.
    volume->SetEnabled(false);
    GameObject* wall = StaticBox("Wall", Vec3(10, 0, 0), Vec3(1));
    const int enters = heroEars->triggerEnter;
    Steps(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(10, 5, 0), Vec3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0.9f, 0, 0.9f), 0.05f, Physics::kAllLayers, true).empty())
        << "the zone's place is empty";
    EXPECT_EQ(heroEars->triggerEnter, enters) << "the wall is no trigger, and far from the hero";
    // A body dropped on the wall rests on it: the recycled object answers contacts as a solid.
    GameObject* crate = Box("Crate", Vec3(10, 2, 0), 1, Vec3(0.5f));
    Steps(120);
    EXPECT_NEAR(crate->transform()->position().y, 0.75f, 0.05f);
}

// A trigger that leaves while its move still waits for a query that looks at triggers: the next
// trigger to join on its record must have its own moves seen by such a query at once.
TEST_F(TriggerTest, ATriggerJoiningOnTheRecordOfOneThatLeftWithAMovePendingIsFoundWhereItMoved) {
    GameObject* old = Trigger("Old", Vec3(0), Vec3(1));
    Steps(1);
    old->transform()->SetPosition(Vec3(3, 0, 0));
    Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10);  // skips triggers: the move waits
    old->GetComponent<Collider>()->SetEnabled(false);
    GameObject* fresh = Trigger("Fresh", Vec3(-5, 0, 0), Vec3(1));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(-5, 0, 0), 0.1f, Physics::kAllLayers, true).size(), 1u);
    fresh->transform()->SetPosition(Vec3(5, 0, 0));
    Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10);
    auto found = Physics::OverlapSphere(Vec3(5, 0, 0), 0.1f, Physics::kAllLayers, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], fresh->GetComponent<Collider>());
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(-5, 0, 0), 0.1f, Physics::kAllLayers, true).empty());
}

}  // namespace
}  // namespace physics_test
