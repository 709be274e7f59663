// The radar in the HUD corner: where a point shows, and on the shipped play scene the dots of
// the enemies still standing and of the level's objective.
#include "TestSupport.h"
#include "game/ai/v_AIMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/vGameController.h"
#include "game/objectives/MiniMap.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using game::MiniMap;

namespace {

TEST(MiniMapPlaceTest, AheadIsUpAndFarObjectivesArePinnedToTheRim) {
    struct Case {
        Vec3 world;
        float yaw;  // the follow target's facing
        bool pin;
        bool shown;
        Vec2 at;
    };
    const Vec2 half(90, 90);
    const Case cases[] = {
        {Vec3(0, 0, 15), 0, false, true, Vec2(0, 45)},     // ahead, half the range
        {Vec3(15, 0, 0), 0, false, true, Vec2(45, 0)},     // to the right
        {Vec3(15, 7, 0), 90, false, true, Vec2(0, 45)},    // facing +x: that is ahead (height ignored)
        {Vec3(0, 0, -60), 0, false, false, Vec2(0)},       // out of range
        {Vec3(0, 0, -60), 0, true, true, Vec2(0, -90)},    // pinned to the rim behind
        {Vec3(-40, 0, 30), 0, true, true, Vec2(-72, 54)},  // pinned along its bearing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x * 1000 + c.world.z + c.yaw);
        Vec2 at(-1);
        EXPECT_EQ(MiniMap::Place(c.world, Vec3(0), math::Euler(Vec3(0, c.yaw, 0)), 30, half, c.pin, at), c.shown);
        if (c.shown) {
            EXPECT_NEAR(at.x, c.at.x, 0.01f);
            EXPECT_NEAR(at.y, c.at.y, 0.01f);
        }
    }
}

class MiniMapSceneTest : public testsupport::GameWorldTest {};

TEST_F(MiniMapSceneTest, OnLevelOneTheRadarShowsTheStandingEnemiesAndTheKey) {
    Audio::ResetForTests();
    Random::Seed(1);
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainScene, &error)) << error;
    testsupport::Step(*world, 2);
    auto* ctl = world->FindObjectOfType<Kestrova::vGameController>();
    ASSERT_NE(ctl, nullptr);
    ctl->Continue();
    testsupport::StepSeconds(*world, 0.5);
    auto* map = world->FindObjectOfType<MiniMap>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->gameObject()->activeInHierarchy());
    auto shown = [](const std::vector<Ref<RectTransform>>& dots) {
        int n = 0;
        for (auto& d : dots) n += d && d->gameObject()->activeInHierarchy();
        return n;
    };
    auto enemies = ctl->level[0]->GetComponentsInChildren<Kestrova::v_AIMotor>();
    ASSERT_GE(enemies.size(), 2u);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size()));
    EXPECT_EQ(shown(map->objectiveDots), 1) << "the key";
    ASSERT_TRUE(map->heroDot && map->heroDot->gameObject()->activeInHierarchy());
    // The enemies stand ahead of the start: their dots are in the upper half.
    for (auto& d : map->enemyDots) {
        if (d->gameObject()->activeInHierarchy()) {
            EXPECT_GT(d->anchoredPosition.y, 0);
        }
    }
    enemies[0]->currentHealth = 0;
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size()) - 1) << "a defeated enemy leaves the radar";
    // One made during play is on the radar at the next look-up, and off it once destroyed.
    Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
    GameObject* spawned = Instantiate(Templates::Get().Find("enemy"),
                                      enemies[1]->transform()->position() + Vec3(1.5f, 0, 0), math::Identity());
    ASSERT_NE(spawned, nullptr);
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size())) << "a spawned enemy joins the radar";
    Destroy(spawned);
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size()) - 1) << "a destroyed enemy leaves it";
    Audio::ResetForTests();
}

}  // namespace
