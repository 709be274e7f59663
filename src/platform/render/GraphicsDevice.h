#pragma once
// What the frame loop needs from a GPU. The window front end installs the OpenGL device while
// its context lives; headless there is none and nothing is drawn.
#include "platform/core/Math.h"
#include "platform/ui/UiDrawList.h"

#include <cstdint>
#include <vector>

namespace eng {

class Camera;
struct DrawList;
struct ShadowBox;

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    // Starts a frame: clears colour and depth.
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    // One camera's view, grouped and culled (DrawList.h). clearColour: first camera.
    // Returns the draw calls it issued.
    virtual int DrawScene(const Camera& camera, const DrawList& list, bool clearColour) = 0;
    // Texels across the sun's shadow map; 0: this device draws no shadows (now).
    virtual int shadowMapSize() const { return 0; }
    // The sun's shadow map of this frame, from the opaque `casters` seen through `box`; the
    // frame's DrawScene calls shade with it. Returns the draw calls it issued.
    virtual int DrawShadows(const ShadowBox& /*box*/, const DrawList& /*casters*/) { return 0; }
    virtual void DrawUi(const UiDrawList& list, int width, int height) = 0;
    // The drawn frame (before it is shown) as 24-bit RGB, top row first.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) = 0;

    static GraphicsDevice* current() { return current_; }
    static void SetCurrent(GraphicsDevice* d) { current_ = d; }

private:
    static inline GraphicsDevice* current_ = nullptr;
};

}  // namespace eng
