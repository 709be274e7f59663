// The OpenGL device on a real context (needs a display; scripts/test starts Xvfb): instanced
// drawing gives the picture the one-draw-per-renderer path gives, with a draw per group; the
// sun's shadow falls where it should and only there; and the game's training ground, drawn in
// its window, shows the scene under a sky that pales toward the horizon.
#include "GameProcess.h"
#include "TestSupport.h"

#include "platform/core/Screen.h"
#include "platform/media/PictureFile.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sun.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

bool HaveDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

// A small window with a 3.3 core context and the GL device installed, for one test.
class GlContext {
public:
    GlContext(int w, int h) : oldWidth_(Screen::width()), oldHeight_(Screen::height()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("gl test", 0, 0, w, h, SDL_WINDOW_OPENGL);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window_, context_);
        device = std::make_unique<GlDevice>();
        if (!device->Init(error)) return;
        GraphicsDevice::SetCurrent(device.get());
        Screen::SetSize(w, h);
        ok = true;
    }
    ~GlContext() {
        GraphicsDevice::SetCurrent(nullptr);
        device.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Screen::SetSize(oldWidth_, oldHeight_);
    }
    bool ok = false;
    std::string error;
    std::unique_ptr<GlDevice> device;

private:
    int oldWidth_, oldHeight_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

class GlDrawTest : public testsupport::WorldTest {};

TEST_F(GlDrawTest, InstancedDrawingGivesThePictureOfOneDrawPerRendererWithADrawPerGroup) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    constexpr int kW = 320, kH = 240;
    GlContext gl(kW, kH);
    ASSERT_TRUE(gl.ok) << gl.error;

    GameObject* cam = world->CreateGameObject("cam");
    cam->transform()->SetPosition({0, 4, -14});
    cam->transform()->SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    auto add = [&](const char* mesh, Vec3 pos, Vec3 euler, Vec3 scale, Color c) {
        GameObject* go = world->CreateGameObject(mesh);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = c;
    };
    add("plane", {0, 0, 0}, {0, 0, 0}, {3, 1, 3}, {0.3f, 0.5f, 0.1f, 1});
    const char* meshes[] = {"box", "sphere", "capsule", "cylinder"};
    int n = 0;
    for (int z = 0; z < 5; ++z)
        for (int x = -4; x <= 4; ++x, ++n) {
            float f = static_cast<float>(n);
            // Rotated, squashed, and every seventh one mirrored, so a wrong normal matrix shows.
            Vec3 scale{n % 7 ? 1.0f : -1.0f, 1 + 0.05f * f, 0.7f};
            add(meshes[n % 4], {2.2f * static_cast<float>(x), 1, 3.0f * static_cast<float>(z)}, {f * 11, f * 23, f * 5},
                scale, {0.2f + 0.015f * f, 0.9f - 0.01f * f, 0.3f + 0.012f * f, 1});
        }
    // Glass in front of some of them, overlapping one another.
    for (int i = 0; i < 4; ++i)
        add(i % 2 ? "sphere" : "box", {-3.0f + 2.0f * static_cast<float>(i), 1.5f, -4.0f - static_cast<float>(i)},
            {0, 30.0f * static_cast<float>(i), 0}, {2.5f, 2.5f, 2.5f}, {0.9f, 0.9f, 1.0f, 0.4f});

    auto& rs = world->GetSystem<RenderSystem>();
    auto draw = [&](bool oneByOne, std::vector<uint8_t>& px) {
        gl.device->SetOneDrawPerInstance(oneByOne);
        testsupport::Step(*world, 1);
        int w = 0, h = 0;
        EXPECT_TRUE(gl.device->ReadPixels(w, h, px));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        return rs.stats();
    };
    std::vector<uint8_t> instanced, single;
    // The reference first: it must also work on a device that has not drawn instanced yet.
    DrawStats b = draw(true, single);
    DrawStats a = draw(false, instanced);
    const int renderers = 1 + 45 + 4;
    EXPECT_EQ(a.instances, renderers);
    EXPECT_EQ(b.instances, renderers);
    EXPECT_EQ(b.drawCalls, renderers);
    EXPECT_EQ(a.drawCalls, a.groups);
    EXPECT_LE(a.drawCalls, 2 * (5 + 3) + 4)
        << "one per opaque mesh, shader and detail, the glass in back-to-front runs";

    ASSERT_EQ(instanced.size(), single.size());
    size_t differ = 0, lit = 0;
    int worst = 0;
    for (size_t i = 0; i < instanced.size(); i += 3) {
        int d = 0, sum = 0;
        for (size_t c = 0; c < 3; ++c) {
            d = std::max(d, std::abs(instanced[i + c] - single[i + c]));
            sum += instanced[i + c];
        }
        differ += d > 0;
        worst = std::max(worst, d);
        lit += sum > 0;
    }
    EXPECT_LE(worst, 1) << differ << " pixels differ";
    EXPECT_GT(lit, instanced.size() / 3 / 2) << "most of the frame is covered by the scene";

    // The centre pixel looks at the grid of shapes: lit, and green-dominant like their colours.
    size_t centre = (static_cast<size_t>(kH / 2) * kW + kW / 2) * 3;
    EXPECT_GT(instanced[centre + 1], instanced[centre + 0]);
    EXPECT_GT(instanced[centre + 1], 40);
}

