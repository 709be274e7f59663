// The training ground as shipped: the hero walks up to an enemy and knocks it out with the
// weak attack pressed as the headless script presses it; the kill counter, the coins and the
// HUD follow.
#include "CharacterTestSupport.h"
#include "GameProcess.h"

#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AIController.h"
#include "game/character/vCameraPivot.h"
#include "game/character/vHUDController.h"
#include "game/character/vRagdoll.h"
#include "platform/core/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <fstream>
#include <sstream>

using namespace eng;
using chartest::TrainingGroundTest;
using Kestrova::v_AIMotor;

namespace {

class TrainingFightTest : public TrainingGroundTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        v_AIMotor::kill = 0;
        v_AIMotor::enemyscore = 0;
        LoadTrainingGround(7);
        if (HasFatalFailure()) return;
    }
};

TEST_F(TrainingFightTest, TheHerosWeakAttackKnocksOutAnEnemyAndTheCountersRise) {
    GameObject* hero = GameObject::FindWithTag("Player");
    GameObject* enemy = GameObject::Find("Enemy 1");
    ASSERT_TRUE(hero && enemy);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 5u);
    auto* ai = enemy->GetComponent<Kestrova::v_AIController>();
    ASSERT_NE(ai, nullptr);
    // A sparring partner: the others are put away and this one neither fights back, walks its
    // beat nor dodges (it would circle or roll out of reach of a hero punching on the spot).
    // Enemies that fight are the enemy tests' (TrainingGroundEnemyTest); this one is about the
    // hero's blows.
    for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
        if (e != enemy) e->SetActive(false);
    ai->agressiveAtFirstSight = false;
    ai->passiveToDamage = true;
    ai->pathArea = nullptr;
    ai->chanceToRoll = 0;
    auto* hud = world->FindObjectOfType<Kestrova::vHUDController>();
    ASSERT_NE(hud, nullptr);
    Frames(10);
    EXPECT_EQ(hud->killCounterText->text, "KILLS  0");
    EXPECT_EQ(hud->coinText->text, "0");
    int32_t enemyKill0 = v_AIMotor::enemy_kill;

    // Walk up to the enemy standing 3 m ahead.
    Axes(0, 1);
    bool close =
        Until([&] { return glm::length(enemy->transform()->position() - hero->transform()->position()) < 1.2f; }, 3);
    Axes(0, 0);
    ASSERT_TRUE(close);
    // The camera came along: behind the hero, looking at it.
    Frames(30);
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    Vec3 toHero = hero->transform()->position() + Vec3(0, 1.4f, 0) - cam->transform()->position();
    EXPECT_NEAR(glm::length(Vec3(toHero.x, 0, toHero.z)), 4.5f, 0.3f);
    EXPECT_GT(glm::dot(glm::normalize(toHero), cam->transform()->forward()), 0.99f);
    // Punch until it goes down, pressing and releasing the attack button every fifth of a second
    // as the headless script would.
    float lastHealth = ai->currentHealth;
    int hitsLanded = 0;
    bool down = false;
    for (int f = 0; f < 20 * 60 && !down; ++f) {
        Input::NewFrame();
        if (f % 12 == 0) Input::SetButton("Fire1", true);
        if (f % 12 == 6) Input::SetButton("Fire1", false);
        world->Frame(kFrame);
        if (ai->currentHealth < lastHealth) ++hitsLanded;
        lastHealth = ai->currentHealth;
        down = ai->isDead;
    }
    Input::SetButton("Fire1", false);
    ASSERT_TRUE(down) << "health left " << ai->currentHealth;
    EXPECT_GE(hitsLanded, 3) << "several blows of 10 to 30";
    EXPECT_EQ(v_AIMotor::kill, 1);
    EXPECT_EQ(v_AIMotor::enemyscore, 100);
    EXPECT_EQ(v_AIMotor::enemy_kill - enemyKill0, 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Score", 0), 100);
    Frames(2);
    EXPECT_EQ(hud->killCounterText->text, "KILLS  1");
    EXPECT_EQ(hud->coinText->text, "100");
    // It dies into its ragdoll and is stripped of its working parts; nothing else died.
    bool stripped = Until([&] { return enemy->GetComponent<Kestrova::v_AIController>() == nullptr; }, 5);
    EXPECT_TRUE(stripped);
    EXPECT_NE(enemy->transform()->Find("Hips")->gameObject()->GetComponent<Rigidbody>(), nullptr)
        << "the body lies there as a ragdoll";
    Seconds(1);
    EXPECT_EQ(v_AIMotor::kill, 1);
    EXPECT_GT(hero->GetComponent<Kestrova::vThirdPersonMotor>()->currentHealth, 0);
}

