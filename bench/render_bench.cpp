// Cost of the draw step: instanced drawing (one draw per mesh and blend mode) against the
// reference path that draws each renderer on its own with three uniform uploads, on the same
// world in the same run. Needs a display (Xvfb is enough: llvmpipe does the drawing).
//
// Set-up: the training ground as the game loads it in a 1280 x 720 window. "Shipped" is the
// scene as it is (hero and 5 enemies); "100 enemies" adds 95 from the "enemy" template, in a
// grid in front of the hero ("30 enemies": three rows of ten, all in view), and switches every
// enemy's controller off so they stand instead of crowding round the hero (their animators and
// physics still run).
//
// Each timed frame: one World::Frame runs with no device installed (so the step itself draws
// nothing), then the draw step (RenderSystem::Draw: posing, camera pass, grouping, the scene
// and the UI) runs twice with the GL device, once per path on the same state, each followed
// by glFinish. Figures: the main thread's CPU time of the draw step without glFinish (what the
// game's thread spends issuing the frame), and the wall time with glFinish (what the frame
// costs until the pixels are done, llvmpipe's threads included). Which path draws first
// alternates frame by frame, so drifts in machine speed and caches warmed by the first draw
// favour neither. The yard of 30 enemies is also drawn with the sun's shadows off.
// Counters: draw calls per frame of each path, and ratios reference / instanced.
// "finished": the main thread's CPU time with glFinish. With LP_NUM_THREADS=0 llvmpipe draws on
// the calling thread, so this is all the frame's drawing work, and other processes' load on the
// machine moves it far less than wall time.
// Under llvmpipe most of the draw step is the driver's own vertex work on the calling thread,
// which no grouping removes; fewer triangles (coarse meshes for what covers few pixels) do.
#include "game/ai/v_AIController.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/media/PictureFile.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60;
constexpr int kFramesPerBatch = 60;

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Yard {
public:
    explicit Yard(int enemies)
        : dir_(std::filesystem::temp_directory_path() / ("stormcape-render-bench-" + std::to_string(::getpid()))) {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
            error = "no DISPLAY: run under Xvfb (Xvfb :57 -screen 0 1280x720x24 & DISPLAY=:57 ...)";
            return;
        }
        if (!OpenContext()) return;
        std::filesystem::create_directories(dir_);
        prefs_ = std::make_unique<eng::Prefs>(dir_ / "prefs.json");
        eng::PlayerPrefs::Use(prefs_.get());
        eng::Input::Reset();
        eng::Random::Seed(7);
        eng::Screen::SetSize(kWidth, kHeight);
        world_ = std::make_unique<eng::World>();
        eng::SceneManager::Configure(world_.get(), STORMCAPE_CONTENT_DIR, {"training"});
        if (!eng::SceneManager::LoadSceneNow("training", &error)) return;
        if (enemies > 0 && !Crowd(enemies)) return;
        for (int i = 0; i < kWarmUpFrames; ++i) Frame();
        ok = true;
    }
    ~Yard() {
        eng::GraphicsDevice::SetCurrent(nullptr);
        world_.reset();
        eng::SceneManager::ResetForTests();
        eng::PlayerPrefs::Use(nullptr);
        eng::Input::Reset();
        device_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    bool ok = false;
    std::string error;

    struct Tally {
        double cpu = 0, wall = 0, finished = 0;
        long frames = 0, drawCalls = 0, instances = 0;
        double CpuUs() const { return cpu * 1e6 / static_cast<double>(frames); }
        double FinishedUs() const { return finished * 1e6 / static_cast<double>(frames); }
        double WallUs() const { return wall * 1e6 / static_cast<double>(frames); }
        double Draws() const { return static_cast<double>(drawCalls) / static_cast<double>(frames); }
        double Instances() const { return static_cast<double>(instances) / static_cast<double>(frames); }
    };

    // One frame: the world's step untimed, then its draw step twice on the same state, once
    // with each path (which goes first alternates), each timed into its tally.
    void Frame(Tally* instanced = nullptr, Tally* single = nullptr) {
        eng::Input::NewFrame();
        world_->Frame(kFrame);
        const bool singleFirst = frame_++ % 2 == 0;
        Draw(singleFirst, singleFirst ? single : instanced);
        Draw(!singleFirst, singleFirst ? instanced : single);
    }

    // The player's Shadows setting, as the window applies it.
    void SetShadows(bool on) { device_->SetShadows(on); }

    // Saves the last drawn frame as a PNG (for looking at what was measured).
    bool SavePicture(const std::filesystem::path& path) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        return device_->ReadPixels(w, h, rgb) && eng::PictureFile::SaveRgb(path, w, h, rgb.data());
    }

