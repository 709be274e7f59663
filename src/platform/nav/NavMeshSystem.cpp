/*
 * Keeps a navmesh and its crowd in step with the scene's static geometry, and moves the registered
 * agents over it. Changes raise flags, which Refresh turns into a geometry check, a rebuild and
 * the placing of agents, in that order. Rebuild takes the mesh from memory, from disk or from a
 * fresh bake, all under one input hash, and sets up a new crowd on it. AfterRoutines then carries
 * object moves and settings into the crowd, steps it and writes the results back to the objects.
 * Agents that stand still are parked, and have to be woken before their crowd state is changed.
 */
#include "platform/nav/NavMeshSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"

#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace eng {

namespace {
int g_recastBakes = 0;
int g_cacheHits = 0;
int g_fileHits = 0;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kArriveEpsilon = 0.05f;  // metres; "arrived" for a stopping distance of 0
constexpr float kFollowReach = 2.0f;     // metres an object may move in one frame and be followed
// Half sizes: the box around a destination is 4 m wide and deep and 8 m high.
const Vec3 kDestinationHalfExtents{2.0f, 4.0f, 2.0f};

bool Pending(unsigned char s) {
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}
bool Targeting(unsigned char s) { return s == DT_CROWDAGENT_TARGET_VALID || Pending(s); }
Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }
}  // namespace

NavMeshSystem::NavMeshSystem() : world_(World::Current()) {
    settings_ = NavMeshSettings::FromSceneSettings(SceneManager::ActiveSceneSettings(), SceneLabel());
}

// Agents can outlive the system, so their link to it and their index into its crowd are cleared
// before both go.
NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->parked_ = false;
        a->registered_ = false;
        a->system_ = nullptr;
    }
}

int NavMeshSystem::RecastBakeCount() { return g_recastBakes; }
int NavMeshSystem::CacheHitCount() { return g_cacheHits; }
int NavMeshSystem::FileCacheHitCount() { return g_fileHits; }
void NavMeshSystem::ClearBakeCache() { NavMeshCache::Clear(); }
int NavMeshSystem::crowdCapacity() const { return crowd_ ? crowd_->capacity() : 0; }
// Counts the flags because parkedCount_ is set at the end of AfterRoutines and Wake does not lower
// it. Between steps it can be too high but not too low, which is what lets WakeAll stop early at
// zero.
size_t NavMeshSystem::parkedAgentCount() const {
    return static_cast<size_t>(
        std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->parked_; }));
}

std::string NavMeshSystem::SceneLabel() const {
    const std::string& n = SceneManager::ActiveSceneName();
    return n.empty() ? std::string("the scene") : "scene \"" + n + "\"";
}

// Settings handed to Bake last until here; a newly loaded scene goes back to its own.
void NavMeshSystem::AfterSceneLoad() {
    settingsExplicit_ = false;
    settings_ = NavMeshSettings::FromSceneSettings(SceneManager::ActiveSceneSettings(), SceneLabel());
    geometryDirty_ = true;
    EnsureCurrent();
}

// Forcing gets past the unchanged-input test in Rebuild, not past the caches: with the same
// geometry and settings the mesh may still come from memory or disk, but the crowd is built anew
// and agents are placed again.
bool NavMeshSystem::Bake() {
    if (!settingsExplicit_)
        settings_ = NavMeshSettings::FromSceneSettings(SceneManager::ActiveSceneSettings(), SceneLabel());
    geometryDirty_ = true;
    forceRebuild_ = true;
    EnsureCurrent();
    return hasNavMesh();
}

// The settings given here stick: a later Bake without arguments uses them too, until the next
// scene load.
bool NavMeshSystem::Bake(const NavMeshSettings& s) {
    settings_ = s;
    settingsExplicit_ = true;
    geometryDirty_ = true;
    forceRebuild_ = true;
    EnsureCurrent();
    return hasNavMesh();
}

