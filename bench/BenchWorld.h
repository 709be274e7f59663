#pragma once
// What a game benchmark stands on: a preference store of its own in a temporary folder, input
// cleared, and the world (made by the benchmark once it has set up what it needs first). All of
// it is put back when the object goes: the world, the scene list, the preferences, the input and
// the folder.
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace bench {

class BenchWorld {
protected:
    explicit BenchWorld(std::filesystem::path dir) : dir_(std::move(dir)) {
        std::filesystem::create_directories(dir_);
        prefs_ = std::make_unique<eng::Prefs>(dir_ / "prefs.json");
        eng::PlayerPrefs::Use(prefs_.get());
        eng::Input::Reset();
    }
    ~BenchWorld() {
        world_.reset();
        eng::SceneManager::ResetForTests();
        eng::PlayerPrefs::Use(nullptr);
        eng::Input::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    std::unique_ptr<eng::World> world_;

private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::Prefs> prefs_;
};

// The calling thread's CPU seconds (the machines are shared, so wall time would charge us for
// other work).
inline double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace bench
