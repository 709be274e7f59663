/*
 * Turns vertex and index lists into a Bullet shape, world-space triangles or a bounding box.
 * CreateShape picks between a convex hull, for convex meshes and those on a body, and an exact
 * triangle mesh for static geometry. Unusable input ends in a tiny sphere with a warning, so the
 * caller still receives a shape. ShapeKey changes when the lists are replaced, which shows that an
 * existing shape is out of date.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Registry.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

namespace eng {

namespace {

// Bullet's mesh shape only points at its triangles; this keeps them alive with it.
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};
// MeshHolder must stay the first base: it is then built before the Bullet shape that takes
// mesh.get(), and destroyed after it.
class OwningMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
public:
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> filled)
        : MeshHolder{std::move(filled)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    ++version_;
}

Bounds MeshCollider::bounds() const {
    glm::mat4 m = VolumeMatrix();
    // With no vertices the box has zero size and sits at the volume's centre.
    if (vertices.empty()) return Bounds{Vec3(m[3]), Vec3(0)};
    Vec3 first = Vec3(m * glm::vec4(vertices[0], 1));
    Bounds b{first, Vec3(0)};
    for (const Vec3& p : vertices) b.Encapsulate(Vec3(m * glm::vec4(p, 1)));
    return b;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& out) const {
    glm::mat4 m = VolumeMatrix();
    const int n = static_cast<int>(vertices.size());
    // Writing the test as i + 2 drops an unfinished triple and copes with an empty list, where
    // size() - 2 would wrap round. Seven indices give two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        for (int k : {a, b, c}) out.push_back(Vec3(m * glm::vec4(vertices[static_cast<size_t>(k)], 1)));
    }
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale, bool onBody) const {
    const char* name = gameObject() ? gameObject()->name.c_str() : "?";
    const int n = static_cast<int>(vertices.size());
    int bad = 0;
    for (const Vec3& p : vertices) bad += physics_detail::Finite(p) ? 0 : 1;
    if (convex || onBody) {
        // The hull ignores the index list, and a single non-finite vertex rejects all of it,
        // whereas the triangle path below drops just the triangles concerned.
        if (n == 0 || bad) {
            Log::Warning(
                "Physics: MeshCollider on '{}' has {} vertices ({} not finite); using a {} m sphere - fix the "
                "scene: give the mesh finite vertices",
                name, n, bad, physics_detail::kMinSize);
            return new btSphereShape(physics_detail::kMinSize);
        }
        auto* hull = new btConvexHullShape();
        // Passing false puts off Bullet's bounds update for each point; recalcLocalAabb then does
        // it once for the finished hull.
        for (const Vec3& p : vertices) hull->addPoint(physics_detail::ToBt(p * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    // A leftover of one or two indices counts as one bad triangle.
    int skipped = triangles.size() % 3 == 0 ? 0 : 1;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // The index checks must come first, as they guard the vertex reads. One NaN or infinite
        // part makes the sum non-finite, so a single test covers all three vertices.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n ||
            !physics_detail::Finite(vertices[static_cast<size_t>(a)] + vertices[static_cast<size_t>(b)] +
                                    vertices[static_cast<size_t>(c)])) {
            ++skipped;
            continue;
        }
        mesh->addTriangle(physics_detail::ToBt(vertices[static_cast<size_t>(a)] * scale),
                          physics_detail::ToBt(vertices[static_cast<size_t>(b)] * scale),
                          physics_detail::ToBt(vertices[static_cast<size_t>(c)] * scale));
    }
    if (mesh->getNumTriangles() == 0) {
        Log::Warning(
            "Physics: MeshCollider on '{}' has no usable triangles ({} bad); using a {} m sphere - fix the "
            "scene",
            name, skipped, physics_detail::kMinSize);
        return new btSphereShape(physics_detail::kMinSize);
    }
    if (skipped)
        Log::Warning(
            "Physics: MeshCollider on '{}' has {} bad triangles (index out of range, not finite or an "
            "unfinished triple); they are left out - fix the scene",
            name, skipped);
    return new OwningMeshShape(std::move(mesh));
}

// The sizes and data addresses catch lists that were assigned directly to the fields. Moving a
// vertex in place alters none of them, so that edit needs MarkChanged to raise version_.
uint64_t MeshCollider::ShapeKey() const {
    uint64_t h = Collider::ShapeKey();
    auto mix = [&h](uint64_t v) { physics_detail::HashMix(h, v); };
    mix(version_);
    mix(vertices.size());
    mix(triangles.size());
    mix(reinterpret_cast<uintptr_t>(vertices.data()));
    mix(reinterpret_cast<uintptr_t>(triangles.data()));
    mix(convex ? 1 : 0);
    return h;
}

STORMCAPE_REGISTER(MeshCollider) {
    r.Inherit("Collider");
    r.Field("vertices", &MeshCollider::vertices);
    r.Field("triangles", &MeshCollider::triangles);
    r.Field("convex", &MeshCollider::convex);
}

}  // namespace eng