// The order matters: the check may ask for a collect, the collect may replace the crowd and ask
// for placement, and agents can only be placed on the crowd that results. Agents whose last try
// failed are skipped here; Rebuild clears that mark when the mesh is new.
void NavMeshSystem::Refresh() {
    if (geometryCheck_) {
        geometryCheck_ = false;
        if (StaticWorldChanged()) geometryDirty_ = true;
    }
    if (geometryDirty_) {
        geometryDirty_ = false;
        if (World* w = world_ ? world_ : World::Current()) CollectAndRebuild(*w);
        forceRebuild_ = false;
    }
    if (placementPending_) {
        placementPending_ = false;
        for (NavMeshAgent* a : agents_)
            if (a->crowdIndex_ < 0 && !a->placeTried_) Place(a, true);
    }
}

void NavMeshSystem::CollectAndRebuild(World& w) {
    ++geometryCollects_;
    const PhysicsWorld* pw = w.FindSystem<PhysicsWorld>();
    seenStatic_ = pw != nullptr;
    // Read before collecting, so a change made meanwhile shows up as a difference at the next
    // check.
    seenStaticChanges_ = pw ? pw->staticGeometryChanges() : 0;
    NavGeometry g = NavGeometry::CollectStatic(w, &collectedScratch_);
    seenVolumes_.clear();
    for (Collider* c : collectedScratch_) seenVolumes_.push_back({c, c->transform()->changeCount(), c->ShapeKey()});
    Rebuild(g, forceRebuild_);
}

// Answers true when in doubt, for example without a physics world. A wrong true costs one collect,
// after which Rebuild finds the same hash and keeps the mesh. The loop covers just the colliders
// collected last time, so a new one has to show in the physics world's counter.
bool NavMeshSystem::StaticWorldChanged() const {
    World* w = world_ ? world_ : World::Current();
    const PhysicsWorld* pw = w ? w->FindSystem<PhysicsWorld>() : nullptr;
    if (!pw || !seenStatic_ || pw->staticGeometryChanges() != seenStaticChanges_) return true;
    for (const SeenVolume& v : seenVolumes_) {
        const Collider* c = v.collider.Get();
        if (!c || !c->isActiveAndEnabled() || c->isTrigger || c->transform()->changeCount() != v.poseStamp ||
            c->ShapeKey() != v.shapeKey)
            return true;
    }
    return false;
}

