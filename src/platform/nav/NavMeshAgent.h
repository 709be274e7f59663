#pragma once
// A traveller on the world's navmesh, steered by the crowd of the NavMeshSystem. Asking for a
// destination only files a request: paths are planned over the next frames by the crowd's
// path queue, so many requests in one frame cost little.
//
// While enabled on an active object the agent is placed on the mesh at its object's position
// (within ±max(1, 2·agentRadius) m across and ±max(1, agentHeight/2) m up and down of the
// bake settings); an agent that finds no mesh there reports isOnNavMesh() false and tries again
// whenever its object moves. Once a frame, after Update and routines, the crowd steps and the
// agent moves its object (updatePosition) and turns it toward its velocity (updateRotation).
// With updatePosition off the agent still plans and steers, but follows its object's position
// instead of setting it: the object's own locomotion reads desiredVelocity and moves it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <optional>

namespace eng {

class NavMeshSystem;

class NavMeshAgent final : public Behaviour {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override = default;

    // Settings, read by the crowd every frame.
    float speed = 3.5f;  // top speed, m/s [>= 0] (times speedScale)
    // Metres per second per unit of speed, for owners that keep `speed` as a fraction of a top
    // speed of their own (the enemies: 0.5 walk, 1 run). The crowd steers at speed x speedScale.
    float speedScale = 1.0f;        // [>= 0]; runtime, not a scene field
    float acceleration = 8.0f;      // m/s² [>= 0]
    float angularSpeed = 120.0f;    // turn rate toward the velocity, degrees/s
    float stoppingDistance = 0.0f;  // stop steering this close to the destination, metres
    float radius = 0.5f;            // metres, for avoiding other agents
    float height = 2.0f;            // metres
    bool autoBraking = true;        // slow down so as to stop at stoppingDistance
    bool updatePosition = true;     // the agent moves its object
    bool updateRotation = true;     // the agent turns its object

    // Files a path request toward the point of the mesh nearest `target` (searched within
    // ±2 m across, ±4 m up and down). False, keeping the current path, when the agent is off
    // the mesh or no mesh lies near `target`.
    bool SetDestination(const Vec3& target);
    // The point last accepted by SetDestination (on the mesh), or the object's position.
    Vec3 destination() const;
    void ResetPath();

    // A stopped agent keeps its path but does not steer (desiredVelocity reads zero).
    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool s) { stopped_ = s; }
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }

    // The owner's locomotion has brought its object to rest at the goal, inside a dead band
    // the crowd does not know of: until released the agent counts as arrived (desiredVelocity
    // reads zero and the crowd stops steering it), so that whoever waits for the arrival sees it.
    bool isHeldAtGoal() const { return heldAtGoal_; }
    void SetHeldAtGoal(bool held) { heldAtGoal_ = held; }

    bool hasPath() const;
    bool pathPending() const;
    // Metres along the path to its end; infinity while unknown (no path, or still planning).
    float remainingDistance() const;
    Vec3 desiredVelocity() const;  // m/s: where the agent wants to go now (zero on arrival)
    Vec3 velocity() const;         // m/s: the simulated motion
    Vec3 nextPosition() const;     // the simulated position (the object's while off the mesh)
    bool isOnNavMesh() const;
    bool isOnOffMeshLink() const { return false; }  // the baked meshes have no links

    // Places the agent (and moves its object) at the mesh point nearest `position`, clearing
    // the path. Off the mesh: moves the object there, detaches and returns false.
    bool Warp(const Vec3& position);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    NavMeshSystem* System() const;

    // Runtime state, owned by the system; never copied.
    NavMeshSystem* system_ = nullptr;
    int crowdIndex_ = -1;  // slot in the crowd, -1 while off the mesh
    bool registered_ = false;
    bool parked_ = false;     // left out of the crowd's steps while nothing could move it
    uint8_t stillSteps_ = 0;  // crowd steps in a row it could have been parked, up to 2
    // What the crowd's parameters and the followed position were made from, the last frame a
    // parked agent was checked: while none of it changes, checking again would change nothing.
    // The object's position is seen through its transform's change stamp (equal stamps, same
    // pose); the settings are plain fields that anyone may write, so they are compared.
    struct ParkedInputs {
        uint64_t poseStamp = 0;
        float speed = 0, speedScale = 0, acceleration = 0, stoppingDistance = 0, radius = 0, height = 0;
        float widestRadius = 0;
        bool autoBraking = false, updatePosition = false, stopped = false, heldAtGoal = false;
        bool hasDestination = false;
        static ParkedInputs Of(const NavMeshAgent& a, uint64_t stamp, float widest) {
            return {stamp,      a.speed,       a.speedScale,     a.acceleration, a.stoppingDistance,
                    a.radius,   a.height,      widest,           a.autoBraking,  a.updatePosition,
                    a.stopped_, a.heldAtGoal_, a.hasDestination_};
        }
        // Of(a, stamp, widest) == *this, without making the copy (floats compare as floats).
        bool Matches(const NavMeshAgent& a, uint64_t stamp, float widest) const {
            return poseStamp == stamp && speed == a.speed && speedScale == a.speedScale &&
                   acceleration == a.acceleration && stoppingDistance == a.stoppingDistance && radius == a.radius &&
                   height == a.height && widestRadius == widest && autoBraking == a.autoBraking &&
                   updatePosition == a.updatePosition && stopped == a.stopped_ && heldAtGoal == a.heldAtGoal_ &&
                   hasDestination == a.hasDestination_;
        }
    };
    // The flags and positions every frame's steps read sit with the settings above: with a
    // crowd, each line of the record is a cache miss of its own.
    bool stopped_ = false;
    bool heldAtGoal_ = false;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool offMeshReported_ = false;  // the "not on the navmesh" line was logged
    Vec3 lastWritten_{0};           // position the agent last gave its object
    mutable int64_t remainingFrame_ = -1;
    mutable float remainingCache_ = 0;
    Vec3 destination_{0};
    std::optional<ParkedInputs> parkedInputs_;  // none until checked while parked
    // The last point asked for and where it met the mesh of crowd build `askedBuild_` (0: none):
    // scripts ask for the same point every few frames.
    Vec3 askedTarget_{0};
    float askedNearest_[3] = {0, 0, 0};
    uint64_t askedRef_ = 0;
    uint64_t askedBuild_ = 0;
    Vec3 lastPlaceTry_{0};  // object position of the last failed placement
    bool placeTried_ = false;
};

}  // namespace eng
