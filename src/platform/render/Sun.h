#pragma once
// The one directional light every scene is lit by, and the box its shadow map covers: an
// orthographic view along the light over the ground around what the first camera looks at.
// Plain maths, so where a shadow falls is tested without a GPU.
#include "platform/core/Math.h"

namespace eng {

class Camera;

struct Sun {
    // Where the light travels: down and a little forward-right in the game's world.
    static Vec3 direction() { return glm::normalize(Vec3(0.35f, -1.0f, 0.45f)); }
    static constexpr Vec3 kColour{0.72f, 0.70f, 0.66f};
    static constexpr Vec3 kAmbient{0.38f, 0.40f, 0.45f};
};

struct ShadowBox {
    glm::mat4 viewProjection{1};  // world (game convention) to OpenGL clip space
    float texel = 0;              // metres of ground one shadow-map texel covers
};

// Half the width of the square the shadow map covers, in metres.
constexpr float kShadowReach = 18.0f;
// How far above and below the focus casters and receivers may be, in metres along the light.
constexpr float kShadowDepth = 60.0f;

// The box around `focus`, `mapSize` texels across. The focus is snapped to whole texels in the
// light's view, so a moving camera does not make shadow edges crawl.
ShadowBox SunShadowBox(const Vec3& focus, int mapSize);

// The point the shadow map centres on: ahead of the camera, where most of what a third-person
// view shows lies, a little below the camera.
Vec3 ShadowFocus(const Camera& camera);

}  // namespace eng
