#pragma once
// The OpenGL 3.3 core device: primitive meshes with one directional light plus ambient, one
// instanced draw per group of the draw list, and the UI through Dear ImGui's draw lists.
// Needs the window's context to be current for its whole life; create it after the context
// and destroy it before.
#include "platform/render/GraphicsDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
    int DrawScene(const Camera& camera, const DrawList& list, bool clearColour) override;
    void DrawUi(const UiDrawList& list, int width, int height) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) override;

    // The reference path: one draw per instance with its matrices and colour as uniforms, in
    // the same order and with the same lighting. Slower; kept to check and measure the
    // instanced path against.
    void SetOneDrawPerInstance(bool on) { oneDrawPerInstance_ = on; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    struct Program {
        unsigned id = 0;
        int uModel = -1, uViewProj = -1, uNormal = -1, uColor = -1, uLight = -1, uAmbient = -1, uSun = -1;
    };
    void UseSceneProgram(const Program& p, const glm::mat4& viewProj);
    void PointInstances(uint32_t first);
    int DrawInstanced(const DrawList& list);
    int DrawOneByOne(const DrawList& list);

    Program instanced_, single_;
    std::array<Mesh, 5> meshes_{};
    unsigned instanceVbo_ = 0;
    size_t instanceBytes_ = 0;  // the instance buffer's size; grows, never shrinks
    bool oneDrawPerInstance_ = false;
    std::unique_ptr<GlUi> ui_;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
