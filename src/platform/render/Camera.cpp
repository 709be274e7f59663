/*
 * Finds the camera the game looks through and converts points between world, viewport and screen
 * space. The main camera lookup answers from a cache shared by the whole process while the world
 * and the camera generation still match, and searches the world otherwise. The conversions rest on
 * one view-projection matrix: world points go forward through it, screen points go back through
 * its inverse as rays. Nothing is stored between conversions, so a moved camera or resized screen
 * counts at once.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace eng {

namespace {
// The last tagged answer, the world and camera generation it holds for, and the enabled
// untagged cameras the search passed before reaching it (any of them taking the tag would
// come first).
struct MainCameraCache {
    Ref<Camera> kept;
    std::vector<Ref<Camera>> passed;
    const World* world = nullptr;
    uint64_t generation = 0;
};
MainCameraCache g_main;
}  // namespace

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    const MainCameraCache& kept = g_main;
    // Enabling, disabling or destroying a camera changes the generation, but retagging or a
    // pending destruction does not, so those are checked on every call.
    if (kept.world == w && kept.generation == generation_)
        if (Camera* c = kept.kept.Get(); c && c->isActiveAndEnabled() && !c->DestroyRequested() &&
                                         !c->gameObject()->DestroyRequested() && c->CompareTag("MainCamera")) {
            bool passedStillUntagged = true;
            for (const Ref<Camera>& p : kept.passed)
                if (const Camera* pc = p.Get(); pc && pc->CompareTag("MainCamera")) passedStillUntagged = false;
            if (passedStillUntagged) return c;
        }
    return SearchMain(w);
}

// Rebuilds the cache from scratch. Only a tagged camera is kept: the untagged fallback leaves
// `kept` empty, so the next main() searches again and notices a camera that has gained the tag
// meanwhile.
Camera* Camera::SearchMain(World* w) {
    MainCameraCache& kept = g_main;
    kept.kept.Reset();
    kept.passed.clear();
    Camera* first = nullptr;
    for (Camera* c : w->FindObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) {
            kept.kept = c;
            kept.world = w;
            kept.generation = generation_;
            return c;
        }
        if (!first) first = c;
        kept.passed.emplace_back(c);
    }
    kept.passed.clear();
    return first;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

glm::mat4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    // The object's scale is left out on purpose of the matrix: a scaled parent moves the camera
    // but does not stretch the view.
    glm::mat4 m = glm::translate(glm::mat4(1), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(m);
}

glm::mat4 Camera::viewProjection() const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad;
    float n = std::max(nearClipPlane, 1e-4f);
    // Far stays at least 0.1 % beyond near, or the projection would divide by a zero depth range:
    // near 0.3 with far 0.1 gives 0.3003.
    float f = std::max(farClipPlane, n * 1.001f);
    glm::mat4 proj = glm::perspective(fov, aspect(), n, f);
    // OpenGL looks down -z; the game looks down +z. Mirroring z here is the only place the
    // two conventions meet.
    glm::mat4 flip = glm::scale(glm::mat4(1), Vec3(1, 1, -1));
    return proj * flip * worldToCameraMatrix();
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec4 clip = viewProjection() * Vec4(world, 1);
    // Behind the camera w is negative, which mirrors x and y; callers must check that the returned
    // z is positive before they trust them.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    Vec3 ndc = Vec3(clip) / w;
    float depthAhead = (worldToCameraMatrix() * Vec4(world, 1)).z;
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, depthAhead};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    glm::mat4 inv = glm::inverse(viewProjection());
    float x = viewport.x * 2 - 1, y = viewport.y * 2 - 1;
    // Depths -1 and 1 are the near and far planes in OpenGL's clip space; `viewport.z` is ignored.
    Vec4 a = inv * Vec4(x, y, -1, 1), b = inv * Vec4(x, y, 1, 1);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {pa, math::Normalized(pb - pa)};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    return ViewportPointToRay(
        {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()), 0});
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Ray r = ScreenPointToRay(screen);
    // The ray starts on the near plane; walk along it until `screen.z` metres ahead.
    Vec3 fwd = transform()->forward();
    float along = glm::dot(r.direction, fwd);
    float ahead = glm::dot(r.origin - transform()->position(), fwd);
    if (along <= 1e-6f) return r.origin;
    // Depth is measured along forward, the ray at a slant, hence the division: 10 m deep, starting
    // at 0.3 with `along` 0.8, walks 9.7 / 0.8 = 12.125 m.
    return r.GetPoint((screen.z - ahead) / along);
}

STORMCAPE_REGISTER(Camera) {
    r.Field("fieldOfView", &Camera::fieldOfView);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("depth", &Camera::depth);
    r.Field("cullingMask", &Camera::cullingMask);
}

}  // namespace eng
