#pragma once
// Scene queries and global settings of the physics of the current World.
// Queries see the colliders as the Transforms place them now and ignore trigger volumes.
// Layer masks: bit n set = layer n takes part; ~0 = every layer.
#include "platform/core/Math.h"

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

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;

    static inline Vec3 gravity{0, -9.81f, 0};  // m/s², read at every step

    // Nearest hit along the ray within maxDistance; `direction` need not be unit length.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity, int layerMask = kAllLayers);
    // Nearest hit on the segment from start to end.
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = kAllLayers);
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = kAllLayers);
    // A sphere swept along the ray; the nearest collider it would touch. Colliders that already
    // overlap the sphere at the start are not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kAllLayers);
    // Colliders whose volume overlaps the sphere (each once), triggers only when asked.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                                bool includeTriggers = false);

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