TEST_F(GlDrawTest, ABoxAboveTheGroundShadowsItWhereTheSunCastsAndNowhereElse) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    constexpr int kW = 320, kH = 240;
    GlContext gl(kW, kH);
    ASSERT_TRUE(gl.ok) << gl.error;

    GameObject* camObject = world->CreateGameObject("cam");
    camObject->transform()->SetPosition({0, 8, -8});
    camObject->transform()->SetEulerAngles({45, 0, 0});
    Camera* cam = camObject->AddComponent<Camera>();
    GameObject* ground = world->CreateGameObject("ground");
    ground->transform()->SetLocalScale({3, 1, 3});
    auto* plane = ground->AddComponent<MeshRenderer>();
    plane->mesh = "plane";
    plane->color = {0.5f, 0.6f, 0.4f, 1};
    GameObject* box = world->CreateGameObject("box");
    const Vec3 centre{0, 2.5f, 0};
    box->transform()->SetPosition(centre);
    box->AddComponent<MeshRenderer>()->color = {0.8f, 0.3f, 0.2f, 1};

    // Where the sun's ray through the box's centre meets the ground, in picture rows top-down.
    const Vec3 d = Sun::direction();
    const Vec3 shade = centre + d * (centre.y / -d.y);
    const Vec3 lit{-2.5f, 0, -1};  // well off to the side of it, in full sun
    auto pixelOf = [&](Vec3 world) {
        Vec3 s = cam->WorldToScreenPoint(world);
        return std::pair<int, int>{static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)};
    };
    auto frame = [&](bool shadows) {
        gl.device->SetShadows(shadows);
        testsupport::Step(*world, 1);
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(gl.device->ReadPixels(w, h, px));
        return px;
    };
    // Brightness summed over the 5 x 5 pixels round a point.
    auto patch = [&](const std::vector<uint8_t>& px, Vec3 world) {
        auto [x, y] = pixelOf(world);
        EXPECT_TRUE(x >= 2 && y >= 2 && x < kW - 2 && y < kH - 2) << x << "," << y;
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                for (int c = 0; c < 3; ++c)
                    sum += px[(static_cast<size_t>(y + dy) * kW + static_cast<size_t>(x + dx)) * 3 +
                              static_cast<size_t>(c)];
        return sum;
    };
    auto& rs = world->GetSystem<RenderSystem>();
    std::vector<uint8_t> on = frame(true);
    EXPECT_EQ(rs.stats().shadowCasters, 2) << "the ground and the box";
    EXPECT_EQ(rs.stats().shadowDrawCalls, 2) << "one per mesh";
    std::vector<uint8_t> off = frame(false);
    EXPECT_EQ(rs.stats().shadowDrawCalls, 0);
    EXPECT_LT(patch(on, shade), patch(off, shade) * 3 / 4) << "the shadow darkens the ground under the sun's ray";
    EXPECT_LT(patch(on, shade), patch(on, lit) * 3 / 4) << "and is darker than the ground in the sun";
    EXPECT_NEAR(patch(on, lit), patch(off, lit), 25 * 3 * 2) << "the sunny ground is as it was";
    // No speckles of self-shadow on lit ground: the near half of the picture, in front of the
    // box and its shadow, is the same with shadows on and off.
    int speckles = 0, n = 0;
    for (int y = kH * 3 / 4; y < kH; ++y)
        for (int x = 0; x < kW; ++x, ++n) {
            size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
            int diff = 0;
            for (size_t c = 0; c < 3; ++c) diff = std::max(diff, std::abs(on[i + c] - off[i + c]));
            speckles += diff > 4;
        }
    EXPECT_LE(speckles, n / 200) << "acne on lit ground";
}

