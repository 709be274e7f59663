#pragma once
// The OpenGL 3.3 core device: primitive meshes with one directional light plus ambient, and
// the UI through Dear ImGui's draw lists. Needs the window's context to be current for its
// whole life; create it after the context and destroy it before.
#include "platform/render/GraphicsDevice.h"

#include <array>
#include <memory>
#include <string>

namespace eng {

class GlUi;

class GlDevice final : public GraphicsDevice {
public:
    GlDevice();
    ~GlDevice() override;
    // Compiles shaders, builds meshes, loads the fonts. False with a message on failure.
    bool Init(std::string& error);

    void BeginFrame(int width, int height, Color clear) override;
    void DrawScene(const Camera& camera, const std::vector<const MeshRenderer*>& renderers, bool clearColour) override;
    void DrawUi(const UiDrawList& list, int width, int height) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) override;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    unsigned program_ = 0;
    int uModel_ = -1, uViewProj_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1, uAmbient_ = -1, uSun_ = -1;
    std::array<Mesh, 5> meshes_{};
    std::unique_ptr<GlUi> ui_;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
