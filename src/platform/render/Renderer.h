#pragma once
// Something drawn in the 3D scene. While it is drawn by some camera (its bounds touch an enabled
// camera's frustum in the frame's camera pass) it is visible; every behaviour on its object
// that implements VisibilityListener hears when that starts and stops. Headless there is no
// camera pass unless RenderSystem::UpdateVisibility is called, so nothing becomes visible.
#include "platform/core/Behaviour.h"
#include "platform/physics/Collider.h"  // Bounds

namespace eng {

class VisibilityListener {
public:
    virtual ~VisibilityListener() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

class Renderer : public Behaviour {
public:
    Renderer() = default;

    virtual Bounds bounds() const = 0;  // world space, now
    bool isVisible() const { return visible_; }
    // The camera pass's verdict; tells the listeners on a change.
    void SetVisible(bool v);

    void OnDisable() override { SetVisible(false); }

private:
    bool visible_ = false;
};

}  // namespace eng
