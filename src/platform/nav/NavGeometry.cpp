/*
 * Gathers level triangles for the navmesh bake and reduces them to a hash. CollectStatic picks the
 * colliders and sends boxes, spheres and capsules through AddConvexVolume, which also records a
 * ground outline; other shapes go straight to AddTriangle with their winding kept. Both routes
 * append to the same vertex and index arrays, so the result depends on the order in which
 * colliders are visited.
 */
#include "platform/nav/NavGeometry.h"

#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cstring>

namespace eng {

void NavGeometry::Clear() {
    solids.clear();
    verts.clear();
    tris.clear();
}

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Taken before the vertices are pushed. Vertices are not shared: the second triangle gets
    // indices 3, 4 and 5.
    const int base = vertexCount();
    for (const Vec3* v : {&a, &b, &c}) {
        verts.push_back(v->x);
        verts.push_back(v->y);
        verts.push_back(v->z);
    }
    tris.push_back(base);
    tris.push_back(base + 1);
    tris.push_back(base + 2);
}

void NavGeometry::AddConvexVolume(const std::vector<Vec3>& corners, const Vec3& inside) {
    if (corners.empty()) return;
    // The outline seen from above: the convex hull of the corners on x, z (monotone chain).
    std::vector<Vec3> pts = corners;
    std::sort(pts.begin(), pts.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto turn = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vec3> hull(2 * pts.size());
    size_t k = 0;
    // Popping on zero as well drops repeated and collinear points, so the 36 triangle corners of
    // an upright box end as 4 outline corners.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // Walks back for the other side of the outline; t stops it from popping points of the finished
    // first side.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    Solid solid;
    solid.bottom = solid.top = corners.front().y;
    for (const Vec3& c : corners) solid.bottom = std::min(solid.bottom, c.y), solid.top = std::max(solid.top, c.y);
    // The last hull point repeats the first, so it is left out.
    for (size_t i = 0; i + 1 < k; ++i) solid.footprint.insert(solid.footprint.end(), {hull[i].x, 0.0f, hull[i].z});
    // Nine floats are three corners; a volume that looks like a line or a point from above leaves
    // no solid.
    if (solid.footprint.size() >= 9) solids.push_back(std::move(solid));
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[i + 1];
        const Vec3& c = corners[i + 2];
        // Recast's upward side is cross(b - a, c - a); make it point out of the volume.
        const Vec3 n = glm::cross(b - a, c - a);
        const Vec3 out = (a + b + c) / 3.0f - inside;
        if (glm::dot(n, out) < 0)
            AddTriangle(a, c, b);
        else
            AddTriangle(a, b, c);
    }
}

uint64_t NavGeometry::Hash(uint64_t seed) const {
    // Word-wise FNV-style mixing: exact on the bits, fast enough for level-sized input.
    uint64_t h = seed;
    auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplying carries changes only toward the high bits; the shift brings them back down.
        h ^= h >> 31;
    };
    mix(verts.size());
    mix(tris.size());
    for (float f : verts) {
        uint32_t bits;
        // Hashes the bit pattern, so 0.0 and -0.0 count as different.
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    }
    for (int i : tris) mix(static_cast<uint32_t>(i));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

NavGeometry NavGeometry::CollectStatic(const World& world, std::vector<Collider*>* used) {
    NavGeometry g;
    std::vector<Vec3> corners;
    if (used) used->clear();
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        if (c->GetComponentInParent<NavMeshAgent>()) continue;
        if (used) used->push_back(c);
        // AppendTriangles adds to the list, so the previous collider's corners must go first.
        corners.clear();
        c->AppendTriangles(corners);
        const bool convex =
            dynamic_cast<BoxCollider*>(c) || dynamic_cast<SphereCollider*>(c) || dynamic_cast<CapsuleCollider*>(c);
        if (convex) {
            g.AddConvexVolume(corners, c->bounds().center);
        } else {
            for (size_t i = 0; i + 2 < corners.size(); i += 3)
                g.AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
        }
    }
    return g;
}

}  // namespace eng
