/*
 * These tests check when a navmesh bake really runs and when the process-wide cache answers
 * instead, which colliders count as level geometry, how settings are read, and how too large a
 * ground is refused. Those in the fixture start from a world with a ground and a wall, change it,
 * and compare counters with values read beforehand, because the counters belong to the process and
 * not to one world. Geometry goes from the world's colliders into a triangle list, then through
 * the bake to the mesh that agents stand on. The size test at the end skips the world and hands
 * triangles straight to the builder.
 */
#include "NavTestSupport.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/physics/Rigidbody.h"

#include <chrono>
#include <functional>

#include <fstream>

using namespace eng;
using testsupport::Step;

namespace {

class NavMeshBakeTest : public navtest::NavTest {};

TEST_F(NavMeshBakeTest, SameGeometryAndSettingsAreBakedOncePerProcess) {
    // Without this, a mesh left in the cache by an earlier test of the same level would answer the
    // first Bake, and the count would not rise.
    NavMeshSystem::ClearBakeCache();
    const int bakes = NavMeshSystem::RecastBakeCount();
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1);
    EXPECT_GT(Nav().polygonCount(), 0);
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1) << "nothing changed";

    // Another world with the same level takes the cached mesh.
    {
        const int hits = NavMeshSystem::CacheHitCount();
        World other;
        // Position and size have to equal the fixture's ground and wall, since the cached mesh is
        // found by its input. Change the fixture's level and these numbers must follow.
        for (auto [pos, size] : {std::pair{Vec3(0, -0.5f, 0), Vec3(30, 1, 30)}, {Vec3(0, 1, 0), Vec3(0.5f, 2, 8)}}) {
            GameObject* go = other.CreateGameObject("Box");
            go->transform()->SetPosition(pos);
            go->AddComponent<BoxCollider>()->size = size;
        }
        ASSERT_TRUE(other.GetSystem<NavMeshSystem>().Bake());
        EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1);
        EXPECT_EQ(NavMeshSystem::CacheHitCount(), hits + 1);
    }

    // From here the counts add up: the moved wall makes the second bake, and the new radius on
    // that same moved level makes the third.
    wall->transform()->SetPosition({1, 1, 0});
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 2) << "moved geometry bakes again";
    NavMeshSettings thin;
    thin.agentRadius = 0.3f;
    ASSERT_TRUE(Nav().Bake(thin));
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 3) << "other settings bake again";
    // Settings passed to Bake stay with the system, so later reads of settings() give these and
    // not the earlier ones.
    EXPECT_EQ(Nav().settings().agentRadius, 0.3f);
}

TEST_F(NavMeshBakeTest, LoadingTheSameSceneAgainDoesNotBakeAgain) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    std::ofstream(dir.path() / "scenes" / "Street.json") << R"({"name": "Street",
        "settings": {"navmesh": {"agentRadius": 0.4, "cellSize": 0.25}},
        "objects": [
          {"id": "g", "name": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
          {"id": "b", "name": "Block", "position": [3, 1, 2], "rotation": [0, 30, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]},
          {"id": "e", "name": "Enemy", "position": [-5, 0, -5],
           "components": [{"type": "NavMeshAgent", "fields": {"speed": 2, "stoppingDistance": 1,
                                                              "updatePosition": false}}]}]})";
    SceneManager::Configure(world.get(), dir.path(), {"Street"});
    NavMeshSystem::ClearBakeCache();
    // Nothing in this test calls Bake, so the rise by one below has to come from loading the
    // scene.
    const int bakes = NavMeshSystem::RecastBakeCount();

    ASSERT_TRUE(SceneManager::LoadSceneNow("Street"));
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1);
    EXPECT_EQ(Nav().settings().agentRadius, 0.4f);
    EXPECT_EQ(Nav().settings().cellSize, 0.25f);
    auto* enemy = GameObject::Find("Enemy")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(enemy->isOnNavMesh());
    EXPECT_EQ(enemy->speed, 2.0f);
    EXPECT_FALSE(enemy->updatePosition);

    Step(*world, 3);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Street"));
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1);
    // The agent is looked up again because the pointer from the first load belongs to the scene
    // that was just replaced.
    enemy = GameObject::Find("Enemy")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(enemy->isOnNavMesh());
    EXPECT_TRUE(enemy->SetDestination({5, 0, 5}));
}

