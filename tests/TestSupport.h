#pragma once
// Shared test helpers: a fresh world per test and frame stepping.
#include "game/flow/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace testsupport {

// Levels in the shipped play scene; the content tests walk every one.
inline constexpr int kLevels = 20;

inline void Step(eng::World& w, int frames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) {
        eng::Input::NewFrame();
        w.Frame(dt);
    }
}

// Runs frames until `seconds` of real time have passed.
inline void StepSeconds(eng::World& w, double seconds, double dt = 1.0 / 60.0) {
    Step(w, static_cast<int>(seconds / dt + 0.5), dt);
}

// One frame in which `input` goes down (pressed this frame), released at the next frame.
inline void Press(eng::World& w, const std::string& input, double dt = 1.0 / 60.0) {
    eng::Input::NewFrame();
    eng::Input::SetButton(input, true);
    w.Frame(dt);
    eng::Input::NewFrame();
    eng::Input::SetButton(input, false);
    w.Frame(dt);
}

// Runs frames until `pred` holds or `maxSeconds` pass; true when it held.
template <class P>
bool Until(eng::World& w, P pred, double maxSeconds, double dt = 1.0 / 60.0) {
    for (int i = 0; i < static_cast<int>(maxSeconds / dt); ++i) {
        if (pred()) return true;
        Step(w, 1, dt);
    }
    return pred();
}

// A unique empty folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        auto base = std::filesystem::temp_directory_path();
        for (int i = 0;; ++i) {
            path_ = base / ("stormcape-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

// A world with the scene manager pointed at the game's content.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::Reset();
        world = std::make_unique<eng::World>();
    }
    void TearDown() override {
        world.reset();
        eng::SceneManager::ResetForTests();
    }
    std::unique_ptr<eng::World> world;
};

// A world with a fresh preference store in a temporary folder and the game's own scenes.
class GameWorldTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        prefs = std::make_unique<eng::Prefs>(dir.path() / "prefs.json");
        eng::PlayerPrefs::Use(prefs.get());
        eng::SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    }
    void TearDown() override {
        WorldTest::TearDown();
        eng::PlayerPrefs::Use(nullptr);
    }
    TempDir dir;
    std::unique_ptr<eng::Prefs> prefs;
};

// A game world driven frame by frame at 60 frames a second, with the player's presses.
class FrameStepTest : public GameWorldTest {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    void Frames(int n) { Step(*world, n, kFrame); }
    void Seconds(double s) { StepSeconds(*world, s, kFrame); }
    void Press(const std::string& input) { testsupport::Press(*world, input, kFrame); }
    template <class P>
    bool Until(P pred, double maxSeconds) {
        return testsupport::Until(*world, pred, maxSeconds, kFrame);
    }
};

}  // namespace testsupport
