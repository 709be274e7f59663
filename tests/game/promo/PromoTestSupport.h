#pragma once
// Promotion tests: the game's scenes, a local catalogue server, recorded links and log lines.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "game/promo/CallForData.h"
#include "game/promo/PromoData.h"
#include "platform/core/Log.h"
#include "platform/media/PictureFile.h"
#include "platform/net/Net.h"
#include "platform/services/SystemServices.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace testsupport {

// A PNG of w x h pixels of one colour, as the bytes a server sends.
inline std::string SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    TempDir dir;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    auto path = dir.path() / "p.png";
    eng::PictureFile::SaveRgb(path, w, h, rgb.data());
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PromoTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        game::CallForData::ResetForTests();
        eng::Net::Of(*world).SetEnabled(true);
        auto launcher = std::make_unique<eng::RecordingLauncher>();
        launched = &launcher->launched;
        eng::SystemServices::Of(*world).UseLauncher(std::move(launcher));
        sink = eng::Log::AddSink([this](eng::LogLevel, const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        eng::Log::RemoveSink(sink);
        GameWorldTest::TearDown();
        game::CallForData::ResetForTests();
    }
    // Frames of 1/60 s of game time, with real time passing for the server, until `done`.
    bool StepUntil(const std::function<bool()>& done, double realSeconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step(*world, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // By name, active or not.
    eng::GameObject* Obj(const std::string& name) const {
        for (auto& go : world->objects())
            if (go->name == name && !go->DestroyRequested()) return go.get();
        return nullptr;
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    int CountStartingWith(const std::string& head) const {
        int n = 0;
        for (auto& l : lines) n += l.rfind(head, 0) == 0;
        return n;
    }

    LocalHttpServer server;
    std::vector<std::vector<std::string>>* launched = nullptr;
    std::vector<std::string> lines;
    int sink = 0;
};

}  // namespace testsupport
