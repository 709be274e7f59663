#pragma once
// World-space triangles a navmesh is baked from, with the hash the bake cache keys on.
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace eng {

class Collider;
class World;

struct NavGeometry {
    // A closed convex volume's ground print: Recast sees only surfaces, so without it the floor
    // under a tall block stays walkable inside the block (only its walls and roof are rasterized).
    struct Solid {
        std::vector<float> footprint;  // x, y, z per corner of its outline seen from above, y unused
        float bottom = 0, top = 0;     // metres
    };
    std::vector<float> verts;  // x, y, z per vertex, metres
    std::vector<int> tris;     // three vertex indices per triangle
    std::vector<Solid> solids;

    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(tris.size() / 3); }
    bool empty() const { return tris.empty(); }
    void Clear();
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // Adds the triangles of a closed convex volume, turning each so that it faces away from
    // `inside` (Recast takes a triangle's upper side from its winding), and its solid.
    void AddConvexVolume(const std::vector<Vec3>& triangleCorners, const Vec3& inside);
    // Exact over the vertex bits and indices: equal geometry gives equal hashes.
    uint64_t Hash(uint64_t seed = 0xcbf29ce484222325ull) const;

    // The static level geometry of a world: every collider that is enabled on an active
    // object, solid (not a trigger), and has no Rigidbody on its object or a parent (bodies,
    // kinematic ones included, move). Objects that carry a NavMeshAgent (on themselves or a
    // parent) are the travellers, not the level, and are left out. Boxes, spheres and capsules
    // are turned to face outward; mesh colliders' triangles count as given (corners clockwise
    // seen from above face up).
    // With `used`, the colliders taken are listed there as well (the list is cleared first).
    static NavGeometry CollectStatic(const World& world, std::vector<Collider*>* used = nullptr);
};

}  // namespace eng
