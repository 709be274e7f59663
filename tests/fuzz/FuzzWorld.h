#pragma once
// What the whole-game fuzz targets share: a content folder of their own (the shipped templates,
// animators and sounds linked in, the input written next to them), a fresh preference store
// and world for each input, and a log that keeps only the error lines of that input.
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fuzzworld {
namespace fs = std::filesystem;

// A private folder with scenes/ and templates/ and the shipped animators and sounds beside
// them; the shipped templates are linked one by one so an input can sit among them.
inline const fs::path& ContentDir() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "stormcape-fuzz-world-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        fs::path d(tmpl);
        const fs::path shipped = STORMCAPE_CONTENT_DIR;
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "templates");
        fs::create_directories(d / "prefs");
        for (const char* sub : {"animators", "audio"}) fs::create_directory_symlink(shipped / sub, d / sub);
        for (const auto& e : fs::directory_iterator(shipped / "templates"))
            fs::create_symlink(e.path(), d / "templates" / e.path().filename());
        eng::Log::SetMinLevel(eng::LogLevel::Error);
        eng::Audio::ResetForTests();
        // Sounds are made once and kept: the same for every input.
        eng::Audio::SetClipDirectory(d / "audio");
        return d;
    }();
    return dir;
}

inline void WriteInput(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// One input's world: set up as the game sets up a run, torn down as it ends one.
class Run {
public:
    Run() {
        std::error_code ec;
        fs::remove(ContentDir() / "prefs" / "prefs.json", ec);
        prefs_ = std::make_unique<eng::Prefs>(ContentDir() / "prefs" / "prefs.json");
        eng::PlayerPrefs::Use(prefs_.get());
        eng::Input::Reset();
        eng::Random::Seed(1);
        sink_ = eng::Log::AddSink([this](eng::LogLevel, const std::string& l) { errors_.push_back(l); });
        world = std::make_unique<eng::World>();
        eng::SceneManager::Configure(world.get(), ContentDir(), {"fuzz"});
    }
    ~Run() {
        world.reset();
        eng::SceneManager::ResetForTests();
        eng::PlayerPrefs::Use(nullptr);
        eng::Log::RemoveSink(sink_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void Step(int frames) {
        for (int i = 0; i < frames && !world->quitRequested(); ++i) {
            eng::Input::NewFrame();
            world->Frame(1.0 / 60.0);
        }
    }
    const std::vector<std::string>& errors() const { return errors_; }

    std::unique_ptr<eng::World> world;

private:
    std::unique_ptr<eng::Prefs> prefs_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

}  // namespace fuzzworld
