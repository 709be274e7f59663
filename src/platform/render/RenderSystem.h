#pragma once
// The draw step of a world's frame (WorldSystem::Draw, after LateUpdate): poses primitive
// figures, runs the camera pass (visibility notices), then, when a graphics device is
// installed, draws every camera's view and the user interface over it.
#include "platform/core/World.h"

#include <memory>
#include <vector>

namespace eng {

class Camera;
class FigurePoser;
class Renderer;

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

private:
    void PoseFigures();
    std::unique_ptr<FigurePoser> poser_;
};

}  // namespace eng
