/*
 * Draws frames through OpenGL from lists of instances already grouped by mesh, with a shadow pass,
 * a sky and a UI. Init must succeed first; a frame then runs BeginFrame, DrawShadows if wanted,
 * DrawScene per camera with clearColour set for the first, and DrawUi. DrawShadows leaves its
 * matrix, texel size and depth texture for the scene programs, and BeginFrame withdraws them by
 * resetting shadowDrawn_. Both passes go through DrawGroups, which issues one call per group or
 * one per instance. The bound program is cached in used_, which goes back to 0 whenever a pass
 * unbinds it.
 */
#include "platform/render/GlDevice.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlUi.h"
#include "platform/render/Primitives.h"
#include "platform/render/Sun.h"

// Must come before the GL headers: glext.h declares its function prototypes only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace eng {

namespace {

// A stage from pieces joined in order (GLSL takes several strings for one stage).
bool Compile(GLenum type, std::initializer_list<const char*> src, GLuint& out, std::string& error) {
    GLuint s = glCreateShader(type);
    // The null length array tells OpenGL that each piece is null-terminated.
    glShaderSource(s, static_cast<GLsizei>(src.size()), src.begin(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

// On a failed link the program's id is already in `out`, so the owner still has to delete it;
// GlDevice's destructor does so through Program::id.
bool Link(std::initializer_list<const char*> vertex, std::initializer_list<const char*> fragment, GLuint& out,
          std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, vs, error)) return false;
    if (!Compile(GL_FRAGMENT_SHADER, fragment, fs, error)) {
        glDeleteShader(vs);
        return false;
    }
    out = glCreateProgram();
    glAttachShader(out, vs);
    glAttachShader(out, fs);
    glLinkProgram(out);
    // Attached shaders are only marked for deletion here; OpenGL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(out, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader program does not link";
        return false;
    }
    return true;
}

// Per vertex: position 0 and normal 1. Per instance (attribute divisor 1), as DrawInstance lays
// them out: the model matrix (locations 2-5), the normal matrix (6-8), the colour (9) and the
// looks, pattern and flash (10).
constexpr GLuint kModelAttr = 2, kNormalAttr = 6, kColorAttr = 9, kLooksAttr = 10;
constexpr GLint kShadowUnit = 1;  // the texture unit of the shadow map (the UI's fonts use 0)

// A template, so the device's private Mesh type need not be named here. Zero ids are skipped,
// which covers a mesh that was never built.
template <class Mesh>
void ReleaseMesh(Mesh& m) {
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
}

}  // namespace

GlDevice::GlDevice() = default;

// The OpenGL context must still be current here. The UI is reset by hand so that it goes before
// the device's own objects; as a plain member it would be destroyed after this body.
GlDevice::~GlDevice() {
    ui_.reset();
    for (Mesh& m : meshes_) ReleaseMesh(m);
    for (Mesh& m : coarseMeshes_) ReleaseMesh(m);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    for (Program* p :
         {&instanced_, &single_, &instancedPatterned_, &singlePatterned_, &depthInstanced_, &depthSingle_, &sky_})
        if (p->id) glDeleteProgram(p->id);
}

