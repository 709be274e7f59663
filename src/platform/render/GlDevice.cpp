#include "platform/render/GlDevice.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlUi.h"
#include "platform/render/Primitives.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <vector>

namespace eng {

namespace {

// Per vertex: position and normal. Per instance (attribute divisor 1): the model matrix
// (locations 2-5), the normal matrix (6-8) and the colour (9), as DrawInstance lays them out.
const char* kInstancedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
flat out vec4 vColor;
void main() {
    vNormal = iNormal * aNormal;
    vColor = iColor;
    gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
}
)";

const char* kInstancedFragment = R"(#version 330 core
in vec3 vNormal;
flat in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uAmbient;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float lit = max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(vColor.rgb * (uAmbient + uSun * lit), vColor.a);
}
)";

const char* kSingleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
void main() {
    vNormal = uNormal * aNormal;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
)";

const char* kSingleFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uAmbient;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float lit = max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(uColor.rgb * (uAmbient + uSun * lit), uColor.a);
}
)";

bool Compile(GLenum type, const char* src, GLuint& out, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

bool Link(const char* vertex, const char* fragment, GLuint& out, std::string& error) {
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

constexpr GLuint kModelAttr = 2, kNormalAttr = 6, kColorAttr = 9;

}  // namespace

GlDevice::GlDevice() = default;

GlDevice::~GlDevice() {
    ui_.reset();
    for (Mesh& m : meshes_) {
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    for (Program* p : {&instanced_, &single_})
        if (p->id) glDeleteProgram(p->id);
}

bool GlDevice::Init(std::string& error) {
    for (auto [p, vs, fs] : {std::tuple{&instanced_, kInstancedVertex, kInstancedFragment},
                             std::tuple{&single_, kSingleVertex, kSingleFragment}}) {
        if (!Link(vs, fs, p->id, error)) return false;
        p->uModel = glGetUniformLocation(p->id, "uModel");
        p->uViewProj = glGetUniformLocation(p->id, "uViewProj");
        p->uNormal = glGetUniformLocation(p->id, "uNormal");
        p->uColor = glGetUniformLocation(p->id, "uColor");
        p->uLight = glGetUniformLocation(p->id, "uLightDir");
        p->uAmbient = glGetUniformLocation(p->id, "uAmbient");
        p->uSun = glGetUniformLocation(p->id, "uSun");
    }
    // Room for a first frame's instances, so the attributes point into a real buffer from the
    // start (the one-by-one path binds the same arrays without reading them).
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    instanceBytes_ = 256 * sizeof(DrawInstance);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);

    for (int k = 0; k < 5; ++k) {
        MeshData d = BuildPrimitive(static_cast<PrimitiveKind>(k));
        std::vector<float> interleaved;
        interleaved.reserve(d.positions.size() * 6);
        for (size_t i = 0; i < d.positions.size(); ++i) {
            interleaved.insert(interleaved.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z});
            interleaved.insert(interleaved.end(), {d.normals[i].x, d.normals[i].y, d.normals[i].z});
        }
        Mesh& m = meshes_[static_cast<size_t>(k)];
        glGenVertexArrays(1, &m.vao);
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
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        // The instance attributes step once per instance; where they point is set per group.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = kModelAttr; a <= kColorAttr; ++a) {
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

void GlDevice::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::UseSceneProgram(const Program& p, const glm::mat4& vp) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &vp[0][0]);
    // The sun shines down and a little forward-right in the game's world.
    Vec3 light = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
    glUniform3f(p.uLight, light.x, light.y, light.z);
    glUniform3f(p.uAmbient, 0.38f, 0.40f, 0.45f);
    glUniform3f(p.uSun, 0.72f, 0.70f, 0.66f);
}

void GlDevice::PointInstances(uint32_t first) {
    // GL 3.3 has no base instance, so each group points the attributes at its first instance.
    const GLsizei stride = sizeof(DrawInstance);
    const size_t base = static_cast<size_t>(first) * sizeof(DrawInstance);
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttr + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, model) + c * sizeof(Vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalAttr + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(DrawInstance, normal) + c * sizeof(Vec3)));
    glVertexAttribPointer(kColorAttr, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawInstance, color)));
}

int GlDevice::DrawInstanced(const DrawList& list) {
    size_t bytes = list.instances.size() * sizeof(DrawInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Orphaning the old storage lets the driver keep drawing from it while we fill a new one.
    if (bytes > instanceBytes_) instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());
    int draws = 0;
    bool depthWrites = true;
    for (const DrawGroup& g : list.groups) {
        // Blended surfaces come last, back to front; they do not hide what lies behind them.
        if (g.transparent == depthWrites) {
            depthWrites = !g.transparent;
            glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
        }
        const Mesh& m = meshes_[static_cast<size_t>(g.mesh)];
        glBindVertexArray(m.vao);
        PointInstances(g.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(g.count));
        ++draws;
    }
    glDepthMask(GL_TRUE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return draws;
}

int GlDevice::DrawOneByOne(const DrawList& list) {
    int draws = 0;
    for (const DrawGroup& g : list.groups) {
        glDepthMask(g.transparent ? GL_FALSE : GL_TRUE);
        const Mesh& m = meshes_[static_cast<size_t>(g.mesh)];
        glBindVertexArray(m.vao);
        for (uint32_t i = g.first; i < g.first + g.count; ++i) {
            const DrawInstance& d = list.instances[i];
            glUniformMatrix4fv(single_.uModel, 1, GL_FALSE, &d.model[0][0]);
            glUniformMatrix3fv(single_.uNormal, 1, GL_FALSE, &d.normal[0][0]);
            glUniform4f(single_.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
            ++draws;
        }
    }
    glDepthMask(GL_TRUE);
    return draws;
}

int GlDevice::DrawScene(const Camera& camera, const DrawList& list, bool clearColour) {
    // Later cameras draw over the earlier ones; only depth starts afresh.
    if (!clearColour) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UseSceneProgram(oneDrawPerInstance_ ? single_ : instanced_, camera.viewProjection());
    int draws = list.groups.empty() ? 0 : oneDrawPerInstance_ ? DrawOneByOne(list) : DrawInstanced(list);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    return draws;
}

void GlDevice::DrawUi(const UiDrawList& list, int width, int height) {
    if (ui_) ui_->Draw(list, width, height);
}

bool GlDevice::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) {
    if (width_ <= 0 || height_ <= 0) return false;
    width = width_;
    height = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // OpenGL's rows run bottom-up; pictures run top-down.
    rgb.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    rgb.data() + static_cast<size_t>(y) * row);
    return true;
}

}  // namespace eng
