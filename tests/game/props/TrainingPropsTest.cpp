// The training ground as shipped, seeded and headless: the crate at the start breaks into
// pieces that settle and go, the health pick-up heals a hurt hero, and the sword at the hero's
// feet is taken, kills an enemy and is dropped again.
#include "game/character/CharacterTestSupport.h"

#include "game/ai/v_AIController.h"
#include "game/combat/vMeleeWeapon.h"
#include "game/props/vCollectMeleeControl.h"
#include "game/props/vDestroyOnSleep.h"
#include "game/props/vInventory.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

#include <glm/geometric.hpp>

using namespace eng;
using chartest::TrainingGroundTest;
using Kestrova::v_AIMotor;

namespace {

// Every test starts from a freshly loaded training ground with the hero and its motor already
// looked up. The helpers place the hero, strike repeatedly and count loose pieces.
class TrainingPropsTest : public TrainingGroundTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        // The kill count is static and would otherwise carry over from an earlier test; the sword
        // test expects exactly 1.
        v_AIMotor::kill = 0;
        LoadTrainingGround(11);
        // A failed ASSERT inside the loader only returns from the loader, so SetUp has to check
        // for it before using the scene.
        if (HasFatalFailure()) return;
        hero = GameObject::FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        motor = hero->GetComponent<Kestrova::vThirdPersonMotor>();
        Frames(5);
    }
    void PlaceHero(Vec3 at) {
        // The identity rotation makes the hero face +z, so a target has to lie on that side for an
        // attack to reach it.
        hero->transform()->SetPositionAndRotation(at, math::Identity());
        Frames(2);
    }
    // Presses the weak attack every fifth of a second until `done` holds or `seconds` pass.
    template <class P>
    bool Attack(P done, double seconds) {
        // A cycle lasts 12 frames: the button goes down on frame 0 and up on frame 6, which makes
        // every blow a new press. `done` is tested before each frame, so no further frame runs
        // once it holds.
        for (int f = 0; f < static_cast<int>(seconds * 60) && !done(); ++f) {
            Input::NewFrame();
            if (f % 12 == 0) Input::SetButton("Fire1", true);
            if (f % 12 == 6) Input::SetButton("Fire1", false);
            world->Frame(kFrame);
        }
        // The loop can end while the button is down, for example when `done` holds at frame 3;
        // without this release the press would last into later frames.
        Input::SetButton("Fire1", false);
        return done();
    }
    int ActivePieces() const {
        int n = 0;
        // Pieces still waiting under an inactive broken version are not active in the hierarchy
        // and add 0.
        for (auto* d : world->FindObjectsOfType<Kestrova::vDestroyOnSleep>()) n += d->gameObject()->activeInHierarchy();
        return n;
    }
    GameObject* hero = nullptr;
    Kestrova::vThirdPersonMotor* motor = nullptr;
};

TEST_F(TrainingPropsTest, APunchedCrateLeavesPiecesThatSettleAndVanish) {
    ASSERT_NE(GameObject::Find("Crate 0"), nullptr);
    const int bodiesBefore = static_cast<int>(world->FindObjectsOfType<Rigidbody>().size());
    Seconds(3);                   // the crate has long fallen asleep
    PlaceHero({1.4f, 0, -0.2f});  // the crate 1.1 m ahead
    ASSERT_TRUE(Attack([] { return GameObject::Find("Crate 0") == nullptr; }, 3)) << "the crate broke";
    // The speed has to be read this soon after the break, while the pieces are still flying; later
    // they come to rest and lose their bodies.
    Frames(2);
    EXPECT_EQ(ActivePieces(), 8);
    float fastest = 0;
    for (auto* d : world->FindObjectsOfType<Kestrova::vDestroyOnSleep>())
        if (auto* rb = d->GetComponent<Rigidbody>()) fastest = std::max(fastest, glm::length(rb->velocity()));
    EXPECT_GT(fastest, 1.5f) << "the pieces fly apart";
    Seconds(11);
    int settled = 0;
    for (auto* d : world->FindObjectsOfType<Kestrova::vDestroyOnSleep>()) {
        settled += d->physicsRemoved();
        EXPECT_LT(d->transform()->position().y, 1.0f) << "resting low, not floating";
    }
    // The pieces must still exist at this point with their physics gone; their own removal comes
    // within the 4 s that follow.
    EXPECT_EQ(settled, 8);
    // If there were 20 bodies before, losing the crate's leaves 19; a single piece still holding
    // its body would make 20 and fail.
    EXPECT_LE(static_cast<int>(world->FindObjectsOfType<Rigidbody>().size()), bodiesBefore - 1)
        << "the crate's body and every piece's body are gone";
    Seconds(4);
    EXPECT_EQ(ActivePieces(), 0) << "and then the pieces themselves";
}

