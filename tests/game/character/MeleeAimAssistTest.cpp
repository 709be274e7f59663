// Aim help: a strike turns toward the nearest enemy in front within reach; the lock-on holds
// one target. Measured on the training ground: strikes aimed 40 degrees off an enemy.
#include "CharacterTestSupport.h"

#include "game/ai/vWaypointArea.h"
#include "game/ai/v_AIController.h"
#include "game/character/MeleeAimAssist.h"
#include "game/character/vMeleeCombatInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

using namespace eng;
using chartest::TrainingGroundTest;
using Kestrova::AimCandidate;
using Kestrova::ChooseSoftLockTarget;

namespace {

TEST(SoftLockChoice, TheNearestLivingEnemyInFrontWithinReachIsChosen) {
    // Hero at the origin aiming along +z; reach 3 m, 40 degrees either side.
    auto at = [](float deg, float dist) {
        float r = glm::radians(deg);
        return Vec3(std::sin(r) * dist, 0, std::cos(r) * dist);
    };
    struct Case {
        const char* what;
        std::vector<AimCandidate> enemies;
        int want;
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"straight ahead", {{at(0, 2)}}, 0},
        {"30 degrees off is helped", {{at(30, 2)}}, 0},
        {"60 degrees off is left alone", {{at(60, 2)}}, -1},
        {"behind is left alone", {{at(180, 1)}}, -1},
        {"beyond reach", {{at(0, 3.5f)}}, -1},
        {"the nearer of two in front", {{at(-20, 2.5f)}, {at(25, 1.5f)}}, 1},
        {"a nearer one behind loses to one in front", {{at(170, 0.8f)}, {at(10, 2.8f)}}, 1},
        {"a fallen one is skipped", {{at(0, 1), false}, {at(5, 2.5f)}}, 1},
        {"height does not count", {{at(0, 2) + Vec3(0, 1.5f, 0)}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSoftLockTarget({0, 0, 0}, {0, 0, 1}, c.enemies.data(), c.enemies.size(), 3, 40), c.want)
            << c.what;
    AimCandidate one{at(0, 2)};
    EXPECT_EQ(ChooseSoftLockTarget({0, 0, 0}, {0, 0, 0}, &one, 1, 3, 40), -1) << "no aim, no help";
}

class MeleeAimAssistTest : public TrainingGroundTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        LoadTrainingGround(7);
        if (HasFatalFailure()) return;
        hero = GameObject::FindWithTag("Player");
        enemy = GameObject::Find("Enemy 1");
        ASSERT_TRUE(hero && enemy);
        fighter = hero->GetComponent<Kestrova::vMeleeCombatInput>();
        ai = enemy->GetComponent<Kestrova::v_AIController>();
        ASSERT_TRUE(fighter && ai);
        // Sparring partners (Enemy 1, and Enemy 2 for the strikes without help) that stand their
        // ground: the aim is what is measured, not the fight.
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy")) {
            if (e->name != "Enemy 1" && e->name != "Enemy 2") {
                e->SetActive(false);
                continue;
            }
            auto* partner = e->GetComponent<Kestrova::v_AIController>();
            partner->agressiveAtFirstSight = false;
            partner->passiveToDamage = true;
            partner->pathArea = nullptr;
            partner->chanceToRoll = partner->chanceToBlockAttack = partner->chanceToBlockInStrafe = 0;
        }
        Frames(10);
        Axes(0, 1);  // up to the enemy standing ahead
        ASSERT_TRUE(Until(
            [&] { return glm::length(enemy->transform()->position() - hero->transform()->position()) < 1.3f; }, 3));
        Axes(0, 0);
        Frames(20);
    }
    // The hero turned `degrees` away from the enemy, standing still.
    void TurnAway(float degrees) {
        Vec3 to = enemy->transform()->position() - hero->transform()->position();
        float yaw = std::atan2(to.x, to.z) + glm::radians(degrees);
        hero->transform()->SetRotation(glm::angleAxis(yaw, Vec3(0, 1, 0)));
    }
    float FacingError() {
        Vec3 to = enemy->transform()->position() - hero->transform()->position();
        to.y = 0;
        Vec3 f = hero->transform()->forward();
        f.y = 0;
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(f)), -1.0f, 1.0f)));
    }
    // Presses the weak attack every fifth of a second for `seconds`, turning the hero 40
    // degrees away before each press; returns the blows that landed.
    int StrikesOffAim(double seconds) {
        int landed = 0;
        float last = ai->currentHealth;
        for (int f = 0; f < static_cast<int>(seconds * 60) && !ai->isDead; ++f) {
            Input::NewFrame();
            if (f % 12 == 0) {
                TurnAway(40);
                Input::SetButton("Fire1", true);
            }
            if (f % 12 == 6) Input::SetButton("Fire1", false);
            world->Frame(kFrame);
            if (ai->currentHealth < last) ++landed;
            last = ai->currentHealth;
        }
        Input::SetButton("Fire1", false);
        return landed;
    }
    GameObject *hero = nullptr, *enemy = nullptr;
    Kestrova::vMeleeCombatInput* fighter = nullptr;
    Kestrova::v_AIController* ai = nullptr;
};

TEST_F(MeleeAimAssistTest, AStrikeAimedFortyDegreesOffTurnsTowardTheEnemyAndLands) {
    // Forty degrees is the default cone's very edge, where the last bit of where the two stand
    // decides; a cone a little wider keeps the strikes inside it.
    fighter->aim.softLockHalfAngle = 45;
    TurnAway(40);
    ASSERT_GT(FacingError(), 35.0f);
    Input::NewFrame();
    Input::SetButton("Fire1", true);
    world->Frame(kFrame);
    Input::NewFrame();
    Input::SetButton("Fire1", false);
    world->Frame(kFrame);
    EXPECT_LT(FacingError(), 10.0f) << "the strike turned toward the enemy";

    const float before = ai->currentHealth;
    int helped = StrikesOffAim(4);
    EXPECT_GE(helped, 2);
    EXPECT_LT(ai->currentHealth, before);

    // The same strikes without the help (reach 0) on a fresh enemy: they go where the hero
    // faces, past the enemy.
    fighter->aim.softLockReach = 0;
    GameObject* other = GameObject::Find("Enemy 2");
    ASSERT_NE(other, nullptr);
    enemy = other;
    ai = other->GetComponent<Kestrova::v_AIController>();
    ASSERT_NE(ai, nullptr);
    hero->transform()->SetPosition(other->transform()->position() - Vec3(0, 0, 1.2f));
    Frames(20);
    int unhelped = StrikesOffAim(4);
    std::printf("blows landed in 4 s of strikes 40 degrees off: %d with aim help, %d without\n", helped, unhelped);
    EXPECT_GT(helped, unhelped);
}

TEST_F(MeleeAimAssistTest, TheLockOnHoldsOneTargetAndLetsGoWhenPressedAgain) {
    TurnAway(60);  // beyond the soft lock, within the lock-on's view
    Press("LockOn");
    ASSERT_EQ(fighter->aim.locked(), enemy);
    EXPECT_LT(FacingError(), 5.0f);
    // Held while the player walks sideways: the hero keeps facing it.
    Axes(1, 0);
    Seconds(1);
    Axes(0, 0);
    EXPECT_EQ(fighter->aim.locked(), enemy);
    EXPECT_LT(FacingError(), 5.0f);
    Press("LockOn");
    EXPECT_EQ(fighter->aim.locked(), nullptr);
}

}  // namespace
