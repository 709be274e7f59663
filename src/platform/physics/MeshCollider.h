#pragma once
// Level geometry from a list of triangles (local vertices, three indices per triangle). Static
// unless `convex`: a mesh on a body, or marked convex, collides as the convex hull of its vertices.
// The physics world reads the mesh when the collider joins it; after changing the lists call
// SetMesh (or MarkChanged) so it is read again.
#include "platform/physics/Collider.h"

namespace eng {

class MeshCollider final : public Collider {
public:
    MeshCollider() = default;

    std::vector<Vec3> vertices;  // local, metres
    std::vector<int> triangles;  // indices into vertices, three per triangle
    bool convex = false;

    void SetMesh(std::vector<Vec3> v, std::vector<int> t);
    void MarkChanged() { ++version_; }

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vec3>& out) const override;
    btCollisionShape* CreateShape(const Vec3& scale, bool onBody) const override;
    uint64_t ShapeKey() const override;

private:
    uint64_t version_ = 0;
};

}  // namespace eng