// The geometry hash seeds the settings hash, so a change in either gives another key. Without
// force, an unchanged key leaves mesh, crowd and agents as they are.
void NavMeshSystem::Rebuild(const NavGeometry& g, bool force) {
    const uint64_t key = settings_.Hash(g.Hash());
    if (!force && haveInput_ && key == inputHash_) return;

    // The crowd goes with the old mesh; agents keep their destinations and are placed anew.
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->parked_ = false;
    }
    parkedDirty_ = true;
    // Has to come before baked_ is replaced below, since the crowd was built on a bare pointer to
    // that mesh.
    crowd_.reset();
    inputHash_ = key;
    haveInput_ = true;

    const auto t0 = std::chrono::steady_clock::now();
    auto msSince = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    if (const BakedNavMesh* hit = NavMeshCache::Find(key)) {
        // The copy shares ownership of the mesh, so it stays alive here even after the cache drops
        // its entry.
        baked_ = *hit;
        ++g_cacheHits;
        Log::Debug("navmesh: {} reuses its earlier bake ({} polygons)", SceneLabel(), baked_.polyCount);
    } else if (!g.empty() && NavMeshCache::Load(key, baked_)) {
        ++g_fileHits;
        Log::Info("navmesh: read {} polygons for {} from the cache in {:.2f} ms", baked_.polyCount, SceneLabel(),
                  msSince(t0));
        NavMeshCache::Store(key, baked_);
    } else {
        baked_ = {};
        if (!g.empty()) {
            NavMeshBuildResult r = BuildNavMeshData(g, settings_);
            ++g_recastBakes;
            if (!r.error.empty()) Log::Warning("navmesh: bake of {} failed: {}", SceneLabel(), r.error);
            // Gives null for empty data, which is how both a refused bake and one with nothing
            // walkable end up without a mesh.
            baked_.mesh = MakeDetourNavMesh(r.data.data(), static_cast<int>(r.data.size()));
            baked_.polyCount = baked_.mesh ? r.polyCount : 0;
            Log::Info("navmesh: baked {} polygons from {} triangles for {} in {:.1f} ms", baked_.polyCount,
                      g.triangleCount(), SceneLabel(), msSince(t0));
            // A refused bake is tried again next run rather than remembered.
            if (r.error.empty() && (baked_.mesh || r.data.empty())) NavMeshCache::Save(key, r.data);
        }
        // Stored even when the mesh is null, so the same input is not baked again in this process
        // while the entry lasts.
        NavMeshCache::Store(key, baked_);
    }

    const Json& sceneSettings = SceneManager::ActiveSceneSettings();
    // A scene with no agents and no navmesh settings is not expected to have walkable ground, so
    // its lack of colliders is not worth a warning.
    const bool wanted = !agents_.empty() || (sceneSettings.is_object() && sceneSettings.contains("navmesh"));
    if (g.empty()) {
        if (wanted)
            Log::Warning("navmesh: {} has no walkable geometry (no static colliders); agents stay off the mesh",
                         SceneLabel());
    } else if (!baked_.mesh) {
        Log::Warning(
            "navmesh: {}: its static geometry ({} triangles) has no surface walkable by agents of "
            "radius {} m, height {} m, climb {} m, slope {} degrees",
            SceneLabel(), g.triangleCount(), settings_.agentRadius, settings_.agentHeight, settings_.agentMaxClimb,
            settings_.agentMaxSlope);
    }

    if (baked_.mesh) {
        // Doubles from 64 until the registered agents fit: 64 agents keep 64, 65 take 128 and 129
        // take 256.
        int capacity = 64;
        while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
        crowd_ = std::make_unique<NavCrowd>(baked_.mesh.get(), settings_.agentRadius, capacity);
        // Polygon references belong to one mesh, so this number also tells SetDestination that a
        // remembered lookup is out of date.
        ++crowdBuilds_;
        if (!crowd_->ok()) {
            Log::Error("navmesh: could not set up the agent crowd");
            crowd_.reset();
        } else {
            // The user pointer is the agent that Place and ApplyParams put in userData; when the
            // crowd gives it another slot, its index follows.
            crowd_->onMoved = [](void* user, int idx) { static_cast<NavMeshAgent*>(user)->crowdIndex_ = idx; };
        }
    }
    for (NavMeshAgent* a : agents_) {
        a->placeTried_ = false;
        a->offMeshReported_ = false;
    }
    placementPending_ = !agents_.empty();
}

// Raises flags instead of placing at once, so many agents registered together share one geometry
// check. A destination from an earlier registration is dropped.
void NavMeshSystem::Register(NavMeshAgent* a) {
    if (a->registered_) return;
    if (!world_) world_ = a->gameObject()->world();
    a->registered_ = true;
    a->crowdIndex_ = -1;
    a->parked_ = false;
    a->placeTried_ = false;
    a->offMeshReported_ = false;
    a->hasDestination_ = false;
    a->arrived_ = false;
    agents_.push_back(a);
    // Level content switched on brings its agents: look at the geometry again before use, if
    // the static world changed since.
    geometryCheck_ = true;
    placementPending_ = true;
}

void NavMeshSystem::Unregister(NavMeshAgent* a) {
    if (!a->registered_) return;
    Detach(a);
    a->registered_ = false;
    std::erase(agents_, a);
    parkedDirty_ = true;  // it may still be listed
}

