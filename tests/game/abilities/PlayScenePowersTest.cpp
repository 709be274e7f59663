// The powers and the car form in the shipped play scene, level 3, after the player continues:
// the eye lasers defeat an enemy through its damage zone, the orb hurts one ahead, power 4
// kicks a spent cell up out of the hero's hand, and the car drives 20 m and hands back the hero.
#include "TestSupport.h"

#include <cmath>

#include "game/abilities/CarDriver.h"
#include "game/abilities/Power_Handler.h"
#include "game/abilities/transform_control.h"
#include "game/ai/v_AIController.h"
#include "game/level/vGameController.h"
#include "game/objectives/dec_health.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

using namespace eng;

namespace {

class PlayScenePowersTest : public testsupport::FrameStepTest {
protected:
    void SetUp() override {
        FrameStepTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        Random::Seed(1);
        PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
        PlayerPrefs::SetInt(game::keys::CurrentLevel, 3);  // a level whose fighters carry damage zones
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow("5. MainScene", &error)) << error;
        Frames(2);
        auto* ctl = world->FindObjectOfType<Kestrova::vGameController>();
        ASSERT_TRUE(ctl);
        ctl->Continue();
        Frames(30);
        hero = GameObject::FindWithTag("Player");
        ASSERT_TRUE(hero);
    }
    void TearDown() override {
        FrameStepTest::TearDown();
        Audio::ResetForTests();
    }
    GameObject* hero = nullptr;
};

TEST_F(PlayScenePowersTest, TheEyeLasersDefeatAnEnemyThroughItsDamageZone) {
    auto enemies = world->FindObjectsOfType<Kestrova::v_AIController>();
    ASSERT_FALSE(enemies.empty());
    // One with a damage zone (the level's fighters have one).
    Ref<Kestrova::v_AIController> enemy;
    for (auto* e : enemies)
        if (!enemy && e->gameObject()->GetComponentInChildren<game::dec_health>()) enemy = e;
    ASSERT_TRUE(enemy);
    // Stood still 4 m in front of the hero.
    enemy->maxDetectDistance = 0;
    Vec3 front = hero->transform()->position() + hero->transform()->forward() * 4.0f;
    enemy->transform()->SetPosition(front);
    Frames(5);
    float health = enemy->currentHealth;
    ASSERT_GT(health, 0);
    auto* ph = world->FindObjectOfType<game::Power_Handler>();
    ASSERT_TRUE(ph);
    int shots = 0;
    // Defeated: dead, and then taken away by the level.
    auto defeated = [&] { return !enemy || enemy->isDead; };
    while (!defeated() && shots < 6) {
        ASSERT_TRUE(Until([&] { return ph->Power_btn_3->GetComponent<Button>()->IsInteractable(); }, 6))
            << "the lasers recharge";
        enemy->transform()->SetPosition(front);
        Press("Power3");
        Seconds(2.6);
        ++shots;
        if (!defeated()) {
            EXPECT_FLOAT_EQ(enemy->currentHealth, health - 50 * shots) << "50 a beam";
        }
    }
    EXPECT_TRUE(defeated());
    EXPECT_EQ(shots, static_cast<int>(std::ceil(health / 50)));
}

