#pragma once
// A view frustum as six planes, for deciding what a camera sees without drawing anything.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"  // Bounds

namespace eng {

struct Frustum {
    Vec4 planes[6];  // inside: dot(plane.xyz, p) + plane.w >= 0

    // From a world-to-clip matrix (OpenGL clip space, -w <= x, y, z <= w).
    static Frustum FromMatrix(const glm::mat4& worldToClip);
    // Conservative: true when the box may be partly inside.
    bool Intersects(const Bounds& b) const;
    bool Contains(const Vec3& p) const;
};

}  // namespace eng