// Expects an agent that is not in the crowd, since its index is overwritten. The result is read
// from crowdIndex_, which stays -1 on failure. The position tried is kept so that AfterRoutines
// does not search again until the object has moved by more than a millimetre.
void NavMeshSystem::Place(NavMeshAgent* a, bool logFailure) {
    const Vec3 p = a->transform()->position();
    a->placeTried_ = true;
    a->lastPlaceTry_ = p;
    a->crowdIndex_ = -1;
    if (!crowd_) return;
    // The search box grows with the agent but is at least 1 m to each side: a radius of 0.5 gives
    // 1 m and 0.8 gives 1.6 m; a height of 2 gives 1 m up and down and 3 gives 1.5 m.
    const float hx = std::max(1.0f, 2.0f * settings_.agentRadius);
    const float hy = std::max(1.0f, 0.5f * settings_.agentHeight);
    const float half[3] = {hx, hy, hx};
    float nearest[3];
    if (!crowd_->Nearest(&p.x, half, nearest)) {
        if (logFailure && !a->offMeshReported_) {
            a->offMeshReported_ = true;
            Log::Warning(
                "navmesh: agent on \"{}\" at ({:.2f}, {:.2f}, {:.2f}) is not on the navmesh; it stays off "
                "the mesh until moved onto it",
                a->gameObject()->name, p.x, p.y, p.z);
        }
        return;
    }
    dtCrowdAgentParams params = MakeCrowdAgentParams(a->radius, a->height, a->speed * a->speedScale, a->acceleration);
    params.userData = a;
    // The crowd fills the first slot it sees inactive, and a parked agent's looks so.
    WakeAll();
    const int idx = crowd_->Add(nearest, params);
    if (idx < 0) {
        Log::Error("navmesh: the crowd refused the agent on \"{}\"", a->gameObject()->name);
        return;
    }
    a->crowdIndex_ = idx;
    a->placeTried_ = false;
    a->offMeshReported_ = false;
    // The object's own position, not the snapped one; otherwise the gap between the two would pass
    // for a move of the object at the next step.
    a->lastWritten_ = p;
    a->remainingFrame_ = -1;
    // This is how a destination survives a rebuild or a jump: it is looked up again on the current
    // mesh.
    if (a->hasDestination_) RequestTarget(a);
}

// Wakes first so that the parked state is gone before the slot is given up. Marking the current
// position as tried keeps the agent off the mesh until its object moves. Unlike a rebuild, this
// drops the destination.
void NavMeshSystem::Detach(NavMeshAgent* a) {
    Wake(a);
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->Remove(a->crowdIndex_);
    a->crowdIndex_ = -1;
    a->placeTried_ = true;
    a->lastPlaceTry_ = a->transform()->position();
    a->hasDestination_ = false;
    a->arrived_ = false;
}

// Needs an agent already in the crowd. The destination becomes the snapped point, the form
// SetDestination compares with; if nothing is near enough or the request is refused, it is
// dropped.
void NavMeshSystem::RequestTarget(NavMeshAgent* a) {
    float nearest[3];
    const dtPolyRef ref = crowd_->Nearest(&a->destination_.x, &kDestinationHalfExtents.x, nearest);
    if (!ref || !crowd_->crowd().requestMoveTarget(a->crowdIndex_, ref, nearest)) {
        a->hasDestination_ = false;
        return;
    }
    a->destination_ = V(nearest);
}

bool NavMeshSystem::Attached(NavMeshAgent* a) {
    EnsureCurrent();
    return a->crowdIndex_ >= 0;
}

const dtCrowdAgent* NavMeshSystem::CrowdAgent(const NavMeshAgent* a) const {
    if (!crowd_ || a->crowdIndex_ < 0) return nullptr;
    return crowd_->crowd().getAgent(a->crowdIndex_);
}

// Needs no agent. On failure hit keeps its old value.
bool NavMeshSystem::SamplePosition(const Vec3& p, const Vec3& halfExtents, Vec3& hit) {
    EnsureCurrent();
    if (!crowd_) return false;
    float nearest[3];
    if (!crowd_->Nearest(&p.x, &halfExtents.x, nearest)) return false;
    hit = V(nearest);
    return true;
}

