#pragma once
// The draw step of a world's frame (WorldSystem::Draw, after LateUpdate): poses primitive
// figures, runs the camera pass (visibility notices), then, when a graphics device is
// installed, draws every camera's view and the user interface over it.
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/Frustum.h"
#include "platform/render/SceneEffects.h"
#include "platform/ui/UiDrawList.h"

#include <memory>
#include <vector>

namespace eng {

class Animator;
class Camera;
class MeshRenderer;
class Renderer;

// What the last drawn frame cost the GPU interface (all cameras; the UI not included).
struct DrawStats {
    int drawCalls = 0;        // as the device reported them
    int instances = 0;        // renderers drawn, counted once per camera that drew them
    int groups = 0;           // one instanced draw each
    int shadowDrawCalls = 0;  // the sun's shadow map (0 with shadows off)
    int shadowCasters = 0;    // renderers drawn into it
};

class RenderSystem final : public WorldSystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    int Order() const override { return 50; }
    void Draw() override;

    // The camera pass without drawing: a renderer is visible when it is enabled on an active
    // object and its bounds touch the frustum of some enabled camera. Notices go out on change.
    // Runs as part of Draw when a device is installed or `cameraPass` is set.
    void UpdateVisibility();
    bool cameraPass = false;

    // Cameras that draw, in draw order (depth, then scene order).
    static std::vector<Camera*> DrawingCameras();

    // Replaces the figure poser (null: figures are left as they are).
    void SetPoser(std::unique_ptr<FigurePoser> poser);

    // The last frame drawn through a device; zero while nothing is drawn (headless).
    const DrawStats& stats() const { return stats_; }

    // What `camera` sees for culling and ordering.
    static DrawView ViewOf(const Camera& camera);

    // Hit flashes and landing dust of this world (drawn only through a device).
    SceneEffects& effects() { return effects_; }

    // Sets every animated figure's limbs from its animator; part of Draw when a device is
    // installed, and called by tests to see the figures as they would be drawn.
    void PoseFigures();

private:
    std::unique_ptr<FigurePoser> poser_;
    DrawStats stats_;
    // Reused every frame, so the lists cost no allocation once they have grown.
    DrawList list_;
    DrawList casters_;  // what the sun's shadow map is drawn from
    SceneEffects effects_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Renderer*> visibles_;
    std::vector<Camera*> cameras_;
    std::vector<Frustum> frusta_;
    std::vector<Animator*> animators_;
    std::vector<FigureLayer> layers_;
    UiDrawList ui_;
};

}  // namespace eng