// While the beams are on, their box is felt by the damage zones only: a loose crate in its way
// is not shoved, and a ground probe or the camera's ray through it sees past it; the enemy in
// front still pays 50.
TEST_F(PlayScenePowersTest, TheBeamsPushNothingAndBlockNoRayButStillHurt) {
    auto* ph = world->FindObjectOfType<game::Power_Handler>();
    ASSERT_TRUE(ph && ph->Power_btn_3);
    Ref<Kestrova::v_AIController> enemy;
    for (auto* e : world->FindObjectsOfType<Kestrova::v_AIController>())
        if (!enemy && e->gameObject()->GetComponentInChildren<game::dec_health>()) enemy = e;
    ASSERT_TRUE(enemy);
    enemy->maxDetectDistance = 0;
    const Vec3 front = hero->transform()->position() + hero->transform()->forward() * 4.0f;
    enemy->transform()->SetPosition(front);
    ASSERT_TRUE(Until([&] { return ph->Power_btn_3->GetComponent<Button>()->IsInteractable(); }, 6));
    const float before = enemy->currentHealth;
    ASSERT_GT(before, 50);
    Press("Power3");
    GameObject* laser = ph->particle_Prefab_3.Get();
    ASSERT_TRUE(laser);
    ASSERT_TRUE(Until([&] { return laser->activeInHierarchy(); }, 1)) << "the beams come on";
    Frames(2);
    // A loose box, no gravity, in the beam between the hero and the enemy.
    const Vec3 mid = laser->transform()->TransformPoint(Vec3(0, 0, 2.0f));
    GameObject* box = world->CreateGameObject("Loose box");
    box->transform()->SetPosition(mid);
    box->AddComponent<BoxCollider>()->size = Vec3(0.4f);
    auto* rb = box->AddComponent<Rigidbody>();
    rb->useGravity = false;
    bool probesClear = true;
    for (int i = 0; i < 30 && laser->activeInHierarchy(); ++i) {
        enemy->transform()->SetPosition(front);
        const Vec3 inBeam = laser->transform()->TransformPoint(Vec3(0, 0, 2.5f));
        const Vec3 side = laser->transform()->TransformDirection(Vec3(1, 0, 0));
        RaycastHit h;
        if (Physics::Raycast(inBeam + Vec3(0, 1.5f, 0), Vec3(0, -1, 0), h, 3) && h.gameObject() == laser)
            probesClear = false;
        if (Physics::Raycast(inBeam - side * 2.0f, side, h, 4) && h.gameObject() == laser) probesClear = false;
        Frames(1);
    }
    EXPECT_TRUE(probesClear) << "a ray met the beams' box";
    EXPECT_LT(glm::length(box->transform()->position() - mid), 0.01f) << "the beams shoved the box";
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(enemy ? enemy->currentHealth : -1000.f, before - 50) << "the beams still hurt";
}