// True also for a partial route, so a caller who must reach the goal has to compare the last
// corner with it. On failure corners is left empty. At most 64 corners come back, even when 100
// are asked for.
bool NavMeshSystem::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int maxCorners) {
    corners.clear();
    EnsureCurrent();
    if (!crowd_ || maxCorners <= 0) return false;
    float start[3], end[3];
    const dtPolyRef startRef = crowd_->Nearest(&from.x, &kDestinationHalfExtents.x, start);
    const dtPolyRef endRef = crowd_->Nearest(&to.x, &kDestinationHalfExtents.x, end);
    if (!startRef || !endRef) return false;
    // A longer route is cut here and then treated like a partial one, ending on its last polygon.
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    dtNavMeshQuery& q = crowd_->query();
    if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &crowd_->filter(), polys, &polyCount, kMaxPolys)) ||
        polyCount == 0)
        return false;
    // A partial route ends on the last polygon reached: aim at its nearest point to the goal.
    if (polys[polyCount - 1] != endRef) q.closestPointOnPoly(polys[polyCount - 1], end, end, nullptr);
    constexpr int kMaxCorners = 64;
    float pts[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, polys, polyCount, pts, nullptr, nullptr, &count,
                                          std::min(maxCorners, kMaxCorners))))
        return false;
    for (int i = 0; i < count; ++i) corners.push_back(V(&pts[i * 3]));
    return !corners.empty();
}

bool NavMeshSystem::SetDestination(NavMeshAgent* a, const Vec3& target) {
    EnsureCurrent();
    if (!crowd_ || a->crowdIndex_ < 0) return false;
    float nearest[3] = {0, 0, 0};
    dtPolyRef ref;
    // The same raw target on the same crowd build snaps to the same point, so the lookup is
    // skipped. A failed lookup is remembered too, as a zero reference, and fails again at no cost.
    if (a->askedBuild_ == crowdBuilds_ && a->askedTarget_ == target) {
        ref = static_cast<dtPolyRef>(a->askedRef_);
        std::copy(a->askedNearest_, a->askedNearest_ + 3, nearest);
    } else {
        ref = crowd_->Nearest(&target.x, &kDestinationHalfExtents.x, nearest);
        a->askedBuild_ = crowdBuilds_;
        a->askedTarget_ = target;
        a->askedRef_ = ref;
        std::copy(nearest, nearest + 3, a->askedNearest_);
    }
    if (!ref) return false;
    const Vec3 snapped = V(nearest);
    const dtCrowdAgent* ag = crowd_->crowd().getAgent(a->crowdIndex_);
    // Asking again for the same point (scripts do, every few frames) keeps the plan in hand.
    if (a->hasDestination_ && Targeting(ag->targetState) && ag->targetRef == ref &&
        glm::length(snapped - a->destination_) < 1e-3f)
        return true;
    // A parked agent is skipped by the crowd's step and would not act on the request.
    Wake(a);
    if (!crowd_->crowd().requestMoveTarget(a->crowdIndex_, ref, nearest)) return false;
    a->destination_ = snapped;
    a->hasDestination_ = true;
    a->arrived_ = false;
    a->remainingFrame_ = -1;
    return true;
}

void NavMeshSystem::ResetPath(NavMeshAgent* a) {
    Wake(a);
    if (crowd_ && a->crowdIndex_ >= 0) crowd_->crowd().resetMoveTarget(a->crowdIndex_);
    a->hasDestination_ = false;
    a->arrived_ = false;
    a->remainingFrame_ = -1;
}

