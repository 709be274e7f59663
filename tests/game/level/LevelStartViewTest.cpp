// Every level starts with the camera looking toward the action: the middle of the level's
// enemies lies ahead of the camera, however its start marker was turned.
#include "TestSupport.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"

using namespace eng;
using Kestrova::vGameController;

namespace {

class LevelStartViewTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        Audio::ResetForTests();
    }
};

TEST_F(LevelStartViewTest, EveryLevelStartsLookingTowardItsEnemies) {
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        world.reset();
        SceneManager::ResetForTests();
        Input::Reset();
        world = std::make_unique<World>();
        SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
        PlayerPrefs::SetInt(game::keys::CurrentLevel, n);
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("5. MainScene", &error)) << error;
        testsupport::Step(*world, 90);  // the camera eases onto its spot
        auto* ctl = world->FindObjectOfType<vGameController>();
        ASSERT_NE(ctl, nullptr);
        GameObject* level = ctl->level[static_cast<size_t>(n - 1)].Get();
        GameObject* cam = GameObject::FindWithTag("MainCamera");
        ASSERT_TRUE(level && cam);
        Vec3 sum{0};
        int count = 0;
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
            if (e->activeInHierarchy() && e->transform()->IsChildOf(level->transform())) {
                sum += e->transform()->position();
                ++count;
            }
        ASSERT_GT(count, 0);
        Vec3 to = sum / static_cast<float>(count) - cam->transform()->position();
        Vec3 f = cam->transform()->forward();
        to.y = f.y = 0;
        float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(f)), -1.0f, 1.0f)));
        EXPECT_LT(angle, 30.0f) << "the camera looks " << angle << " degrees away from the enemies";
    }
}

}  // namespace