// Returns false at the first failure with the reason in `error`. What was created by then stays in
// the members for the destructor to release.
bool GlDevice::Init(std::string& error) {
    using glsl::kSkyColour, glsl::kVersion;
    // Named, so each stage's pieces outlive the loop over them.
    using Stage = std::initializer_list<const char*>;
    // Pieces are joined left to right, so a piece can use what an earlier one declares, and
    // kVersion leads because GLSL wants its version line first. Adding kInstanced or kPatterned in
    // front makes a variant from the same scene source.
    const Stage instanced = {kVersion, glsl::kInstanced, glsl::kSceneVertex};
    const Stage single = {kVersion, glsl::kSceneVertex};
    const Stage scene = {kVersion, kSkyColour, glsl::kSceneFragment};
    const Stage patterned = {kVersion, glsl::kPatterned, kSkyColour, glsl::kSceneFragment};
    const Stage depthInstanced = {glsl::kDepthInstancedVertex}, depthSingle = {glsl::kDepthSingleVertex};
    const Stage depth = {glsl::kDepthFragment};
    const Stage skyVertex = {glsl::kSkyVertex}, sky = {kVersion, kSkyColour, glsl::kSkyFragment};
    for (auto [p, vs, fs] :
         {std::tuple{&instanced_, instanced, scene}, std::tuple{&single_, single, scene},
          std::tuple{&instancedPatterned_, instanced, patterned}, std::tuple{&singlePatterned_, single, patterned},
          std::tuple{&depthInstanced_, depthInstanced, depth}, std::tuple{&depthSingle_, depthSingle, depth},
          std::tuple{&sky_, skyVertex, sky}}) {
        if (!Link(vs, fs, p->id, error)) return false;
        const unsigned id = p->id;  // clang 14 cannot capture a structured binding
        auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
        // Every program is asked for every uniform. A name it lacks gives -1, which glUniform
        // calls ignore, so the setters below can serve programs with different uniforms.
        p->uModel = at("uModel");
        p->uViewProj = at("uViewProj");
        p->uNormal = at("uNormal");
        p->uColor = at("uColor");
        p->uLooks = at("uLooks");
        p->uLight = at("uLightDir");
        p->uAmbient = at("uAmbient");
        p->uSun = at("uSun");
        p->uSkyBase = at("uSkyBase");
        p->uCameraPos = at("uCameraPos");
        p->uInverseViewProj = at("uInverseViewProj");
        p->uShadowViewProj = at("uShadowViewProj");
        p->uShadowMap = at("uShadowMap");
        p->uShadowTexel = at("uShadowTexel");
        p->uShadows = at("uShadows");
    }
    if (!InitShadowMap(error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    // Room for a first frame's instances, so the attributes point into a real buffer from the
    // start (the one-by-one path binds the same arrays without reading them).
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    instanceBytes_ = 256 * sizeof(DrawInstance);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);

    // Ten meshes from five primitive kinds: k 0 to 4 are the full versions and 5 to 9 the coarse
    // ones. For example k = 7 builds kind 2 coarse and stores it in coarseMeshes_[2], the slot a
    // group with mesh 2 and coarse set looks up.
    for (int k = 0; k < 10; ++k) {
        const bool coarse = k >= 5;
        MeshData d = BuildPrimitive(static_cast<PrimitiveKind>(k % 5), coarse);
        std::vector<float> interleaved;
        interleaved.reserve(d.positions.size() * 6);
        for (size_t i = 0; i < d.positions.size(); ++i) {
            interleaved.insert(interleaved.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z});
            interleaved.insert(interleaved.end(), {d.normals[i].x, d.normals[i].y, d.normals[i].z});
        }
        Mesh& m = (coarse ? coarseMeshes_ : meshes_)[static_cast<size_t>(k % 5)];
        glGenVertexArrays(1, &m.vao);
        // Bound before the index buffer and the attributes, because the vertex array records both;
        // drawing later needs only this one bind.
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Six floats per vertex: the position at byte 0, the normal at byte 12, the next vertex 24
        // bytes on.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        // The instance attributes step once per instance; where they point is set per group.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = kModelAttr; a <= kLooksAttr; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        PointInstances(0);
        m.count = static_cast<int>(d.indices.size());
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ui_ = std::make_unique<GlUi>();
    return ui_->Init(error);
}

// Creates the depth texture that DrawShadows renders into and the scene programs sample on
// kShadowUnit. Returns false when the driver rejects the framebuffer.
bool GlDevice::InitShadowMap(std::string& error) {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparing sampler blends four depth tests: the first step of soft edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a comparison instead of the stored depth: with GL_LEQUAL
    // it passes when the given depth is no farther than the nearest caster's.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, so drawing and reading colour are both turned off; otherwise
    // the framebuffer could count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the shadow map's framebuffer is not complete";
    return complete;
}

// Starts a frame and keeps its size for DrawShadows, which restores the viewport from it, and for
// ReadPixels. Shadows count as absent until DrawShadows runs again.
void GlDevice::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    shadowDrawn_ = false;
    glViewport(0, 0, width, height);
    // A scissor box left on would confine the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Skips the bind when the program is already current. This holds only while used_ matches OpenGL's
// real state, so code that calls glUseProgram directly must reset used_ to 0.
void GlDevice::Use(const Program& p) {
    if (used_ == p.id) return;
    glUseProgram(p.id);
    used_ = p.id;
}

// Binds a scene program and sets what stays the same for the whole camera. Uniform values belong
// to the program, so they survive the switches between plain and patterned groups. Shadow values
// come from the last DrawShadows, which therefore has to run before DrawScene.
void GlDevice::UseSceneProgram(const Program& p, const Camera& camera) {
    Use(p);
    const glm::mat4 vp = camera.viewProjection();
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &vp[0][0]);
    const Vec3 light = Sun::direction();
    glUniform3f(p.uLight, light.x, light.y, light.z);
    glUniform3f(p.uAmbient, Sun::kAmbient.x, Sun::kAmbient.y, Sun::kAmbient.z);
    glUniform3f(p.uSun, Sun::kColour.x, Sun::kColour.y, Sun::kColour.z);
    const Color sky = camera.backgroundColor;
    glUniform3f(p.uSkyBase, sky.r, sky.g, sky.b);
    const Vec3 eye = camera.transform()->position();
    glUniform3f(p.uCameraPos, eye.x, eye.y, eye.z);
    glUniformMatrix4fv(p.uShadowViewProj, 1, GL_FALSE, &shadowViewProj_[0][0]);
    glUniform1i(p.uShadowMap, kShadowUnit);
    glUniform1f(p.uShadowTexel, shadowTexel_);
    glUniform1i(p.uShadows, shadowDrawn_ ? 1 : 0);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Back to unit 0, where the UI's fonts are bound.
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::DrawSky(const Camera& camera) {
    // At the far plane: drawn only where the depth buffer is still clear.
    glDepthFunc(GL_LEQUAL);
    // The sky leaves depth untouched, so blended meshes drawn after it are still tested against
    // the opaque ones alone.
    glDepthMask(GL_FALSE);
    Use(sky_);
    const glm::mat4 inverse = glm::inverse(camera.viewProjection());
    glUniformMatrix4fv(sky_.uInverseViewProj, 1, GL_FALSE, &inverse[0][0]);
    const Vec3 light = Sun::direction();
    glUniform3f(sky_.uLight, light.x, light.y, light.z);
    glUniform3f(sky_.uSun, Sun::kColour.x, Sun::kColour.y, Sun::kColour.z);
    const Color sky = camera.backgroundColor;
    glUniform3f(sky_.uSkyBase, sky.r, sky.g, sky.b);
    // No attributes are read, but a core profile refuses to draw without a vertex array bound.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Needs the mesh's vertex array and instanceVbo_ bound: each pointer call records the buffer bound
// at that moment into the current vertex array.
void GlDevice::PointInstances(uint32_t first) {
    // GL 3.3 has no base instance, so each group points the attributes at its first instance.
    const GLsizei stride = sizeof(DrawInstance);
    const size_t base = static_cast<size_t>(first) * sizeof(DrawInstance);
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // A matrix attribute takes one location per column. Column 2 of the model matrix, for
    // instance, goes to location 4 and starts 32 bytes into the matrix.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttr + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, model) + c * sizeof(Vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalAttr + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, normal) + c * sizeof(Vec3)));
    glVertexAttribPointer(kColorAttr, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawInstance, color)));
    // Reads two floats starting at pattern, so flash must directly follow it in DrawInstance.
    glVertexAttribPointer(kLooksAttr, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawInstance, pattern)));
}

