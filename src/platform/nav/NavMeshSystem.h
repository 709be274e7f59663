#pragma once
// The world's navmesh and the crowd of agents walking on it.
//
// The mesh is baked with Recast from the static level geometry (NavGeometry::CollectStatic)
// when a scene has loaded, with the scene's "navmesh" settings (NavMeshSettings). It is baked
// again, before agents next need it, when the static geometry has changed since (checked
// whenever an agent is enabled, since level content switched on brings its agents along; the
// world is walked again only when the physics world saw a static volume come or go or one of the
// volumes baked from moved or reshaped, so an enemy landing or getting up costs no walk).
// Bakes are cached by a hash of triangles and settings (NavMeshCache), in memory for the
// process and in the cache folder for later runs: the same level is baked once, and a second
// launch reads the bake from its file. Agents are stepped once a frame after Update and routines.
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

struct dtCrowdAgent;

namespace eng {

class NavCrowd;
class NavMeshAgent;

class NavMeshSystem final : public WorldSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    int Order() const override { return 20; }
    void AfterRoutines(float dt) override;
    void AfterSceneLoad() override;

    // Bakes now from this world's static geometry, with the active scene's settings or the
    // given ones (which then stay in use for later re-bakes), taking the cached mesh when the
    // input was baked before. Agents are placed anew. True when a walkable mesh exists.
    bool Bake();
    bool Bake(const NavMeshSettings& settings);

    bool hasNavMesh() const { return baked_.mesh != nullptr; }
    // Thread CPU time spent inside Detour's crowd update, summed over the world's frames.
    double crowdUpdateSeconds() const { return crowdUpdateSeconds_; }
    int polygonCount() const { return baked_.polyCount; }
    const NavMeshSettings& settings() const { return settings_; }
    // The mesh point nearest `p` within the box of half size `halfExtents`; false if none.
    bool SamplePosition(const Vec3& p, const Vec3& halfExtents, Vec3& hit);
    // The walkable route from `from` to `to` (each snapped to the mesh within a few metres) as
    // its corner points, the end included, at most `maxCorners`; false when no mesh or no route.
    // A route that stops short of `to` (the goal is off the mesh) still counts. `corners` is
    // reused, so a caller that keeps it allocates nothing once it has grown.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int maxCorners = 32);

    // Recast builds run in this process (cache hits do not count), hits in memory, and
    // bakes read from cache files.
    static int RecastBakeCount();
    static int CacheHitCount();
    static int FileCacheHitCount();
    static void ClearBakeCache();  // the memory side; files stay

    // For NavMeshAgent.
    void Register(NavMeshAgent* a);
    void Unregister(NavMeshAgent* a);
    bool SetDestination(NavMeshAgent* a, const Vec3& target);
    void ResetPath(NavMeshAgent* a);
    bool Warp(NavMeshAgent* a, const Vec3& p);
    bool Attached(NavMeshAgent* a);  // places pending agents first
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent* a) const;
    float RemainingDistance(const NavMeshAgent* a);

    size_t agentCount() const { return agents_.size(); }
    // Agents left out of the crowd's steps as of the last one: they stand, want no velocity and
    // have nobody near (woken when that changes).
    size_t parkedAgentCount() const;
    // Times this system walked the world for its static geometry (scene loads, bakes, and agents
    // switched on after the static world changed).
    int geometryCollectCount() const { return geometryCollects_; }
    int crowdCapacity() const;

private:
    double crowdUpdateSeconds_ = 0;
    float widestRadius_ = 0;  // of the registered agents, this frame
    // Most calls find nothing to do: the flags are tested here, the work is not.
    void EnsureCurrent() {
        if (geometryCheck_ || geometryDirty_ || placementPending_) Refresh();
    }
    void Refresh();
    // Whether the static world may differ from the one last collected: a volume joined or left
    // it (the physics world counts those), or one of the collected volumes moved, reshaped or
    // went.
    bool StaticWorldChanged() const;
    void CollectAndRebuild(World& w);
    void Rebuild(const NavGeometry& g, bool force);
    void Place(NavMeshAgent* a, bool logFailure);
    void Detach(NavMeshAgent* a);
    void FollowObject(NavMeshAgent* a, const Vec3& p);
    void ApplyParams(NavMeshAgent* a);
    void RequestTarget(NavMeshAgent* a);
    static bool Parkable(const dtCrowdAgent& ag);
    void Wake(NavMeshAgent* a);
    void WakeAll();
    void WakeNeighbours();
    std::string SceneLabel() const;

    World* world_ = nullptr;  // the world this system serves (current when it was made)
    NavMeshSettings settings_;
    bool settingsExplicit_ = false;
    BakedNavMesh baked_;
    uint64_t inputHash_ = 0;
    uint64_t crowdBuilds_ = 0;    // crowds made so far: a mesh query's answer holds within one
    bool haveInput_ = false;      // inputHash_ describes the mesh in use
    bool geometryDirty_ = true;   // look at the static geometry again before the next use
    bool geometryCheck_ = false;  // ... if the static world changed since it was last looked at
    // What the last look saw: the physics world's count of static changes, and each collider
    // taken with the stamps of its pose and shape then.
    struct SeenVolume {
        Ref<Collider> collider;
        uint64_t poseStamp = 0, shapeKey = 0;
    };
    uint64_t seenStaticChanges_ = 0;
    bool seenStatic_ = false;
    std::vector<SeenVolume> seenVolumes_;
    std::vector<Collider*> collectedScratch_;
    int geometryCollects_ = 0;
    bool forceRebuild_ = false;  // ... and set up mesh and crowd again even if it is unchanged
    bool placementPending_ = false;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavMeshAgent*> agents_;  // registered (enabled) agents
    int parkedCount_ = 0;                // as of the last step, for WakeAll
    std::vector<const dtCrowdAgent*> movingScratch_;
    // The parked agents by the x of their crowd position, for WakeNeighbours to look at only
    // those a walker could reach. A parked agent neither moves nor changes its parameters, so
    // the list holds until an agent parks or leaves, or the crowd is made anew (parkedDirty_);
    // an agent woken since stays listed and is passed over.
    struct ParkedEntry {
        float x;
        NavMeshAgent* agent;
    };
    std::vector<ParkedEntry> parkedByX_;
    bool parkedDirty_ = true;
    float parkedQueryRange_ = 0, parkedRadius_ = 0;  // the largest of the listed agents
    void ListParked();
};

}  // namespace eng
