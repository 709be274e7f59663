// The patrols as shipped: in every level of the play scene and in the training ground, every
// enemy has a patrol area of its own level, and each of the area's points stands on that
// level's navmesh, with room around it, where the enemy can walk to from where it starts.
#include "TestSupport.h"

#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AIController.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/vGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

#include <DetourCrowd.h>

#include <map>
#include <set>

using namespace eng;
using Kestrova::v_AIController;
using Kestrova::vGameController;
using Kestrova::vPoint;
using Kestrova::vWaypoint;
using Kestrova::vWaypointArea;

namespace {

using testsupport::kLevels;
constexpr float kRoom = 0.5f;  // beyond the agent's own radius, clear mesh all round a point

class PatrolContentTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Time::SetTimeScale(1);
    }
    // A new world with `scene` loaded (the play scene on level `levelNo`); the level's root, or
    // null in the training ground.
    GameObject* Load(const std::string& scene, int levelNo) {
        world.reset();
        SceneManager::ResetForTests();
        Input::Reset();
        world = std::make_unique<World>();
        SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
        PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
        PlayerPrefs::SetInt(game::keys::CurrentLevel, levelNo);
        std::string error;
        EXPECT_TRUE(SceneManager::LoadSceneNow(scene, &error)) << error;
        testsupport::Step(*world, 2);
        auto* ctl = world->FindObjectOfType<vGameController>();
        return ctl && levelNo >= 1 && levelNo <= static_cast<int>(ctl->level.size()) ? ctl->level[levelNo - 1].Get()
                                                                                     : nullptr;
    }
    static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }

    // The mesh point nearest `p` when it lies right under or over `p` (a query only finds the
    // polygons whose bounds reach `p`; the point it gives may lie far off on one of them).
    static bool OnMesh(NavMeshSystem& nav, Vec3 p, Vec3* at = nullptr) {
        Vec3 hit;
        if (!nav.SamplePosition(p, {0.05f, 0.6f, 0.05f}, hit) || Flat(hit, p) > 0.05f) return false;
        if (at) *at = hit;
        return true;
    }
    // Standing on the ground's mesh at `p`, with clear mesh kRoom further out all round.
    static void ExpectRoomOnMesh(NavMeshSystem& nav, Vec3 p, const std::string& what) {
        Vec3 hit;
        ASSERT_TRUE(OnMesh(nav, p, &hit)) << what << " is off the mesh at " << p.x << ", " << p.z;
        EXPECT_LT(std::abs(hit.y - p.y), 0.3f) << what << " is not on the ground";
        for (int i = 0; i < 8; ++i) {
            float a = glm::radians(45.0f * i);
            EXPECT_TRUE(OnMesh(nav, p + Vec3(std::sin(a), 0, std::cos(a)) * kRoom))
                << what << " stands too close to a wall";
        }
    }

    // Plans a walk with an agent like an enemy's from `from` to `to`: true when the planned path
    // reaches `to` (not only the nearest point to it that can be reached).
    bool Walkable(NavMeshSystem& nav, Vec3 from, Vec3 to) {
        GameObject* g = world->CreateGameObject("Probe");
        g->transform()->SetPosition(from);
        auto* agent = g->AddComponent<NavMeshAgent>();
        agent->radius = 0.35f;
        agent->height = 1.8f;
        agent->speed = 0;  // plans, never moves
        agent->updatePosition = agent->updateRotation = false;
        bool ok = agent->isOnNavMesh() && agent->SetDestination(to);
        for (int f = 0; ok && f < 120 && (agent->pathPending() || !agent->hasPath()); ++f) testsupport::Step(*world, 1);
        const dtCrowdAgent* ag = nav.CrowdAgent(agent);
        ok = ok && ag && agent->hasPath() && !ag->partial && std::isfinite(agent->remainingDistance()) &&
             Flat(Vec3(ag->corridor.getTarget()[0], 0, ag->corridor.getTarget()[2]), to) < 0.1f;
        Destroy(g);
        testsupport::Step(*world, 1);
        return ok;
    }

    // Every enemy under `root` (the whole scene without one) patrols an area under `root`.
    void CheckPatrols(GameObject* root, const std::string& where) {
        NavMeshSystem& nav = world->GetSystem<NavMeshSystem>();
        std::set<vWaypointArea*> areas;
        std::map<vWaypointArea*, int> patrollers;
        int enemies = 0;
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) {
            auto* ai = e->GetComponent<v_AIController>();
            if (!ai || (root && !e->transform()->IsChildOf(root->transform()))) continue;
            ++enemies;
            randomised_ += ai->randomWaypoints;
            SCOPED_TRACE(where + ", " + e->name);
            vWaypointArea* area = ai->pathArea.Get();
            ASSERT_NE(area, nullptr) << "no patrol area";
            if (root) {
                EXPECT_TRUE(area->transform()->IsChildOf(root->transform())) << "an area of another level";
            }
            ASSERT_GE(area->GetValidPoints().size(), 2u) << "a beat needs two waypoints at least";
            const bool first = areas.insert(area).second;
            ++patrollers[area];
            const Vec3 from = e->transform()->position();
            for (vWaypoint* w : area->GetValidPoints()) {
                // A stay counts one frame time down per patrol pass (about every 0.15 s), so
                // these keep an enemy standing for about 1 to 3 s.
                EXPECT_GE(w->timeToStay, 0.1f);
                EXPECT_LE(w->timeToStay, 0.4f);
                std::vector<vPoint*> points{w};
                for (vPoint* s : area->GetValidSubPoints(w)) points.push_back(s);
                for (vPoint* p : points) {
                    const std::string what = p->gameObject()->name + (p == w ? "" : " of " + w->gameObject()->name);
                    if (first) {
                        ExpectRoomOnMesh(nav, p->position(), what);
                    }
                    EXPECT_TRUE(Walkable(nav, from, p->position())) << "cannot walk to " << what;
                }
            }
        }
        EXPECT_GT(enemies, 0);
        enemies_ += enemies;
        // Room for the whole group at once and one spare: else the last to arrive finds every
        // point taken and turns from one to the next for good.
        for (vWaypointArea* area : areas) {
            int room = 0;
            for (vWaypoint* w : area->GetValidPoints()) room += w->maxVisitors;
            EXPECT_GT(room, patrollers[area]) << where << ", " << area->gameObject()->name;
        }
    }
    int enemies_ = 0, randomised_ = 0;  // over every scene checked
};