TEST_F(NavMeshBakeTest, LevelGeometrySwitchedOnAfterTheBakeIsBakedBeforeItsAgentsNeedIt) {
    ASSERT_TRUE(Nav().Bake());
    GameObject* level = world->CreateGameObject("Level 7");
    // The parent is off before the roof and guard are put under it, so both become inactive with
    // it and no mesh holds the roof yet.
    level->SetActive(false);
    // The roof's top is at 9.5 + 0.5 = 10, and x = 40 lies far beyond the 30 m ground, which ends
    // at x = 15. The guard can only be on the mesh if the roof itself was baked.
    GameObject* roof = Box("Roof", {40, 9.5f, 0}, {10, 1, 10});
    roof->transform()->SetParent(level->transform());
    NavMeshAgent* guard = Agent({40, 10, 0}, "Guard");
    guard->transform()->SetParent(level->transform());
    Step(*world, 2);

    // No step runs between this and the checks, so the new mesh has to be there as soon as the
    // agent is asked about it, not a frame later.
    level->SetActive(true);
    EXPECT_TRUE(guard->isOnNavMesh());
    EXPECT_NEAR(guard->nextPosition().y, 10.0f, 0.2f);
    EXPECT_TRUE(guard->SetDestination({43, 10, 3}));
}

// An agent switched on again (an enemy landing, or getting up from its ragdoll) walks the world
// for its static geometry only when that geometry may have changed: a static volume came, went,
// moved, reshaped or turned into a trigger, or a body was taken off volumes that then stand
// still. Changes to what moves (bodies and their parts under the agent) cost no walk.
TEST_F(NavMeshBakeTest, AnAgentSwitchedOnAgainLooksAtTheLevelOnlyWhenItsStaticGeometryChanged) {
    GameObject* crate = Box("Crate", {6, 0.5f, 6}, {1, 1, 1});
    auto* crateBody = crate->AddComponent<Rigidbody>();
    // A kinematic body still makes the crate something that moves, so its box stays out of the
    // level until the last case switches the body off.
    crateBody->isKinematic = true;
    GameObject* block = Box("Block", {-6, 0.5f, 6}, {1, 1, 1});
    NavMeshAgent* guard = Agent({-6, 0, -6}, "Guard");
    guard->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    guard->gameObject()->AddComponent<CapsuleCollider>();
    GameObject* limb = world->CreateGameObject("Limb");
    // The limb has a collider and a body of its own but hangs under the agent, which keeps it out
    // of the level geometry.
    limb->transform()->SetParent(guard->transform());
    limb->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    auto* limbBody = limb->AddComponent<Rigidbody>();
    limbBody->isKinematic = true;
    // Baking and settling first means the "nothing" case starts with no geometry change still
    // waiting to be looked at.
    ASSERT_TRUE(Nav().Bake());
    Step(*world, 2);
    ASSERT_TRUE(guard->isOnNavMesh());

    // Filled by the case that adds a block and used by the next one, which switches that block
    // off. It lives outside the table so that both lambdas share it.
    GameObject* added = nullptr;
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool levelChanged;
    };
    // The cases run in this order on one world and build on each other: the block is moved, then
    // resized, then made a trigger. Reordering them changes what each one tests.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a part of the agent's own figure switched off and on",
         [&] {
             // The collider goes off and on while the limb's own body is off. In that moment only
             // its place under the agent keeps it from looking like a static volume that left and
             // came back.
             limbBody->SetEnabled(false);
             limb->GetComponent<BoxCollider>()->SetEnabled(false);
             limb->GetComponent<BoxCollider>()->SetEnabled(true);
             limbBody->SetEnabled(true);
         },
         false},
        {"a body's volume moved",
         [&] {
             crate->transform()->SetPosition({7, 0.5f, 6});
         },
         false},
        {"a static block moved",
         [&] {
             block->transform()->SetPosition({-7, 0.5f, 6});
         },
         true},
        {"a static block resized",
         [&] {
             block->GetComponent<BoxCollider>()->size = {2, 1, 2};
         },
         true},
        {"a static block made a trigger", [&] { block->GetComponent<BoxCollider>()->isTrigger = true; }, true},
        {"a static block added",
         [&] {
             added = Box("Added", {6, 0.5f, -6}, {1, 1, 1});
         },
         true},
        {"a static block switched off", [&] { added->SetActive(false); }, true},
        {"the body taken off the crate", [&] { crateBody->SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const int collects = Nav().geometryCollectCount();
        // Bakes and cache hits are added together because a changed level may get its mesh either
        // way; only the arrival of another mesh matters here.
        const int meshes = NavMeshSystem::RecastBakeCount() + NavMeshSystem::CacheHitCount();
        c.apply();
        // The change is followed by a step before the agent goes off and on again. The counts span
        // all three steps, so a changed level may cost one walk in total, not one per step.
        Step(*world, 1);
        guard->SetEnabled(false);
        Step(*world, 1);
        guard->SetEnabled(true);
        Step(*world, 1);
        EXPECT_TRUE(guard->isOnNavMesh());
        EXPECT_EQ(Nav().geometryCollectCount() - collects, c.levelChanged ? 1 : 0);
        EXPECT_EQ(NavMeshSystem::RecastBakeCount() + NavMeshSystem::CacheHitCount() > meshes, c.levelChanged)
            << "a changed level gets a mesh of its own";
    }
}

