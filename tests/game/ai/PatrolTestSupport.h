#pragma once
// Fixtures for the enemy's senses and patrol: an enemy that shows its sight and patrol state,
// with a head, a sensor and a navigation agent; a hero with a body; points and areas; and the
// navigation mesh baked from the ground.
#include "AITestSupport.h"
#include "game/ai/vPoint.h"
#include "game/ai/vWaypoint.h"
#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AISphereSensor.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"

#include <initializer_list>

namespace aitest {

// The enemy with its sensing and patrol state in view.
class SeeingEnemy : public v_AIController {
public:
    using v_AIMotor::canSeeTarget;
    using v_AIMotor::destination;
    using v_AIMotor::fovAngle;
    using v_AIMotor::head;
    using v_AIMotor::lineOfSightStep;
    using v_AIMotor::remainingStay;
    using v_AIMotor::startPosition;
    using v_AIMotor::targetSubPoint;
    using v_AIMotor::targetWaypoint;
    using v_AIMotor::visitedSubPoints;
};

struct Patroller {
    eng::GameObject* go = nullptr;
    SeeingEnemy* ai = nullptr;
    eng::NavMeshAgent* agent = nullptr;
    v_AISphereSensor* sensor = nullptr;
};

class PatrolTest : public AITest {
protected:
    // An enemy at `pos` facing `yaw` degrees (0: +z) with its head 1.6 m up, a 5 m sensor and a
    // navigation agent (switched off at start, as the game does). Its body is kinematic: the
    // tests move it by hand.
    Patroller MakePatroller(eng::Vec3 pos, float yaw = 0, const char* name = "Enemy") {
        Enemy e = MakeEnemy<SeeingEnemy>(pos, false);
        e.go->name = name;
        e.go->transform()->SetEulerAngles({0, yaw, 0});
        e.go->GetComponent<eng::Rigidbody>()->isKinematic = true;
        world->CreateGameObject("Head", e.go->transform())->transform()->SetLocalPosition({0, 1.6f, 0});
        eng::GameObject* s = world->CreateGameObject("Sensor", e.go->transform());
        s->transform()->SetLocalPosition({0, 1, 0});
        auto* sphere = s->AddComponent<eng::SphereCollider>();
        sphere->isTrigger = true;
        Patroller p;
        p.go = e.go;
        p.ai = static_cast<SeeingEnemy*>(e.ai);
        p.sensor = s->AddComponent<v_AISphereSensor>();
        p.agent = e.go->AddComponent<eng::NavMeshAgent>();
        return p;
    }

    // A hero with a 1.8 m capsule on layer 0, which blocks sight lines like any obstacle.
    Hero MakeSeenHero(eng::Vec3 pos) {
        Hero h = MakeHero(pos);
        auto* c = h.go->AddComponent<eng::CapsuleCollider>();
        c->center = {0, 0.9f, 0};
        c->radius = 0.3f;
        c->height = 1.8f;
        h.go->AddComponent<eng::Rigidbody>()->isKinematic = true;
        return h;
    }

    eng::GameObject* Box(const char* name, eng::Vec3 pos, eng::Vec3 size) {
        eng::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::BoxCollider>()->size = size;
        return go;
    }

    template <class P = vPoint>
    P* Point(const char* name, eng::Vec3 pos, float stay = 0, int maxVisitors = 1) {
        eng::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(pos);
        P* p = go->AddComponent<P>();
        p->timeToStay = stay;
        p->maxVisitors = maxVisitors;
        return p;
    }

    vWaypointArea* Area(std::initializer_list<vWaypoint*> waypoints) {
        auto* a = world->CreateGameObject("Area")->AddComponent<vWaypointArea>();
        for (vWaypoint* w : waypoints) a->waypoints.emplace_back(w);
        return a;
    }

    bool Bake() { return world->GetSystem<eng::NavMeshSystem>().Bake(); }

    // What the locomotion does once the enemy stands on the ground: the agent goes on.
    static void SwitchOnAgent(const Patroller& p) { p.agent->SetEnabled(true); }

    static bool Registered(const vPoint* point, const Patroller& p) { return point->IsOnWay(p.go->transform()); }
};

}  // namespace aitest
