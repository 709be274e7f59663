#pragma once
// A world whose scene content (and so its clip folder) is a temporary folder, with the audio
// service reset to the silent recorder around each test.
#include "TestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/SilentAudioBackend.h"

#include <fstream>
#include <string>

namespace testsupport {

class AudioTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::Audio::ResetForTests();
        std::filesystem::create_directories(dir.path() / "audio");
        std::filesystem::create_directories(dir.path() / "scenes");
        std::filesystem::create_directories(dir.path() / "templates");
        eng::SceneManager::Configure(world.get(), dir.path(), {"A"});
    }
    void TearDown() override {
        WorldTest::TearDown();
        eng::Audio::ResetForTests();
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }
    // A plain tone recipe of `seconds`.
    void Tone(const std::string& name, double seconds, double peak = 0.8) {
        Write("audio/" + name + ".json", "{\"peak\": " + std::to_string(peak) +
                                             ", \"layers\": [{\"wave\": \"sine\", \"freq\": 440, \"duration\": " +
                                             std::to_string(seconds) + "}]}");
    }
    eng::SilentAudioBackend& Rec() { return *eng::Audio::Silent(); }
    // Frames of 1/60 s until the game clock reads at least `t`.
    void StepUntil(double t) {
        while (eng::Time::time() + 1e-9 < t) Step(*world, 1);
    }
    TempDir dir;
};

}  // namespace testsupport