// The object is moved even when the result is false; it then stands at p, off the mesh. The move
// has to come before Place, which searches around the object's position. Any destination is lost.
bool NavMeshSystem::Warp(NavMeshAgent* a, const Vec3& p) {
    EnsureCurrent();
    Detach(a);
    a->transform()->SetPosition(p);
    Place(a, false);
    if (a->crowdIndex_ < 0) {
        a->offMeshReported_ = true;  // the caller hears it from the result
        return false;
    }
    const dtCrowdAgent* ag = crowd_->crowd().getAgent(a->crowdIndex_);
    a->transform()->SetPosition(V(ag->npos));
    // Read back from the transform, because AfterRoutines compares with what the transform
    // reports, and that may differ slightly from the value set.
    a->lastWritten_ = a->transform()->position();
    return true;
}

// Brings a placed agent to where its object now stands. No real move returns at once and leaves a
// parked agent parked; up to 2 m across and about an agent's height up or down slides along the
// corridor; anything further is removed and placed again. A shift of 0.5 m slides, one of 3 m is a
// jump.
void NavMeshSystem::FollowObject(NavMeshAgent* a, const Vec3& p) {
    dtCrowdAgent* ag = crowd_->crowd().getEditableAgent(a->crowdIndex_);
    const float dx = p.x - ag->npos[0], dz = p.z - ag->npos[2];
    const float across = std::sqrt(dx * dx + dz * dz);
    const float dy = std::abs(p.y - ag->npos[1]);
    // The mesh's surface is a few centimetres off the ground's: an object standing where it was
    // last followed is where the agent is, whatever the heights say.
    if (across < 1e-4f && (dy < 1e-4f || glm::length(p - a->lastWritten_) < 1e-4f)) return;
    Wake(a);
    if (across <= kFollowReach && dy <= std::max(1.0f, settings_.agentHeight) && ag->corridor.getPathCount() > 0) {
        // Moves along the mesh surface, so a border can stop the agent short of p.
        ag->corridor.movePosition(&p.x, &crowd_->query(), &crowd_->filter());
        dtVcopy(ag->npos, ag->corridor.getPos());
        a->lastWritten_ = p;
        return;
    }
    // A jump (teleport, knock-back): find the mesh again around the new position; the
    // destination is asked for again from there.
    crowd_->Remove(a->crowdIndex_);
    a->crowdIndex_ = -1;
    Place(a, true);
    if (a->crowdIndex_ < 0) a->hasDestination_ = false;
}

// Length of the route left, or infinity while there is no destination or its path is still being
// worked out. The sum is kept for the frame, and setting remainingFrame_ to -1 discards it. The
// state is tested before the kept value, so a lost target is not answered with an old distance.
float NavMeshSystem::RemainingDistance(const NavMeshAgent* a) {
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a->hasDestination_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kInf;
    if (a->remainingFrame_ == Time::frameCount()) return a->remainingCache_;
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return kInf;
    constexpr int kMaxPoints = 64;
    float pts[kMaxPoints * 3];
    int count = 0;
    float total = kInf;
    if (dtStatusSucceed(crowd_->query().findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), pts,
                                                         nullptr, nullptr, &count, kMaxPoints)) &&
        count > 0) {
        total = 0;
        Vec3 prev = V(c.getPos());
        for (int i = 0; i < count; ++i) {
            const Vec3 q = V(&pts[i * 3]);
            total += glm::length(q - prev);
            prev = q;
        }
        // A path with more turns than we walked: the rest counts as a straight line.
        if (count == kMaxPoints) total += glm::length(V(c.getTarget()) - prev);
    }
    a->remainingFrame_ = Time::frameCount();
    a->remainingCache_ = total;
    return total;
}

