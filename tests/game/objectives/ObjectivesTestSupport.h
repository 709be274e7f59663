#pragma once
// A small physics scene for the mission props: capsule bodies that slide into a static prop (a
// contact), or are placed inside a trigger volume (an overlap), with gravity off so nothing
// falls away from where the test puts it.
#include "TestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace objectivestest {

constexpr double kFrame = 1.0 / 60.0;

class PropsFixture : public testsupport::GameWorldTest {
public:
    void SetUp() override {
        GameWorldTest::SetUp();
        eng::Physics::gravity = eng::Vec3(0);
    }
    void TearDown() override {
        eng::Physics::gravity = eng::Vec3(0, -9.81f, 0);
        GameWorldTest::TearDown();
    }
    eng::GameObject* Obj(const std::string& name, bool active = true) {
        eng::GameObject* go = world->CreateGameObject(name);
        go->SetActive(active);
        return go;
    }
    // A capsule body with `tag` standing at (x, 0, z).
    eng::Rigidbody* Body(const std::string& name, const std::string& tag, float x, float z = 0) {
        eng::GameObject* go = Obj(name);
        go->tag = tag;
        go->transform()->SetPosition(eng::Vec3(x, 0, z));
        auto* c = go->AddComponent<eng::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        c->center = eng::Vec3(0, 0.9f, 0);
        auto* rb = go->AddComponent<eng::Rigidbody>();
        rb->constraints = eng::kFreezeRotation;
        return rb;
    }
    // A static box prop of `size` centred at (x, size.y / 2, z); a trigger when asked.
    eng::GameObject* Prop(const std::string& name, const eng::Vec3& size, float x = 0, float z = 0,
                          bool trigger = false) {
        eng::GameObject* go = Obj(name);
        go->transform()->SetPosition(eng::Vec3(x, size.y / 2, z));
        auto* c = go->AddComponent<eng::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return go;
    }
    // Slides `body` from x = fromX into a prop at the origin, then back out where it started.
    void Bump(eng::Rigidbody* body, float fromX) {
        body->transform()->SetPosition(eng::Vec3(fromX, 0, 0));
        body->SetVelocity(eng::Vec3(fromX < 0 ? 4 : -4, 0, 0));
        Frames(60);
        body->SetVelocity(eng::Vec3(0));
        body->transform()->SetPosition(eng::Vec3(fromX, 0, 0));
        Frames(5);
    }
    // Puts `body` inside a trigger at (x, z) for a few steps, then far away again.
    void Visit(eng::Rigidbody* body, float x, float z = 0) {
        body->transform()->SetPosition(eng::Vec3(x, 0, z));
        Frames(3);
        body->transform()->SetPosition(eng::Vec3(50, 0, 50));
        Frames(3);
    }
    void Frames(int n) { testsupport::Step(*world, n, kFrame); }
    static bool Shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); }
};

}  // namespace objectivestest
