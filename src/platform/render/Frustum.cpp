#include "platform/render/Frustum.h"

#include <cmath>

namespace eng {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&m](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes[0] = r3 + r0;  // left
    f.planes[1] = r3 - r0;  // right
    f.planes[2] = r3 + r1;  // bottom
    f.planes[3] = r3 - r1;  // top
    f.planes[4] = r3 + r2;  // near
    f.planes[5] = r3 - r2;  // far
    for (Vec4& p : f.planes) {
        float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
        Vec3 n(p);
        // Distance of the box's most inward corner along the plane normal.
        float r = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
        if (glm::dot(n, b.center) + p.w + r < 0) return false;
    }
    return true;
}

bool Frustum::Contains(const Vec3& q) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), q) + p.w < 0) return false;
    return true;
}

}  // namespace eng