// Backing the hero up to the wall behind it: the camera comes in front of the wall, keeps
// the hero in clear view, and goes back out once the hero walks away.
TEST_F(TrainingFightTest, TheCameraStaysOutOfTheWallBehindTheHero) {
    GameObject* hero = GameObject::FindWithTag("Player");
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    ASSERT_TRUE(hero && cam);
    // The wall stands 9 m behind the start; its near face is at z = -8.7, where the camera
    // may come to rest (on the face, not in it).
    const float wallFace = -8.7f - 0.01f;
    auto clearView = [&] {
        Vec3 from = cam->transform()->position();
        Vec3 to = hero->transform()->position() + Vec3(0, 1.4f, 0);
        RaycastHit hit;
        return !Physics::Linecast(from, to, hit, 1);
    };
    Frames(10);
    float farZ = cam->transform()->position().z;
    EXPECT_NEAR(farZ, -4.5f, 0.2f);
    Axes(0, -1);
    bool atWall = Until([&] { return hero->transform()->position().z < -6.9f; }, 6);
    ASSERT_TRUE(atWall) << "hero at z " << hero->transform()->position().z;
    Axes(0, 0);
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        ASSERT_GT(cam->transform()->position().z, wallFace) << "camera inside or behind the wall, frame " << f;
        ASSERT_TRUE(clearView()) << "wall between camera and hero, frame " << f;
        Vec3 chest = hero->transform()->position() + Vec3(0, 1.4f, 0);
        ASSERT_GT(glm::length(cam->transform()->position() - chest), 0.9f) << "camera inside the hero, frame " << f;
    }
    // Walking away, the camera settles back at its distance.
    Axes(0, 1);
    Seconds(1.5);
    Axes(0, 0);
    Seconds(1.5);
    Vec3 toHero = hero->transform()->position() - cam->transform()->position();
    EXPECT_NEAR(glm::length(Vec3(toHero.x, 0, toHero.z)), 4.5f, 0.3f);
}

// A crate 3.5 m behind the hero, farther than the bumper looks and across the camera's
// line: the camera comes in front of it and never sits inside it; walking off, it goes back.
TEST_F(TrainingFightTest, TheCameraStaysOutOfACrateBesideTheHero) {
    GameObject* hero = GameObject::FindWithTag("Player");
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    ASSERT_TRUE(hero && cam);
    Frames(10);
    const Vec3 h = hero->transform()->position();
    const Vec3 c = cam->transform()->position();
    // Straddling the camera's spot, a little to one side: a crate beside the view.
    GameObject* crate = world->CreateGameObject("Crate");
    const Vec3 centre{c.x + 0.4f, 1.2f, c.z + 0.3f};
    const Vec3 size{1.6f, 2.4f, 1.6f};
    crate->transform()->SetPosition(centre);
    crate->transform()->SetLocalScale(size);
    crate->AddComponent<BoxCollider>();
    auto inside = [&](Vec3 p) {
        Vec3 d = glm::abs(p - centre) - size * 0.5f;
        return d.x < 0 && d.y < 0 && d.z < 0;
    };
    ASSERT_TRUE(inside(c)) << "the crate is where the camera wants to be";
    for (int f = 0; f < 90; ++f) {
        Frames(1);
        Vec3 p = cam->transform()->position();
        ASSERT_FALSE(inside(p)) << "camera inside the crate, frame " << f;
        RaycastHit hit;
        bool blocked = Physics::Linecast(p, h + Vec3(0, 1.4f, 0), hit) && hit.gameObject() == crate;
        ASSERT_FALSE(blocked) << "crate between camera and hero, frame " << f;
    }
    EXPECT_GT(glm::length(cam->transform()->position() - (h + Vec3(0, 1.4f, 0))), 1.0f) << "not inside the hero";
    // Away from the crate, the camera settles back at its distance.
    Axes(0, 1);
    Seconds(1.5);
    Axes(0, 0);
    Seconds(1.5);
    Vec3 toHero = hero->transform()->position() - cam->transform()->position();
    EXPECT_NEAR(glm::length(Vec3(toHero.x, 0, toHero.z)), 4.5f, 0.3f);
}

