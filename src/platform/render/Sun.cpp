#include "platform/render/Sun.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace eng {

ShadowBox SunShadowBox(const Vec3& focus, int mapSize) {
    const Vec3 dir = Sun::direction();
    // A rotation only: the light looks along its direction from the world's origin. Any up
    // works that is not parallel to the light, which comes from above.
    const glm::mat4 view = glm::lookAt(Vec3(0), dir, Vec3(0, 0, 1));
    ShadowBox box;
    box.texel = 2 * kShadowReach / static_cast<float>(mapSize);
    Vec3 c = Vec3(view * Vec4(focus, 1));
    c.x = std::round(c.x / box.texel) * box.texel;
    c.y = std::round(c.y / box.texel) * box.texel;
    // The view looks down -z: distances along the light are -z.
    const glm::mat4 proj = glm::ortho(c.x - kShadowReach, c.x + kShadowReach, c.y - kShadowReach, c.y + kShadowReach,
                                      -c.z - kShadowDepth, -c.z + kShadowDepth);
    box.viewProjection = proj * view;
    return box;
}

Vec3 ShadowFocus(const Camera& camera) {
    const Transform* t = camera.transform();
    Vec3 f = t->forward();
    f.y = 0;
    const float len = glm::length(f);
    f = len > 1e-3f ? f / len : Vec3(0);
    // Past the camera's own spot, toward the middle of what a third-person view shows.
    constexpr float kAhead = 0.45f * kShadowReach;
    constexpr float kEyeHeight = 2.0f;
    Vec3 p = t->position() + f * kAhead;
    p.y -= kEyeHeight;
    return p;
}

}  // namespace eng