// Replaces the buffer's contents with this list, so each pass uploads its own list before drawing.
// Capacity at least doubles when it runs out: from 256 instances, a list of 300 makes room for
// 512, and a later one of 1200 gets exactly 1200. The buffer never shrinks.
void GlDevice::UploadInstances(const DrawList& list) {
    size_t bytes = list.instances.size() * sizeof(DrawInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Orphaning the old storage lets the driver keep drawing from it while we fill a new one.
    if (bytes > instanceBytes_) instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());
}

// One call per group in [begin, end); returns the number of calls. UploadInstances must have run
// for the same list, since g.first counts from the start of the buffer.
int GlDevice::DrawInstanced(const DrawList& list, const Program& plain, const Program& patterned, size_t begin,
                            size_t end) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    int draws = 0;
    bool depthWrites = true;
    for (size_t i = begin; i < end; ++i) {
        const DrawGroup& g = list.groups[i];
        Use(g.patterned ? patterned : plain);
        // Blended surfaces come last, back to front; they do not hide what lies behind them.
        if (depthWrites == g.transparent) {
            // Reached only when the current mask is the opposite of what the group needs, so a run
            // of similar groups changes it once.
            depthWrites = !g.transparent;
            glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
        }
        const Mesh& m = (g.coarse ? coarseMeshes_ : meshes_)[static_cast<size_t>(g.mesh)];
        glBindVertexArray(m.vao);
        PointInstances(g.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(g.count));
        ++draws;
    }
    // The mask must be on again before the next glClear, which would otherwise leave the depth
    // buffer as it is.
    if (!depthWrites) glDepthMask(GL_TRUE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return draws;
}

