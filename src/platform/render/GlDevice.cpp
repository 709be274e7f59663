#include "platform/render/GlDevice.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlUi.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

namespace eng {

namespace {

const char* kVertex = R"(#version 330 core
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

const char* kFragment = R"(#version 330 core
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

}  // namespace

GlDevice::GlDevice() = default;

GlDevice::~GlDevice() {
    ui_.reset();
    for (Mesh& m : meshes_) {
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    }
    if (program_) glDeleteProgram(program_);
}

bool GlDevice::Init(std::string& error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, kVertex, vs, error)) return false;
    if (!Compile(GL_FRAGMENT_SHADER, kFragment, fs, error)) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader program does not link";
        return false;
    }
    uModel_ = glGetUniformLocation(program_, "uModel");
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uNormal_ = glGetUniformLocation(program_, "uNormal");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLight_ = glGetUniformLocation(program_, "uLightDir");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uSun_ = glGetUniformLocation(program_, "uSun");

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
        m.count = static_cast<int>(d.indices.size());
        glBindVertexArray(0);
    }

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

void GlDevice::DrawScene(const Camera& camera, const std::vector<const MeshRenderer*>& renderers, bool clearColour) {
    // Later cameras draw over the earlier ones; only depth starts afresh.
    if (!clearColour) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glm::mat4 vp = camera.viewProjection();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &vp[0][0]);
    // The sun shines down and a little forward-right in the game's world.
    Vec3 light = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
    glUniform3f(uLight_, light.x, light.y, light.z);
    glUniform3f(uAmbient_, 0.38f, 0.40f, 0.45f);
    glUniform3f(uSun_, 0.72f, 0.70f, 0.66f);
    for (const MeshRenderer* r : renderers) {
        glm::mat4 model = r->drawMatrix();
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(uNormal_, 1, GL_FALSE, &normal[0][0]);
        glUniform4f(uColor_, r->color.r, r->color.g, r->color.b, r->color.a);
        const Mesh& m = meshes_[static_cast<size_t>(r->kind())];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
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
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgb.data() + static_cast<size_t>(y) * row);
    return true;
}

}  // namespace eng
