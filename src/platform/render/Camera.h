#pragma once
// A camera: looks along its object's +z (the game's left-handed, y-up convention) with a
// vertical field of view; the conversion to OpenGL's convention happens only in the matrices
// handed to the GPU (viewProjection). Screen points are pixels from the bottom-left corner of
// Screen; their z is metres in front of the camera.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

class World;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Behaviour {
public:
    float fieldOfView = 60;                        // vertical, degrees (1..179)
    float nearClipPlane = 0.3f;                    // metres, > 0
    float farClipPlane = 1000;                     // metres, > near
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};  // what the frame is cleared to
    float depth = 0;                               // cameras draw in increasing depth; later ones clear only depth
    int cullingMask = -1;                          // bit n set: objects on layer n are drawn (default: every layer)

    // The first enabled camera tagged "MainCamera", else the first enabled camera (or null).
    // A tagged answer is kept until a camera is enabled, disabled or destroyed (each counts in
    // generation_), the kept one loses its tag or is marked for destruction, or an enabled
    // camera found before it takes the tag: health bars and the like ask every frame.
    static Camera* main();

    void OnEnable() override { ++generation_; }
    void OnDisable() override { ++generation_; }
    void OnDestroy() override { ++generation_; }

    float aspect() const;  // Screen width / height
    // World to camera space in the game's convention (+z forward).
    glm::mat4 worldToCameraMatrix() const;
    // World (game convention) to OpenGL clip space: projection * z flip * worldToCamera.
    glm::mat4 viewProjection() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;  // x, y in 0..1
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;   // screen.z: metres in front
    Ray ScreenPointToRay(const Vec3& screen) const;      // starts on the near plane
    Ray ViewportPointToRay(const Vec3& viewport) const;

private:
    // The search behind main() when the kept answer no longer holds (kept out of line so the
    // every-frame check stays a few loads).
    [[gnu::noinline]] static Camera* SearchMain(World* w);
    static inline uint64_t generation_ = 0;
};

}  // namespace eng