// The same picture without instancing: each instance's data goes through uniforms, so nothing is
// uploaded. Returns one per instance; groups of 3 and 5 give 8 here, where DrawInstanced gives 2.
int GlDevice::DrawOneByOne(const DrawList& list, const Program& plain, const Program& patterned, size_t begin,
                           size_t end) {
    int draws = 0;
    for (size_t k = begin; k < end; ++k) {
        const DrawGroup& g = list.groups[k];
        const Program& p = g.patterned ? patterned : plain;
        Use(p);
        glDepthMask(g.transparent ? GL_FALSE : GL_TRUE);
        const Mesh& m = (g.coarse ? coarseMeshes_ : meshes_)[static_cast<size_t>(g.mesh)];
        glBindVertexArray(m.vao);
        for (uint32_t i = g.first; i < g.first + g.count; ++i) {
            const DrawInstance& d = list.instances[i];
            glUniformMatrix4fv(p.uModel, 1, GL_FALSE, &d.model[0][0]);
            // Programs that do not use a value, marked by -1, are spared the call.
            if (p.uNormal >= 0) glUniformMatrix3fv(p.uNormal, 1, GL_FALSE, &d.normal[0][0]);
            if (p.uColor >= 0) glUniform4f(p.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
            if (p.uLooks >= 0) glUniform2f(p.uLooks, d.pattern, d.flash);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
            ++draws;
        }
    }
    glDepthMask(GL_TRUE);
    return draws;
}

int GlDevice::DrawGroups(const DrawList& list, const Program& plain, const Program& patterned, size_t begin,
                         size_t end) {
    // An empty range leaves all OpenGL state alone, so lists with no groups need no upload.
    if (begin >= end) return 0;
    return oneDrawPerInstance_ ? DrawOneByOne(list, plain, patterned, begin, end)
                               : DrawInstanced(list, plain, patterned, begin, end);
}

namespace {
// Opaque groups come first: the index of the first transparent one.
size_t FirstTransparent(const DrawList& list) {
    // For opaque, opaque, transparent this gives 2. With no transparent group it gives the list's
    // size, which makes the blended range in DrawScene empty.
    size_t i = 0;
    while (i < list.groups.size() && !list.groups[i].transparent) ++i;
    return i;
}
}  // namespace

// Renders the casters' depths as seen through the box's matrix and returns the number of draw
// calls. With shadows off it changes nothing and shadowDrawn_ stays false, so the scene is told to
// skip them. An empty list still clears the map, which removes the shadows of the last frame.
int GlDevice::DrawShadows(const ShadowBox& box, const DrawList& casters) {
    if (!shadows_) return 0;
    shadowViewProj_ = box.viewProjection;
    shadowTexel_ = box.texel;
    shadowDrawn_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Depths pushed back a little, more on slopes: with the lookup's offset along the normal
    // this keeps lit surfaces from shadowing themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    const Program& p = oneDrawPerInstance_ ? depthSingle_ : depthInstanced_;
    Use(p);
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &box.viewProjection[0][0]);
    if (!oneDrawPerInstance_ && !casters.groups.empty()) UploadInstances(casters);
    // Only opaque groups cast shadows. The depth program stands in for plain and patterned alike,
    // as patterns change no depth.
    int draws = DrawGroups(casters, p, p, 0, FirstTransparent(casters));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glUseProgram(0);
    used_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The shadow map has its own size, so the viewport goes back to the one given to BeginFrame.
    glViewport(0, 0, width_, height_);
    return draws;
}

