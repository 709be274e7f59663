#pragma once
// The OpenGL 3.3 core device: primitive meshes lit by the sun (with its shadow map) and the
// sky, a gradient sky behind them and fog toward it; one instanced draw per group of the draw
// list, and the UI through Dear ImGui's draw lists.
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
    int shadowMapSize() const override { return shadows_ ? kShadowMapSize : 0; }
    int DrawShadows(const ShadowBox& box, const DrawList& casters) override;
    void DrawUi(const UiDrawList& list, int width, int height) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) override;

    // The reference path: one draw per instance with its matrices and colour as uniforms, in
    // the same order and with the same lighting. Slower; kept to check and measure the
    // instanced path against.
    void SetOneDrawPerInstance(bool on) { oneDrawPerInstance_ = on; }
    // Sun shadows on or off (on at start).
    void SetShadows(bool on) { shadows_ = on; }
    bool shadows() const { return shadows_; }

    static constexpr int kShadowMapSize = 1024;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    struct Program {
        unsigned id = 0;
        int uModel = -1, uViewProj = -1, uNormal = -1, uColor = -1, uLooks = -1;
        int uLight = -1, uAmbient = -1, uSun = -1, uSkyBase = -1, uCameraPos = -1, uInverseViewProj = -1;
        int uShadowViewProj = -1, uShadowMap = -1, uShadowTexel = -1, uShadows = -1;
    };
    bool InitShadowMap(std::string& error);
    void UseSceneProgram(const Program& p, const Camera& camera);
    void DrawSky(const Camera& camera);
    void UploadInstances(const DrawList& list);
    void PointInstances(uint32_t first);
    // The groups [begin, end) of `list`: instanced (from the uploaded instances), or one draw
    // per instance with its own uniforms. Plain groups draw with `plain`, scenery with
    // `patterned` (the depth pass gives its one program for both).
    int DrawGroups(const DrawList& list, const Program& plain, const Program& patterned, size_t begin, size_t end);
    int DrawInstanced(const DrawList& list, const Program& plain, const Program& patterned, size_t begin, size_t end);
    int DrawOneByOne(const DrawList& list, const Program& plain, const Program& patterned, size_t begin, size_t end);
    // Switches program only when it changes.
    void Use(const Program& p);

    // The scene's programs come in two builds: plain, and patterned for scenery.
    Program instanced_, single_, instancedPatterned_, singlePatterned_, depthInstanced_, depthSingle_, sky_;
    unsigned used_ = 0;                              // the program in use, 0 when unknown
    std::array<Mesh, 5> meshes_{}, coarseMeshes_{};  // by PrimitiveKind
    unsigned instanceVbo_ = 0;
    size_t instanceBytes_ = 0;  // the instance buffer's size; grows, never shrinks
    unsigned emptyVao_ = 0;     // the sky's triangle has no vertex data, but core GL wants a VAO
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    glm::mat4 shadowViewProj_{1};
    float shadowTexel_ = 0;
    bool shadowDrawn_ = false;  // a shadow map was drawn this frame
    bool shadows_ = true;
    bool oneDrawPerInstance_ = false;
    std::unique_ptr<GlUi> ui_;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
