#include "platform/nav/NavGeometry.h"

#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <cstring>

namespace eng {

void NavGeometry::Clear() {
    verts.clear();
    tris.clear();
}

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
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
        h ^= h >> 31;
    };
    mix(verts.size());
    mix(tris.size());
    for (float f : verts) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    }
    for (int i : tris) mix(static_cast<uint32_t>(i));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

NavGeometry NavGeometry::CollectStatic(const World& world) {
    NavGeometry g;
    std::vector<Vec3> corners;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger || c->attachedRigidbody()) continue;
        if (c->GetComponentInParent<NavMeshAgent>()) continue;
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