// Draws opaque groups, then the sky, then blended groups, and returns the mesh draw calls without
// counting the sky. Despite its name, clearColour clears nothing here: BeginFrame already did, and
// the flag marks the first camera, the one that gets a sky.
int GlDevice::DrawScene(const Camera& camera, const DrawList& list, bool clearColour) {
    // Later cameras draw over the earlier ones; only depth starts afresh.
    if (!clearColour) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Program& plain = oneDrawPerInstance_ ? single_ : instanced_;
    const Program& patterned = oneDrawPerInstance_ ? singlePatterned_ : instancedPatterned_;
    if (!oneDrawPerInstance_ && !list.groups.empty()) UploadInstances(list);
    // Forgets the cached program so that the next Use really binds, whatever ran since the last
    // pass.
    used_ = 0;
    // Both programs get the camera's values up front because groups may switch between them. Plain
    // comes second and so is already bound when the opaque groups start.
    UseSceneProgram(patterned, camera);
    UseSceneProgram(plain, camera);
    const size_t split = FirstTransparent(list);
    int draws = DrawGroups(list, plain, patterned, 0, split);
    // The first camera's sky goes behind the opaque meshes, where the depth is still clear:
    // only the pixels that show it pay for it. Blended meshes then go over both.
    if (clearColour) DrawSky(camera);
    draws += DrawGroups(list, plain, patterned, split, list.groups.size());
    glBindVertexArray(0);
    glUseProgram(0);
    used_ = 0;
    // Depth testing goes off so that what is drawn next is not hidden by the scene.
    glDisable(GL_DEPTH_TEST);
    return draws;
}

void GlDevice::DrawUi(const UiDrawList& list, int width, int height) {
    // The UI exists only once Init has got past the meshes; before that this does nothing.
    if (ui_) ui_->Draw(list, width, height);
}

// Copies the frame out as tightly packed RGB, three bytes per pixel, top row first. Call it before
// the buffers are swapped, since the back buffer's contents are undefined afterwards. Returns
// false if no frame with a positive size has begun or OpenGL reports an error; `rgb` is then
// unchanged.
bool GlDevice::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) {
    if (width_ <= 0 || height_ <= 0) return false;
    width = width_;
    height = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding. At the default alignment of 4, a picture 5 pixels wide
    // would take 16 bytes per row instead of 15 and overrun `raw`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // OpenGL's rows run bottom-up; pictures run top-down.
    rgb.resize(raw.size());
    // Row y comes from row height - 1 - y: in a picture 4 rows high, the top row is read from row
    // 3.
    size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    rgb.data() + static_cast<size_t>(y) * row);
    return true;
}

}  // namespace eng
