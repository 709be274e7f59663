// The play scene as shipped: every one of its twenty levels starts with the stored hero on the
// level's start marker, enough enemies to meet the kill target, none of them in reach while the
// instructions are up, and a clock that runs once the player continues.
#include "PlaySceneFixture.h"
#include "game/ai/v_AIMotor.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

using namespace eng;
using Kestrova::level_setting;
using Kestrova::vGameController;
using Kestrova::vThirdPersonMotor;

namespace {

constexpr int kSceneLevels = 20;
constexpr int kHeroes = 5;
constexpr float kSensorReach = 5.0f;  // an enemy's sensor; nobody may start inside it

class PlaySceneTest : public testsupport::PlaySceneFixture {
protected:
    static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }
};

TEST_F(PlaySceneTest, EveryLevelStartsTheStoredHeroOnItsMarkerWithEnemiesOutOfReach) {
    for (int n = 1; n <= kSceneLevels; ++n) {
        const int hero = (n - 1) % kHeroes;
        SCOPED_TRACE("level " + std::to_string(n) + ", hero " + std::to_string(hero));
        vGameController* ctl = Play(n, hero);
        ASSERT_NE(ctl, nullptr);
        ASSERT_EQ(ctl->level.size(), static_cast<size_t>(kSceneLevels));
        ASSERT_EQ(ctl->Players.size(), static_cast<size_t>(kHeroes));

        for (int i = 0; i < kSceneLevels; ++i)
            EXPECT_EQ(ctl->level[i]->activeInHierarchy(), i == n - 1) << "level root " << i + 1;
        for (int i = 0; i < kHeroes; ++i) EXPECT_EQ(ctl->Players[i]->activeInHierarchy(), i == hero) << "hero " << i;
        GameObject* player = ctl->Players[hero].Get();
        EXPECT_EQ(GameObject::FindWithTag("Player"), player);
        EXPECT_EQ(ctl->currentPlayer.Get(), player) << "the controller follows the hero switched on";

        auto* setting = ctl->level[n - 1]->GetComponent<level_setting>();
        ASSERT_NE(setting, nullptr);
        ASSERT_TRUE(setting->Position);
        EXPECT_GE(setting->enemies, 1);
        EXPECT_EQ(level_setting::enemies_count, setting->enemies);
        EXPECT_GT(level_setting::missiontime, 0);
        EXPECT_LT(Flat(player->transform()->position(), setting->Position->transform()->position()), 0.05f);

        // Every enemy of the level, also those a story switches on later, can be reached.
        std::vector<GameObject*> enemies;
        for (auto* m : ctl->level[n - 1]->GetComponentsInChildren<Kestrova::v_AIMotor>(true))
            if (m->gameObject()->CompareTag("Enemy")) enemies.push_back(m->gameObject());
        EXPECT_GE(enemies.size(), static_cast<size_t>(setting->enemies)) << "the target can be met";
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
            EXPECT_TRUE(e->transform()->IsChildOf(ctl->level[n - 1]->transform()))
                << e->name << " belongs to another level";
        for (GameObject* e : enemies) {
            EXPECT_GT(Flat(e->transform()->position(), player->transform()->position()), kSensorReach) << e->name;
        }
    }
}

TEST_F(PlaySceneTest, AfterContinueTheClockRunsAndTheHeroStandsUnharmed) {
    // The last hero of the shop on the last level: the far ends of both lists.
    vGameController* ctl = Play(kSceneLevels, kHeroes - 1);
    ASSERT_NE(ctl, nullptr);
    GameObject* player = ctl->Players[kHeroes - 1].Get();
    auto* motor = player->GetComponent<vThirdPersonMotor>();
    ASSERT_NE(motor, nullptr);
    const Vec3 start = player->transform()->position();
    const float time0 = level_setting::missiontime;
    ctl->Continue();
    testsupport::StepSeconds(*world, 3);
    EXPECT_NEAR(level_setting::missiontime, time0 - 3, 0.1);
    EXPECT_FLOAT_EQ(motor->currentHealth, motor->maxHealth) << "nobody reached the hero in the first seconds";
    EXPECT_LT(Flat(player->transform()->position(), start), 0.2f) << "the hero stands on solid ground";
    EXPECT_LT(std::abs(player->transform()->position().y - start.y), 0.3f);
    EXPECT_TRUE(motor->isGrounded);
}

}  // namespace