TEST_F(TrainingPropsTest, AHurtHeroIsHealedByThePickUp) {
    ASSERT_NE(GameObject::Find("Health Pickup"), nullptr);
    // Health is lowered before the hero is moved to the pick-up, so the touch finds 40 and the
    // pick-up's 30 brings it to 70.
    motor->currentHealth = 40;
    PlaceHero({1.5f, 0, -4});
    Frames(3);
    EXPECT_FLOAT_EQ(motor->currentHealth, 70);
    EXPECT_EQ(GameObject::Find("Health Pickup"), nullptr);
}

TEST_F(TrainingPropsTest, TheSwordIsTakenKillsAnEnemyAndIsDropped) {
    GameObject* sword = GameObject::Find("Sword");
    GameObject* enemy = GameObject::Find("Enemy 1");
    ASSERT_TRUE(sword && enemy);
    auto* ai = enemy->GetComponent<Kestrova::v_AIController>();
    auto* melee = hero->GetComponent<Kestrova::vMeleeManager>();
    auto* inventory = hero->GetComponent<Kestrova::vInventory>();
    ASSERT_TRUE(ai && melee && inventory);
    Press("Action");  // the sword lies at the hero's feet
    ASSERT_EQ(melee->rightWeapon.Get(), sword->GetComponent<Kestrova::vMeleeWeapon>());
    EXPECT_EQ(sword->transform()->parent()->gameObject()->name, "RightHandEquip");
    ASSERT_EQ(inventory->items().size(), 1u);
    EXPECT_EQ(inventory->items()[0].name, "Sword");

    // The maximum is raised along with the current value, so the hero's health does not exceed its
    // own limit.
    motor->maxHealth = motor->currentHealth = 100000;                            // the fight is about the sword
    ai->chanceToBlockAttack = ai->chanceToBlockInStrafe = ai->chanceToRoll = 0;  // so is every blow
    std::vector<int> blows;
    // Records the damage of each hit the enemy receives, so the blows can be checked one by one
    // after the fight.
    ai->onReceiveDamage.AddListener([&](Kestrova::Damage d) { blows.push_back(d.value); });
    Axes(0, 1);
    bool close =
        Until([&] { return glm::length(enemy->transform()->position() - hero->transform()->position()) < 1.4f; }, 3);
    // The stick is released before the result is checked, so the hero is no longer being driven
    // forward when the attacks begin.
    Axes(0, 0);
    ASSERT_TRUE(close);
    ASSERT_TRUE(Attack([&] { return ai->isDead; }, 20)) << "health left " << ai->currentHealth;
    EXPECT_EQ(v_AIMotor::kill, 1);
    ASSERT_FALSE(blows.empty());
    // Three blows of 34 make 102 and fell an enemy with 100 health, while two make 68 and leave
    // 32. The limit of 4 below allows one extra hit.
    for (int b : blows) EXPECT_EQ(b % 34, 0) << "every blow is the sword's";
    EXPECT_LE(blows.size(), 4u) << "three sword blows fell a 100-health enemy";

    Frames(30);
    Press("DropRight");
    // A drop has to undo all three links made by the pick-up: the hand as parent, the manager's
    // right weapon and the inventory entry.
    EXPECT_EQ(sword->transform()->parent(), nullptr);
    EXPECT_EQ(melee->rightWeapon.Get(), nullptr);
    EXPECT_TRUE(inventory->items().empty());
    EXPECT_LT(sword->transform()->position().y, 0.3f) << "it lies on the ground";
    EXPECT_TRUE(sword->activeInHierarchy());
}

}  // namespace