// Turns the agent's settings and progress into crowd parameters, and needs an agent in the crowd.
// It finds the distance left, decides arrival, limits the speed for braking and then sends the
// parameters if they differ.
void NavMeshSystem::ApplyParams(NavMeshAgent* a) {
    const dtCrowdAgent* ag = crowd_->crowd().getAgent(a->crowdIndex_);
    const bool following = a->hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    float remaining = kInf;
    if (following) {
        // The crowd's next corners give the distance when the path ends among them, or a lower
        // bound that is enough while it is well beyond any braking distance.
        float sum = 0;
        Vec3 prev = V(ag->npos);
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vec3 q = V(&ag->cornerVerts[i * 3]);
            sum += glm::length(q - prev);
            prev = q;
        }
        const bool endInSight = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        const float top = a->speed * a->speedScale;
        // Distance needed to stop, v²/2a: at speed 3.5 and acceleration 8 it is 12.25 / 16, about
        // 0.77 m. With no stopping distance, corners adding up to more than 1.27 m are then
        // enough, and the full route need not be walked.
        const float braking = a->acceleration > 0 ? top * top / (2.0f * a->acceleration) : 0.0f;
        if (ag->ncorners == 0)
            remaining = glm::length(V(ag->corridor.getTarget()) - V(ag->npos));
        else if (endInSight || sum > a->stoppingDistance + braking + 0.5f)
            remaining = sum;
        else
            remaining = RemainingDistance(a);
    }
    // Decided afresh at each check, so an agent pushed away from its goal sets off again.
    a->arrived_ = following && remaining <= std::max(a->stoppingDistance, kArriveEpsilon);

    float maxSpeed = std::max(0.0f, a->speed * a->speedScale);
    if (a->stopped_ || a->arrived_ || a->heldAtGoal_) {
        maxSpeed = 0;
    } else if (following && a->autoBraking && a->acceleration > 0 && std::isfinite(remaining)) {
        // The highest speed that can still be braked to zero in the distance left: at acceleration
        // 8, 1 m allows 4 m/s and 0.25 m allows 2 m/s.
        maxSpeed =
            std::min(maxSpeed, std::sqrt(2.0f * a->acceleration * std::max(0.0f, remaining - a->stoppingDistance)));
    }
    dtCrowdAgentParams p = MakeCrowdAgentParams(a->radius, a->height, maxSpeed, a->acceleration);
    // Avoidance sampling steers around other agents, but it also shies away from the mesh's
    // border, which the bake has already pulled in by the agent radius; alone, or on the last
    // stretch, the agent follows its path as planned so that it reaches points by a wall. It
    // has nothing to choose from at zero speed.
    const bool lastStretch = following && remaining <= a->stoppingDistance + 2.0f * a->radius;
    if (maxSpeed <= 0 || ag->nneis == 0 || lastStretch)
        p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    // An agent that wants no velocity uses its neighbours only to be pushed out of the ones it
    // overlaps (steering and separation scale to its zero speed): the wide search a walker needs
    // to see others coming costs a standing crowd most of its update for nothing.
    if (maxSpeed <= 0 || !following) p.collisionQueryRange = std::max(p.radius, 0.1f) + widestRadius_ + 0.1f;
    // The update replaces the whole parameter block, so without this the crowd would lose its way
    // back to the agent.
    p.userData = a;
    // Sending only differences keeps a standing agent parked. A parameter that starts to vary has
    // to join this test, or its change alone would not reach the crowd.
    const dtCrowdAgentParams& q = ag->params;
    if (p.maxSpeed != q.maxSpeed || p.maxAcceleration != q.maxAcceleration || p.radius != q.radius ||
        p.height != q.height || p.updateFlags != q.updateFlags || p.collisionQueryRange != q.collisionQueryRange) {
        Wake(a);
        crowd_->crowd().updateAgentParameters(a->crowdIndex_, &p);
    }
}