private:
    void Draw(bool oneByOne, Tally* tally) {
        auto& rs = world_->GetSystem<eng::RenderSystem>();
        device_->SetOneDrawPerInstance(oneByOne);
        eng::GraphicsDevice::SetCurrent(device_.get());
        const double w0 = WallSeconds(), c0 = ThreadSeconds();
        rs.Draw();
        const double c1 = ThreadSeconds();
        glFinish();
        const double w1 = WallSeconds(), c2 = ThreadSeconds();
        eng::GraphicsDevice::SetCurrent(nullptr);
        if (!tally) return;
        tally->cpu += c1 - c0;
        tally->wall += w1 - w0;
        tally->finished += c2 - c0;
        ++tally->frames;
        tally->drawCalls += rs.stats().drawCalls;
        tally->instances += rs.stats().instances;
    }

    bool OpenContext() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("render bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);
        device_ = std::make_unique<eng::GlDevice>();
        return device_->Init(error);
    }

    // Up to `count` enemies, the shipped ones included, standing in a grid ahead of the hero.
    bool Crowd(int count) {
        eng::GameObject* hero = eng::GameObject::FindWithTag("Player");
        eng::GameObject* enemyTemplate = eng::Templates::Get().Find("enemy");
        if (!hero || !enemyTemplate) {
            error = "no hero or enemy template in the training scene";
            return false;
        }
        std::vector<eng::GameObject*> bodies = eng::GameObject::FindGameObjectsWithTag("Enemy");
        while (static_cast<int>(bodies.size()) < count)
            bodies.push_back(eng::Instantiate(enemyTemplate, eng::Vec3(0), eng::Quat(1, 0, 0, 0)));
        const eng::Vec3 centre = hero->transform()->position();
        for (size_t i = 0; i < bodies.size(); ++i) {
            const eng::Vec3 at = centre + eng::Vec3(-9.0f + 2.0f * static_cast<float>(i % 10), 0,
                                                    4.0f + 2.5f * static_cast<float>(i / 10));
            bodies[i]->transform()->SetPosition(at);
            bodies[i]->transform()->SetRotation(eng::math::LookRotation(centre - at));
            auto* ai = bodies[i]->GetComponent<Kestrova::v_AIController>();
            if (!ai) {
                error = "an enemy without its controller";
                return false;
            }
            ai->SetEnabled(false);
        }
        return true;
    }

    std::filesystem::path dir_;
    std::unique_ptr<eng::Prefs> prefs_;
    std::unique_ptr<eng::World> world_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<eng::GlDevice> device_;
    long frame_ = 0;
};

// state.range(0): enemies in the yard (0: the scene as shipped); state.range(1), when given:
// 0 draws without the sun's shadows (the Settings panel's switch off).
void BM_DrawStepRatio(benchmark::State& state) {
    Yard yard(static_cast<int>(state.range(0)));
    if (!yard.ok) {
        state.SkipWithError(yard.error.c_str());
        return;
    }
    yard.SetShadows(state.range(1) != 0);
    Yard::Tally instanced, single;
    for (auto _ : state) {
        const double before = instanced.cpu + single.cpu;
        for (int i = 0; i < kFramesPerBatch; ++i) yard.Frame(&instanced, &single);
        state.SetIterationTime(instanced.cpu + single.cpu - before);
    }
    // RENDER_BENCH_PICTURES=DIR: the last frame (drawn by each path) is saved there.
    if (const char* dir = std::getenv("RENDER_BENCH_PICTURES"); dir && *dir) {
        std::string name = std::string(dir) + "/yard-" + std::to_string(state.range(0));
        yard.Frame();
        if (!yard.SavePicture(name + ".png")) state.SkipWithError("the picture could not be saved");
    }
    state.counters["draws_instanced"] = instanced.Draws();
    state.counters["draws_one_by_one"] = single.Draws();
    state.counters["renderers_drawn"] = instanced.Instances();
    state.counters["draw_calls_ratio"] = single.Draws() / instanced.Draws();
    state.counters["cpu_us_instanced"] = instanced.CpuUs();
    state.counters["cpu_us_one_by_one"] = single.CpuUs();
    state.counters["cpu_ratio"] = single.CpuUs() / instanced.CpuUs();
    state.counters["finished_us_instanced"] = instanced.FinishedUs();
    state.counters["finished_us_one_by_one"] = single.FinishedUs();
    state.counters["wall_us_instanced"] = instanced.WallUs();
    state.counters["wall_us_one_by_one"] = single.WallUs();
    state.counters["wall_ratio"] = single.WallUs() / instanced.WallUs();
}

}  // namespace

BENCHMARK(BM_DrawStepRatio)
    ->Args({0, 1})
    ->Args({30, 1})
    ->Args({100, 1})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_MAIN();