TEST_F(PatrolContentTest, EveryLevelsEnemiesPatrolPointsOnTheLevelsNavmesh) {
    std::set<std::string> beats;  // the levels' routes, to see that they differ
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GameObject* root = Load("5. MainScene", n);
        ASSERT_NE(root, nullptr);
        NavMeshSystem& nav = world->GetSystem<NavMeshSystem>();
        ASSERT_TRUE(nav.hasNavMesh() || nav.Bake());
        // The mesh is this level's: where each of its boxes that stands on the ground and is
        // too high to step onto stands is no walkable ground. Props that move (crates on bodies)
        // and trigger volumes are not level geometry: the mesh is baked without them.
        int boxes = 0;
        for (BoxCollider* b : root->GetComponentsInChildren<BoxCollider>()) {
            if (b->isTrigger || b->attachedRigidbody()) continue;
            Bounds box = b->bounds();
            if (b->isTrigger || box.min().y > 0.05f || box.size().y < 0.5f) continue;
            ++boxes;
            EXPECT_FALSE(OnMesh(nav, {box.center.x, 0, box.center.z})) << b->gameObject()->name;
        }
        EXPECT_GE(boxes, 3);
        CheckPatrols(root, "level " + std::to_string(n));
        std::string beat;
        for (auto* w : root->GetComponentsInChildren<vWaypoint>()) {
            Vec3 p = w->transform()->localPosition();
            beat += std::to_string(static_cast<int>(p.x * 10)) + "," + std::to_string(static_cast<int>(p.z * 10)) + ";";
        }
        beats.insert(beat);
    }
    EXPECT_EQ(beats.size(), static_cast<size_t>(kLevels)) << "each level walks its own routes";
    EXPECT_GT(randomised_, 0) << "some pick their waypoints at random";
    EXPECT_LT(randomised_, enemies_) << "some walk their beat in order";
}

TEST_F(PatrolContentTest, TheTrainingGroundsEnemiesPatrolPointsOnItsNavmesh) {
    Load("training", 0);
    ASSERT_TRUE(world->GetSystem<NavMeshSystem>().hasNavMesh());
    CheckPatrols(nullptr, "training");
}

}  // namespace
