#pragma once
// A fresh world with the shipped play scene on a chosen level and the first shop hero, seeded,
// sound in the silent backend: what the tests of whole levels stand on.
#include "TestSupport.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

#include <memory>
#include <string>

namespace testsupport {

class PlaySceneFixture : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        eng::Audio::ResetForTests();
        eng::Time::SetTimeScale(1);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        eng::Audio::ResetForTests();
    }
    // Loads level `levelNo` with stored hero `hero` in a new world and steps two frames; the
    // level's controller, or null (with a test failure) when the scene does not load.
    Kestrova::vGameController* Play(int levelNo, int hero = 0) {
        world.reset();
        eng::SceneManager::ResetForTests();
        eng::Input::Reset();
        eng::Random::Seed(1);
        world = std::make_unique<eng::World>();
        eng::SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
        eng::PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, hero);
        eng::PlayerPrefs::SetInt(game::keys::CurrentLevel, levelNo);
        std::string error;
        if (!eng::SceneManager::LoadSceneNow(game::scenes::MainScene, &error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        Step(*world, 2);
        return world->FindObjectOfType<Kestrova::vGameController>();
    }
    void Seconds(double s) { StepSeconds(*world, s); }
};

}  // namespace testsupport
