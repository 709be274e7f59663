#pragma once
// Scene queries and global settings of the physics of the current World.
// Queries see the colliders as the Transforms place them now and ignore trigger volumes.
// Layer masks: bit n set = layer n takes part; ~0 = every layer.
// `ignore`: a body whose colliders (solid and triggers riding on it) a query skips, for probes
// cast from inside their own caster; a static collider skips only itself. Empty skips nothing.
#include "platform/core/Math.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};      // unit, facing the query
    float distance = 0;  // metres from the query's start
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null when static

    GameObject* gameObject() const;
    Transform* transform() const;  // the collider's object (not the body's)
};

// What a query skips: a body with all its colliders, or a collider (its body's when it has one).
struct QueryIgnore {
    const Rigidbody* body = nullptr;
    const Collider* collider = nullptr;
    QueryIgnore() = default;
    QueryIgnore(std::nullptr_t) {}
    QueryIgnore(const Rigidbody* rb) : body(rb) {}
    QueryIgnore(const Collider* c) : collider(c) {}
    bool empty() const { return !body && !collider; }
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;
    // Colliders on this layer meet bodies and triggers as the layer matrix says, but no query
    // sees them, whatever its mask: effects that only touch (a blast, a shot) stay out of the
    // probes and sight lines of everything else.
    static constexpr int kIgnoreRaycastLayer = 2;

    static inline Vec3 gravity{0, -9.81f, 0};  // m/s², read at every step

    // Hands Bullet what moved since the last query, as every query does first. A script that
    // skips a query it would make (its answer cannot have changed) calls this in its place, so
    // the world steps on exactly as it would have.
    static void SyncTransforms();
    // Nearest hit along the ray within maxDistance; `direction` need not be unit length.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers, QueryIgnore ignore = {});
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers, QueryIgnore ignore = {});
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers, QueryIgnore ignore = {});
    // The same into `out` (cleared first; its capacity is kept, so a buffer kept by the caller
    // stops allocating once it is big enough). Returns the number of hits.
    static size_t RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                             float maxDistance = kInfinity, int layerMask = kAllLayers, QueryIgnore ignore = {});
    // Nearest hit on the segment from start to end.
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = kAllLayers,
                         QueryIgnore ignore = {});
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = kAllLayers, QueryIgnore ignore = {});
    // A sphere swept along the ray; the nearest collider it would touch. Colliders that already
    // overlap the sphere at the start are not reported (skipping the caster is far cheaper).
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kAllLayers, QueryIgnore ignore = {});
    // Colliders whose volume overlaps the sphere (each once), triggers only when asked.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                                bool includeTriggers = false, QueryIgnore ignore = {});
    // The same into `out` (cleared first, capacity kept). Returns the number found.
    static size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                int layerMask = kAllLayers, bool includeTriggers = false, QueryIgnore ignore = {});

    // The two colliders stop (or resume) colliding and reporting to each other. Kept until either
    // is destroyed. Between bodies made of several colliders, the bodies stop colliding only once
    // every pair of their solid colliders is ignored.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider* a, Collider* b);
    // For all worlds: colliders on these layers stop (or resume) colliding with each other.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Layers a collider on `layer` collides with, as a mask.
    static int CollisionMask(int layer);
};

}  // namespace eng
