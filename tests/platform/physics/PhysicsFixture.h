#pragma once
// Small scenes for the physics tests: a ground slab, boxes, and a behaviour that records what
// it hears, stepped one physics step per frame.
#include "TestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace physics_test {

using namespace eng;

constexpr double kStep = 0.02;

// Everything one behaviour hears, in order, as "Enter:other" etc.
class Recorder : public Behaviour, public PhysicsListener {
public:
    std::vector<std::string> heard;
    std::vector<Collision> collisions;  // Enter collisions only
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;

    void OnTriggerEnter(Collider& o) override { ++triggerEnter, Hear("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { ++triggerStay, Hear("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { ++triggerExit, Hear("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        collisions.push_back(c);
        Hear("CollisionEnter", *c.collider);
    }
    void OnCollisionStay(const Collision& c) override { ++collisionStay, Hear("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { ++collisionExit, Hear("CollisionExit", *c.collider); }

private:
    void Hear(const char* what, Collider& o) { heard.push_back(std::string(what) + ":" + o.gameObject()->name); }
};

// A recorder that says it takes only some notifications: it must never hear the others.
class Picky : public Recorder {
public:
    uint8_t takes = kAllEvents;
    uint8_t physicsEvents() const override { return takes; }
};

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class PhysicsTest : public testsupport::WorldTest {
protected:
    void TearDown() override {
        Physics::gravity = Vec3(0, -9.81f, 0);
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
        WorldTest::TearDown();
    }

    // A static slab whose top face is at y = top.
    GameObject* Ground(float top = 0, Vec3 size = Vec3(40, 1, 40)) {
        GameObject* g = world->CreateGameObject("Ground");
        g->transform()->SetPosition(Vec3(0, top - size.y * 0.5f, 0));
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
    GameObject* StaticBox(const std::string& name, Vec3 pos, Vec3 size) {
        GameObject* g = world->CreateGameObject(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
    // A dynamic box (collider first, then body, as a scene file would list them).
    GameObject* Box(const std::string& name, Vec3 pos, float mass = 1, Vec3 size = Vec3(1)) {
        GameObject* g = world->CreateGameObject(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>()->size = size;
        g->AddComponent<Rigidbody>()->mass = mass;
        return g;
    }
    GameObject* Trigger(const std::string& name, Vec3 pos, Vec3 size) {
        GameObject* g = world->CreateGameObject(name);
        g->transform()->SetPosition(pos);
        auto* c = g->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        return g;
    }
    void Steps(int n) { testsupport::Step(*world, n, kStep); }
    uint64_t PhysicsSteps() { return world->GetSystem<PhysicsWorld>().stepCount(); }
};

// A table case's description as a test name: its letters and digits.
inline std::string CaseName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

}  // namespace physics_test