// The orb is what the damage zones feel, as the beams are: it takes 50 from an enemy ahead.
TEST_F(PlayScenePowersTest, TheOrbTakesFiftyFromAnEnemyAhead) {
    auto* ph = world->FindObjectOfType<game::Power_Handler>();
    ASSERT_TRUE(ph && ph->Power_btn_2);
    Ref<Kestrova::v_AIController> enemy;
    for (auto* e : world->FindObjectsOfType<Kestrova::v_AIController>())
        if (!enemy && e->gameObject()->GetComponentInChildren<game::dec_health>()) enemy = e;
    ASSERT_TRUE(enemy);
    enemy->maxDetectDistance = 0;
    ph->Power_btn_2->SetActive(true);  // as a bottle shows it
    const Vec3 spot = hero->transform()->position() + hero->transform()->forward() * 4.0f;
    enemy->transform()->SetPosition(spot);
    Frames(5);
    const float before = enemy->currentHealth;
    ASSERT_GT(before, 50);
    Press("Power2");
    for (int i = 0; i < 90; ++i) {  // 1.5 s: the orb is out after 0.5 s and flies 18 m/s
        enemy->transform()->SetPosition(spot);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(enemy->currentHealth, before - 50);
}

TEST_F(PlayScenePowersTest, TheCarDrivesTwentyMetresAndGivesBackTheHero) {
    auto* tc = world->FindObjectOfType<game::transform_control>();
    ASSERT_TRUE(tc);
    // The hero turns to a clear lane first, as a player would.
    bool clear = false;
    for (float yaw = 0; yaw < 360 && !clear; yaw += 15) {
        Vec3 dir = math::Euler({0, yaw, 0}) * Vec3(0, 0, 1);
        Vec3 from = hero->transform()->position() + Vec3(0, 0.8f, 0) + dir * 1.0f;
        clear = true;
        for (float side : {-1.2f, 0.0f, 1.2f})
            if (Physics::Raycast(from + Vec3(dir.z, 0, -dir.x) * side, dir, 28)) clear = false;
        if (clear) hero->transform()->SetEulerAngles({0, yaw, 0});
    }
    ASSERT_TRUE(clear) << "no clear lane around the start";
    Frames(2);
    Press("Transform");
    Seconds(1.2);
    ASSERT_TRUE(tc->car && tc->car->activeSelf());
    EXPECT_FALSE(hero->activeSelf());
    Vec3 start = tc->car->transform()->position();
    Input::SetAxis("Vertical", 1);
    bool far = Until([&] { return glm::length(tc->car->transform()->position() - start) >= 20; }, 5);
    Input::SetAxis("Vertical", -1);
    Seconds(1.5);
    Input::SetAxis("Vertical", 0);
    Seconds(1);
    EXPECT_TRUE(far) << "the car got " << glm::length(tc->car->transform()->position() - start) << " m";
    Press("Transform");
    Frames(2);
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_GT(glm::length(hero->transform()->position() - start), 15);
    EXPECT_FALSE(tc->car->activeSelf());
    EXPECT_TRUE(tc->hero_camera->activeSelf());
}

TEST_F(PlayScenePowersTest, PowerFourKicksASpentCellUpOutOfTheShootingHeroOnly) {
    auto casings = [&] {
        std::vector<GameObject*> out;
        for (const auto& g : world->objects())
            if (g->name == "PowerCasing" && !g->DestroyRequested()) out.push_back(g.get());
        return out;
    };
    GameObject* port = nullptr;
    for (Transform* c : hero->transform()->children())
        if (c->gameObject()->name == "Shell Port") port = c->gameObject();
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(casings().empty());
    Press("Power4");  // the key: what the button does, the scene's launch included
    const auto shot = casings();
    ASSERT_EQ(shot.size(), 1u) << "one cell, from the hero switched on; the others' launchers stay quiet";
    GameObject* cell = shot.front();
    EXPECT_TRUE(cell->activeInHierarchy());
    EXPECT_TRUE(cell->transform()->IsChildOf(port->transform()));
    const float y0 = cell->transform()->position().y;
    Seconds(0.25);
    EXPECT_GT(cell->transform()->position().y, y0 + 0.5f) << "kicked up into the air";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "at normal speed";
    Ref<GameObject> gone = cell;
    Seconds(1.6);
    EXPECT_FALSE(gone) << "cleared away";
}

// The blast and the gun in the level: enemies on the cracks pay 50 each, one off them keeps its
// health; the shot takes 50 from the enemy it is aimed at and none from the one behind it.
TEST_F(PlayScenePowersTest, TheBlastHurtsTheEnemiesOnTheCracksAndTheShotTheFirstInLine) {
    auto* ph = world->FindObjectOfType<game::Power_Handler>();
    ASSERT_TRUE(ph && ph->Power_btn_1 && ph->Power_btn_4);
    std::vector<Ref<Kestrova::v_AIController>> zoned;
    for (auto* e : world->FindObjectsOfType<Kestrova::v_AIController>())
        if (e->gameObject()->activeInHierarchy() && e->gameObject()->GetComponentInChildren<game::dec_health>() &&
            zoned.size() < 3)
            zoned.push_back(e);
    ASSERT_EQ(zoned.size(), 3u);
    for (auto& e : zoned) e->maxDetectDistance = 0;
    // A clear lane ahead of the hero, for the shot.
    bool clear = false;
    for (float yaw = 0; yaw < 360 && !clear; yaw += 15) {
        const Vec3 dir = math::Euler({0, yaw, 0}) * Vec3(0, 0, 1);
        clear = !Physics::Raycast(hero->transform()->position() + Vec3(0, 1.1f, 0), dir, 12);
        if (clear) hero->transform()->SetEulerAngles({0, yaw, 0});
    }
    ASSERT_TRUE(clear) << "no clear lane around the start";
    Frames(2);
    const Vec3 at = hero->transform()->position(), fwd = hero->transform()->forward(), side(fwd.z, 0, -fwd.x);
    auto place = [&](const std::vector<Vec3>& spots) {
        for (size_t i = 0; i < spots.size(); ++i)
            if (zoned[i]) zoned[i]->transform()->SetPosition(spots[i]);
    };
    auto health = [&](size_t i) { return zoned[i] ? zoned[i]->currentHealth : -1000.f; };

    std::vector<Vec3> shot = {at + fwd * 5.0f, at + fwd * 8.0f, at - fwd * 6.0f};
    place(shot);
    Frames(5);
    const float full = health(0);
    ASSERT_GT(full, 50);
    ASSERT_FLOAT_EQ(health(1), full);
    Press("Power4");
    for (int i = 0; i < 90; ++i) {  // 1.5 s, the enemies held where they stand
        place(shot);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(health(0), full - 50) << "the shot takes 50 from the enemy in its way";
    EXPECT_FLOAT_EQ(health(1), full) << "and none from the one behind";
    EXPECT_FLOAT_EQ(health(2), full);

    // The one the shot hit stands off the cracks, the other two on them.
    std::vector<Vec3> blast = {at - fwd * 6.0f, at + side * 2.0f, at - side * 2.2f};
    place(blast);
    ph->Power_btn_1->SetActive(true);  // as a bottle shows it
    Frames(5);
    Press("Power1");
    for (int i = 0; i < 120; ++i) {
        place(blast);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(health(0), full - 50) << "off the cracks";
    EXPECT_FLOAT_EQ(health(1), full - 50) << "on them";
    EXPECT_FLOAT_EQ(health(2), full - 50) << "on them";
}

}  // namespace