TEST(GameWindowTest, TheTrainingGroundIsDrawnWithItsGroundAndFighters) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    testsupport::TempDir dir;
    auto shot = dir.path() / "training.png";
    testsupport::RunResult r =
        testsupport::RunGame("--scene training --seed 1 --windowed 1280x720 --data-dir '" + dir.path().string() +
                             "' --screenshot-after 30 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.output.find("no window"), std::string::npos) << r.output;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    ASSERT_TRUE(PictureFile::Load(shot, w, h, px, error)) << error;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto at = [&](int x, int y) {  // top-left origin, RGBA
        return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    };
    // The sky is a gradient round the camera's background colour (#87ceeb): blue over red,
    // and bright; the ground and the fighters are meshes.
    auto sky = [&](const uint8_t* p) { return p[2] > p[0] + 20 && p[2] >= p[1] && p[1] > 150; };
    // The lower middle of the frame, between the on-screen controls, is ground and hero.
    int n = 0, notSky = 0, greenish = 0;
    for (int y = 300; y < 700; y += 4)
        for (int x = 420; x < 760; x += 4) {
            ++n;
            const uint8_t* p = at(x, y);
            notSky += !sky(p);
            greenish += p[1] > p[0] && p[1] > p[2];
        }
    EXPECT_GT(notSky, n * 9 / 10) << "the ground is missing";
    EXPECT_GT(greenish, n / 3) << "the grass is missing";
    // The hero stands in the middle in a blue suit: some strongly blue pixels there.
    int blue = 0;
    for (int y = 300; y < 560; y += 2)
        for (int x = 580; x < 700; x += 2) {
            const uint8_t* p = at(x, y);
            blue += p[2] > p[0] + 60 && p[2] > p[1] + 30;
        }
    EXPECT_GT(blue, 50) << "the hero is missing";
    // And the top of the frame is sky, deeper blue at the top than down at the horizon.
    const uint8_t* top = at(640, 150);
    const uint8_t* low = at(640, 280);
    EXPECT_TRUE(sky(top));
    EXPECT_TRUE(sky(low));
    EXPECT_GT(low[0], top[0] + 20) << "the horizon is paler than the sky above it";
    EXPECT_GE(top[2] - top[0], low[2] - low[0] + 20);
}

TEST(GameWindowTest, ThePlayersShadowsSettingSwitchesTheSunsShadowsOffInTheWindow) {
    if (!HaveDisplay()) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    // The same seeded frame of the training ground, once as the settings file leaves it (shadows
    // on) and once with them switched off. The window runs on real time, so the fighters' poses
    // differ a little between the runs: that changes pixels both ways, the shadows only one.
    auto shoot = [](const char* settings, std::vector<uint8_t>& px) {
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "config");
        std::ofstream(dir.path() / "config" / "settings.json") << settings;
        auto shot = dir.path() / "shot.png";
        testsupport::RunResult r =
            testsupport::RunGame("--scene training --seed 1 --windowed 1280x720 --data-dir '" + dir.path().string() +
                                 "' --screenshot-after 20 --screenshot '" + shot.string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(PictureFile::Load(shot, w, h, px, error)) << error;
        ASSERT_EQ(w * h * 4, static_cast<int>(px.size()));
    };
    std::vector<uint8_t> on, off;
    ASSERT_NO_FATAL_FAILURE(shoot(R"({"musicVolume": 0.5})", on));
    ASSERT_NO_FATAL_FAILURE(shoot(R"({"musicVolume": 0.5, "shadows": false})", off));
    ASSERT_EQ(on.size(), off.size());
    long darker = 0, lighter = 0;
    for (size_t i = 0; i < on.size(); i += 4) {
        const int a = on[i] + on[i + 1] + on[i + 2], b = off[i] + off[i + 1] + off[i + 2];
        darker += a + 30 < b;
        lighter += a > b + 30;
    }
    const long pixels = static_cast<long>(on.size() / 4);
    EXPECT_GT(darker, pixels / 200) << "no shadows to switch off";
    EXPECT_LT(lighter, darker / 4) << "switching shadows off takes shade away";
}

}  // namespace