TEST_F(NavMeshBakeTest, TheGroundInsideATallWideBlockIsNotWalkableItsRoofIs) {
    // Wide enough that the floor inside would survive the agent's margin, tall enough for an
    // agent to stand under its roof: only a solid block keeps it off.
    for (float yaw : {0.0f, 35.0f}) {
        SCOPED_TRACE(yaw);
        // The block spans x 3 to 11 and z -11 to -5 at yaw 0, well inside the ground's 15 m half
        // side, so there is open floor around it.
        const Vec3 at(7, 0, -8);
        GameObject* block = Box("Warehouse", at + Vec3(0, 2.5f, 0), {8, 5, 6}, {0, yaw, 0});
        ASSERT_TRUE(Nav().Bake());
        Vec3 hit;
        // A query finds every polygon whose bounds reach the point; only one right under it counts.
        auto under = [&](Vec3 p) {
            return Nav().SamplePosition(p, {0.05f, 0.6f, 0.05f}, hit) &&
                   glm::length(Vec3(hit.x - p.x, 0, hit.z - p.z)) < 0.05f;
        };
        // The two outer points are about 2.92 m from the middle, less than the 3 m to the nearest
        // side, so they stay inside the footprint at either yaw although they are not turned with
        // the block.
        for (Vec3 p : {Vec3(0, 0, 0), Vec3(2.5f, 0, 1.5f), Vec3(-2.5f, 0, -1.5f)})
            EXPECT_FALSE(under(at + p)) << "walkable floor inside at " << p.x << ", " << p.z;
        ASSERT_TRUE(under(at + Vec3(0, 5, 0))) << "the roof is walkable";
        EXPECT_NEAR(hit.y, 5, 0.3f);
        // At 6 m from the middle this point is 3 m clear of the side at yaw 0 and still about 1.9
        // m clear at yaw 35, more than the agent's margin takes away.
        EXPECT_TRUE(under(at + Vec3(0, 0, 6))) << "the ground beside it is";
        // The old block has to be gone before the next yaw places its own at the same spot, or the
        // bake would hold both.
        Destroy(block);
        Step(*world, 1);
    }
}

