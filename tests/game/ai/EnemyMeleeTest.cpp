// The road of one kill through real parts: an attacker's hit box touches the enemy's capsule,
// the melee manager hands the hit to the enemy's fighter, the enemy dies and is counted.
#include "AITestSupport.h"
#include "game/combat/vHitBox.h"
#include "game/combat/vMeleeAttackObject.h"

using namespace eng;
using namespace Kestrova;
using aitest::AITest;
using aitest::Enemy;

namespace {

class EnemyMeleeTest : public AITest {
protected:
    // An attacker facing +z whose fist box (0.4 m) sits 1 m in front of it at chest height.
    vMeleeManager* MakeFist(Vec3 at) {
        GameObject* root = world->CreateGameObject("Attacker");
        root->tag = "Player";
        root->transform()->SetPosition(at);
        GameObject* arm = world->CreateGameObject("RightLowerArm", root->transform());
        auto* object = arm->AddComponent<vMeleeAttackObject>();
        GameObject* box = world->CreateGameObject("HitBox", arm->transform());
        box->transform()->SetLocalPosition({0, 1, 1});
        box->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        object->hitBoxes.push_back(box->AddComponent<vHitBox>());
        auto* manager = root->AddComponent<vMeleeManager>();
        manager->Members.push_back({arm->transform(), "RightLowerArm", object, true});
        return manager;
    }
    static void Window(vMeleeManager* m, bool open) {
        m->SetActiveAttack(std::vector<std::string>{"RightLowerArm"}, vAttackType::Unarmed, open, 0, 0, 0, false, false,
                           "");
    }
};

TEST_F(EnemyMeleeTest, ThreePunchesOfTenKillAThirtyHealthEnemyOnce) {
    Enemy e = MakeEnemy();
    e.ai->maxHealth = 30;
    vMeleeManager* fist = MakeFist({0, 0, -1});
    Tick(3);
    ASSERT_FLOAT_EQ(e.ai->currentHealth, 30);
    for (int punch = 1; punch <= 3; ++punch) {
        SCOPED_TRACE(punch);
        Window(fist, true);
        Tick(5);  // the box stays in the capsule: one hit per window
        Window(fist, false);
        Tick();
        EXPECT_FLOAT_EQ(e.ai->currentHealth, 30 - 10.0f * punch);
        EXPECT_EQ(e.ai->currentState, AIStates::Chase) << "turned on the attacker";
        EXPECT_EQ(e.ai->currentTarget.Get(), fist->transform());
    }
    Tick();
    EXPECT_TRUE(e.ai->isDead);
    Window(fist, true);  // a fourth punch lands on a dead enemy
    Tick(5);
    Window(fist, false);
    Tick(100);
    EXPECT_EQ(v_AIMotor::kill, 1);
    EXPECT_EQ(v_AIMotor::enemyscore, 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Score", 0), 100);
}

}  // namespace