// One step in three parts: bring objects and settings into the crowd, step it, then write
// positions and rotations back and decide who parks. With a dt of 0 the step and the turning are
// left out.
void NavMeshSystem::AfterRoutines(float dt) {
    if (agents_.empty()) return;
    EnsureCurrent();
    if (!crowd_) return;
    // Found before the loop because it sizes the neighbour search of standing agents: a radius of
    // 0.5 beside a widest one of 0.8 searches 1.4 m, just past the 1.3 m at which the two touch.
    widestRadius_ = 0;
    for (const NavMeshAgent* a : agents_) widestRadius_ = std::max(widestRadius_, a->radius);
    for (NavMeshAgent* a : agents_) {
        Transform* t = a->transform();  // kept in the agent: its object's record is not read
        uint64_t stamp = 0;
        if (a->parked_) {
            stamp = t->changeCount();
            // A parked agent is not stepped, so its crowd state is as it was when last checked.
            if (a->parkedInputs_ && a->parkedInputs_->Matches(*a, stamp, widestRadius_)) continue;
        }
        const Vec3 p = t->position();
        if (a->crowdIndex_ < 0) {
            if (!a->placeTried_ || glm::length(p - a->lastPlaceTry_) > 1e-3f) Place(a, true);
        } else if (!a->updatePosition || glm::length(p - a->lastWritten_) > 1e-4f) {
            // With updatePosition off the object leads, so it is compared at each check; otherwise
            // just a shift from the position last written counts as a move made elsewhere.
            FollowObject(a, p);
        }
        if (a->crowdIndex_ >= 0) ApplyParams(a);
        // Reached still parked only if the full check changed nothing, so later steps may skip it
        // while these inputs match.
        if (a->parked_) a->parkedInputs_ = NavMeshAgent::ParkedInputs::Of(*a, stamp, widestRadius_);
    }
    // Comes after the loop because it uses the new speeds and ranges, and before the update so
    // that agents woken here are stepped in this frame.
    WakeNeighbours();
    if (dt > 0) {
        timespec t0{}, t1{};
        // Thread CPU time leaves out the time the thread spends waiting or switched out.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        crowd_->crowd().update(dt, nullptr);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        crowdUpdateSeconds_ +=
            static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) * 1e-9;
    }
    parkedCount_ = 0;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        a->remainingFrame_ = -1;
        if (a->parked_) {
            // Still parked: not stepped, and nothing changed its crowd state since it parked (all
            // that would wakes it first), so it stays parkable and has no velocity to turn to.
            ++parkedCount_;
            if (a->updatePosition) {
                Transform* t = a->transform();
                t->SetPosition(V(crowd_->crowd().getAgent(a->crowdIndex_)->npos));
                a->lastWritten_ = t->position();
                // Standing where it was just put, with the settings it was checked with, the next
                // check would find nothing to do either.
                if (a->parkedInputs_) a->parkedInputs_->poseStamp = t->changeCount();
            }
            continue;
        }
        const dtCrowdAgent* ag = crowd_->crowd().getAgent(a->crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            const Vec3 p = a->transform()->position();
            Log::Warning("navmesh: agent on \"{}\" lost the navmesh at ({:.2f}, {:.2f}, {:.2f})", a->gameObject()->name,
                         p.x, p.y, p.z);
            // Takes the agent out along with its destination; it is tried again once its object
            // moves.
            Detach(a);
            continue;
        }
        // Two steps standing first: one woken for a neighbour stays for the neighbour to see.
        a->stillSteps_ = Parkable(*ag) ? static_cast<uint8_t>(std::min(a->stillSteps_ + 1, 2)) : 0;
        if (a->stillSteps_ >= 2) {
            a->parked_ = true;
            // Makes the next step run one full check before the agent may be skipped.
            a->parkedInputs_.reset();
            parkedDirty_ = true;
            crowd_->crowd().getEditableAgent(a->crowdIndex_)->active = false;
        }
        parkedCount_ += a->parked_;
        Transform* t = a->transform();
        if (a->updatePosition) {
            t->SetPosition(V(ag->npos));
            a->lastWritten_ = t->position();
        }
        if (a->updateRotation && dt > 0) {
            // Height is left out so that a slope does not tilt the object. Below 0.1 m/s the
            // heading is kept, since the direction of so small a velocity means little.
            const Vec3 flat(ag->vel[0], 0, ag->vel[2]);
            if (glm::length(flat) > 0.1f)
                t->SetRotation(math::RotateTowards(t->rotation(), math::LookRotation(flat), a->angularSpeed * dt));
        }
    }
}

}  // namespace eng