TEST_F(NavMeshBakeTest, OnlySolidUnmovingCollidersOutsideAgentsAreLevelGeometry) {
    const int groundAndWall = NavGeometry::CollectStatic(*world).triangleCount();
    // A box gives 12 triangles, two for each of its six sides, so ground and wall make 24.
    EXPECT_EQ(groundAndWall, 24);

    // Five boxes follow, each left out for its own reason: a dynamic body, a kinematic body, a
    // trigger, a collider switched off, and an agent on the same object. The total must stay at
    // 24.
    GameObject* crate = Box("Crate", {5, 0.5f, 5}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    GameObject* door = Box("Door", {-5, 1, 5}, {1, 2, 0.2f});
    door->AddComponent<Rigidbody>()->isKinematic = true;
    Box("Zone", {5, 1, -5}, {3, 2, 3})->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* off = Box("Switched off", {-5, 1, -5}, {1, 1, 1});
    off->GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject* car = Box("Car", {8, 0.75f, -8}, {2, 1.5f, 4});
    car->AddComponent<NavMeshAgent>();
    EXPECT_EQ(NavGeometry::CollectStatic(*world).triangleCount(), groundAndWall);

    // A rotated, scaled box is baked as it stands in the world.
    GameObject* beam = Box("Beam", {10, 0.5f, 10}, {1, 1, 1}, {0, 90, 0});
    // A unit box scaled to 4 by 1 by 2 and turned 90 degrees about y covers 2 m in x and 4 m in z.
    // Applying the scale after the turn, or leaving either out, would give other extents.
    beam->transform()->SetLocalScale({4, 1, 2});
    NavGeometry g = NavGeometry::CollectStatic(*world);
    ASSERT_EQ(g.triangleCount(), groundAndWall + 12);
    Vec3 lo(1e9f), hi(-1e9f);
    // The beam was created last and its triangles are expected last, so its corners start at index
    // 24 * 3 = 72. An index counts vertices, and each vertex takes three floats in verts.
    for (int i = groundAndWall * 3; i < g.triangleCount() * 3; ++i) {
        const int v = g.tris[static_cast<size_t>(i)];
        const Vec3 p(g.verts[v * 3], g.verts[v * 3 + 1], g.verts[v * 3 + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_NEAR(hi.x - lo.x, 2.0f, 1e-4f) << "the 4 m side now runs along z";
    EXPECT_NEAR(hi.z - lo.z, 4.0f, 1e-4f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
    // Every triangle faces out of its box, so the tops are walkable and the bottoms are not.
    const float tops[] = {0, 2, 1};  // ground, wall, beam
    // Dividing by 12 turns a triangle number into a box number in order of collection, so triangle
    // 13 belongs to the wall, whose top is at 2.
    for (int t = 0; t < g.triangleCount(); ++t) {
        auto P = [&](int k) {
            const int v = g.tris[static_cast<size_t>(t * 3 + k)];
            return Vec3(g.verts[v * 3], g.verts[v * 3 + 1], g.verts[v * 3 + 2]);
        };
        // The normal follows from the order of the corners, so this checks winding: a triangle
        // wound the wrong way would point down and its surface would not count as ground.
        const Vec3 n = glm::normalize(glm::cross(P(1) - P(0), P(2) - P(0)));
        if (std::abs(n.y) < 0.5f) continue;  // a side
        const float y = (P(0).y + P(1).y + P(2).y) / 3;
        // The comparison works both ways: a level triangle faces up exactly when it lies at its
        // box's top, so a bottom that faces up fails as well as a top that faces down.
        EXPECT_EQ(n.y > 0, std::abs(y - tops[t / 12]) < 1e-3f) << "triangle " << t << " at y " << y;
    }
}

TEST_F(NavMeshBakeTest, SceneWithoutStaticGeometryBakesNothingAndSaysWhy) {
    Destroy(ground);
    Destroy(wall);
    Step(*world, 1);
    // The capture has to begin before the agent is made, because the agent may ask for a mesh, and
    // cause the message, as soon as it exists.
    LogCapture log;
    const int bakes = NavMeshSystem::RecastBakeCount();
    NavMeshAgent* a = Agent({0, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({3, 0, 3}));
    // Thirty steps give a message repeated each frame the chance to show; the count below allows
    // it once.
    Step(*world, 30);
    EXPECT_FALSE(Nav().hasNavMesh());
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes);
    EXPECT_EQ(log.Count("has no walkable geometry"), 1);
    EXPECT_EQ(log.Count("is not on the navmesh"), 0) << "the level is at fault, not each agent";
    EXPECT_EQ(a->transform()->position(), Vec3(0));
    // An infinite distance keeps an agent without a path from looking as if it had arrived, which
    // 0 would do.
    EXPECT_TRUE(std::isinf(a->remainingDistance()));
}

TEST_F(NavMeshBakeTest, SettingsOutOfRangeAreReportedAndFallBackToTheDefaults) {
    LogCapture log;
    // One valid value stands among two out of range, one of the wrong type and one unknown key.
    // The valid 0.3 has to survive, so a bad entry falls back alone and does not discard the
    // section.
    const Json scene = Json::parse(R"({"navmesh": {"agentRadius": 0.3, "agentMaxSlope": 95, "cellSize": -1,
                                                   "agentHeight": "tall", "agentSpeed": 4}})");
    const NavMeshSettings s = NavMeshSettings::FromSceneSettings(scene, "test");
    const NavMeshSettings d;
    EXPECT_EQ(s.agentRadius, 0.3f);
    EXPECT_EQ(s.agentMaxSlope, d.agentMaxSlope);
    EXPECT_EQ(s.cellSize, d.cellSize);
    EXPECT_EQ(s.agentHeight, d.agentHeight);
    EXPECT_TRUE(log.Contains("\"agentMaxSlope\" = 95 is out of range"));
    EXPECT_TRUE(log.Contains("\"cellSize\" = -1 is out of range"));
    EXPECT_TRUE(log.Contains("\"agentHeight\" must be a number"));
    EXPECT_TRUE(log.Contains("unknown setting \"agentSpeed\""));
    // Settings without a navmesh section give the plain defaults.
    EXPECT_EQ(NavMeshSettings::FromSceneSettings(Json(), "test"), d);
}

TEST(NavMeshBakeBoundTest, AGroundTooLargeForOneBakeIsRefusedAtOnceWithItsSize) {
    struct Case {
        float side;  // metres
        bool bakes;
    };
    // 1 km at the default 0.2 m cells is 5,000 cells a side; 6 km once asked Recast for 24 GB.
    for (const Case& c : {Case{40, true}, Case{1000, false}, Case{6000, false}}) {
        SCOPED_TRACE(c.side);
        NavGeometry g;
        const float h = c.side / 2;
        // Two triangles form a square centred on the origin, with corners ordered so that both
        // face up. Reversed, they would be no floor and the 40 m case could not bake.
        g.AddTriangle({-h, 0, -h}, {-h, 0, h}, {h, 0, h});
        g.AddTriangle({-h, 0, -h}, {h, 0, h}, {h, 0, -h});
        const auto start = std::chrono::steady_clock::now();
        NavMeshBuildResult r = BuildNavMeshData(g, NavMeshSettings{});
        if (c.bakes) {
            EXPECT_TRUE(r.error.empty()) << r.error;
            EXPECT_GT(r.polyCount, 0);
            // The checks after this are for refusals only; the 40 m ground, 200 cells a side, has
            // to succeed.
            continue;
        }
        // The time limit tells a size check made up front from a bake that is tried first and then
        // fails.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "refused before allocating";
        EXPECT_TRUE(r.data.empty());
        EXPECT_NE(r.error.find("larger than one bake covers"), std::string::npos) << r.error;
        // The message must give the size in whole metres, for example "1000 x 1000 m".
        EXPECT_NE(r.error.find(std::to_string(static_cast<int>(c.side)) + " x " +
                               std::to_string(static_cast<int>(c.side)) + " m"),
                  std::string::npos)
            << r.error;
        EXPECT_EQ(r.error.find("agent"), std::string::npos) << "the size is to blame, not the agent: " << r.error;
    }
}

}  // namespace
