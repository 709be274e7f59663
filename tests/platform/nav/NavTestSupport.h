#pragma once
// A small level for navigation tests: a 30 m square ground whose top is at y = 0 and a wall
// across the middle (x in [-0.25, 0.25], z in [-4, 4], 2 m high), baked with Recast.
#include "TestSupport.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"

#include <cmath>

namespace navtest {

constexpr float kWallHalfX = 0.25f;
constexpr float kWallHalfZ = 4.0f;

class NavTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ground = Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        wall = Box("Wall", {0, 1, 0}, {2 * kWallHalfX, 2, 2 * kWallHalfZ});
    }

    eng::GameObject* Box(const char* name, eng::Vec3 pos, eng::Vec3 size, eng::Vec3 euler = eng::Vec3(0)) {
        eng::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        go->AddComponent<eng::BoxCollider>()->size = size;
        return go;
    }

    eng::NavMeshAgent* Agent(eng::Vec3 pos, const char* name = "Walker") {
        eng::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(pos);
        return go->AddComponent<eng::NavMeshAgent>();
    }

    eng::NavMeshSystem& Nav() { return world->GetSystem<eng::NavMeshSystem>(); }

    static float Flat(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    static bool Finite(const eng::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    eng::GameObject* ground = nullptr;
    eng::GameObject* wall = nullptr;
};

}  // namespace navtest