// The on-screen controls as a touch player uses them: the stick bottom left walks the hero,
// the ATTACK button bottom right swings (the swing costs stamina).
TEST_F(TrainingFightTest, TheOnScreenStickWalksTheHeroAndTheAttackButtonSwings) {
    GameObject* hero = GameObject::FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    auto* motor = hero->GetComponent<Kestrova::vThirdPersonMotor>();
    Screen::SetSize(1280, 720);
    auto& ui = world->GetSystem<UiSystem>();
    auto pointer = [&](Vec2 p, bool down) {
        Input::NewFrame();
        Input::SetMousePosition(p);
        Input::SetMouseButton(0, down);
        ui.ProcessInput();
        world->Frame(kFrame);
    };
    Input::SetLastDevice(InputDevice::Touch);  // a finger on the screen: the pads show, the pointer is free
    Frames(5);
    const Vec3 start = hero->transform()->position();
    // Pixels from the bottom left; the stick's centre is 170 px in from both edges.
    pointer({170, 170}, true);
    for (int f = 0; f < 60; ++f) pointer({170, 290}, true);
    pointer({170, 290}, false);
    EXPECT_GT(hero->transform()->position().z - start.z, 1.5f) << "a second pushed fully forward";
    EXPECT_LT(std::abs(hero->transform()->position().x - start.x), 0.3f);
    Frames(30);
    const Vec3 stopped = hero->transform()->position();
    Frames(30);
    EXPECT_LT(glm::length(hero->transform()->position() - stopped), 0.05f) << "let go, the hero stands";

    const float stamina = motor->currentStamina;
    pointer({1280 - 150, 150}, true);
    pointer({1280 - 150, 150}, false);
    Frames(10);
    EXPECT_LT(motor->currentStamina, stamina) << "the swing took stamina";

    // The look stick (right, 500 px up) turns the camera's pivot to the right while held.
    auto* pivot = world->FindObjectOfType<Kestrova::vCameraPivot>();
    ASSERT_NE(pivot, nullptr);
    const float yaw = pivot->yaw;
    pointer({1280 - 130, 500}, true);
    for (int f = 0; f < 10; ++f) pointer({1280 - 50, 500}, true);
    pointer({1280 - 50, 500}, false);
    EXPECT_GT(pivot->yaw - yaw, 20.0f);
}

}  // namespace

namespace {

using testsupport::RunGame;
using testsupport::RunResult;

TEST(TrainingSceneRunTest, TheScriptedFightFromTheCommandLinePaysOneKillAndWalkingAlonePaysNothing) {
    const std::string script = std::string(STORMCAPE_TESTS_DIR) + "/game/character/training_fight.txt";
    std::ifstream in(script);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(all.empty());
    // The same run without any presses.
    std::string walkOnly;
    std::istringstream lines(all);
    for (std::string l; std::getline(lines, l);)
        if (l.find("press") == std::string::npos && l.find("release") == std::string::npos) walkOnly += l + "\n";

    struct Case {
        const char* name;
        std::string text;
        int score;
    };
    for (const Case& c : std::vector<Case>{{"fight", all, 100}, {"no presses", walkOnly, 0}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        std::ofstream(dir.path() / "script.txt") << c.text;
        RunResult r = RunGame("--headless --seed 3 --scene training --script '" + (dir.path() / "script.txt").string() +
                              "' --data-dir '" + dir.path().string() + "'");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("Loaded scene \"training\""), std::string::npos) << r.output;
        std::ifstream prefsFile(dir.path() / "prefs.json");
        nlohmann::json prefs = nlohmann::json::parse(prefsFile, nullptr, false);
        int score = prefs.is_object() && prefs.contains("Score") ? prefs["Score"].get<int>() : 0;
        EXPECT_EQ(score, c.score) << r.output;
    }
}

}  // namespace
