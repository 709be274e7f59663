// Damage zones on an enemy and the removal of a defeated enemy, on enemies built like the
// game's: the zone lowers the health directly and the enemy's motor counts the death once.
#include "game/ai/AITestSupport.h"
#include "game/objectives/dec_health.h"
#include "game/objectives/destroy_enemy.h"
#include "platform/core/Log.h"

using namespace eng;
using namespace aitest;

namespace {

constexpr double kZoneFrame = 1.0 / 60.0;

// Builds an enemy with a damage zone as its child and a shot that visits the zone. The zone looks
// for its enemy on the parent, so Zone must attach it below the enemy.
class DamageZoneTest : public AITest {
protected:
    // A 3 m trigger zone around the enemy, as the scene puts one on an enemy.
    game::dec_health* Zone(GameObject* enemy) {
        GameObject* z = world->CreateGameObject("Damage Zone");
        z->transform()->SetParent(enemy->transform(), false);
        z->transform()->SetLocalPosition(Vec3(0, 1, 0));
        auto* box = z->AddComponent<BoxCollider>();
        box->size = Vec3(3, 2, 3);
        box->isTrigger = true;
        return z->AddComponent<game::dec_health>();
    }
    // A small kinematic body with `tag`, parked far away until it visits a zone.
    GameObject* Shot(const std::string& tag) {
        GameObject* s = world->CreateGameObject("Shot");
        s->tag = tag;
        s->transform()->SetPosition(Vec3(40, 1, 40));
        s->AddComponent<SphereCollider>()->radius = 0.1f;
        // Kinematic, so it stays exactly where a test puts it instead of falling or being pushed
        // out.
        s->AddComponent<Rigidbody>()->isKinematic = true;
        return s;
    }
    // Into the zone at 1.2 m from the enemy's middle (clear of its capsule), and out again.
    void Enter(GameObject* shot, const Vec3& enemyAt) {
        // The zone reaches 1.5 m from the middle, and the 0.1 m shot spans 1.1 to 1.3 m, so it
        // lies wholly inside.
        shot->transform()->SetPosition(enemyAt + Vec3(1.2f, 1, 0));
        Frames(3);
        // Damage is taken per entry, so the shot has to leave, with frames to register it, before
        // another Enter can count.
        shot->transform()->SetPosition(Vec3(40, 1, 40));
        Frames(3);
    }
    void Frames(int n) { testsupport::Step(*world, n, kZoneFrame); }
};

TEST_F(DamageZoneTest, OnlyTheLaserAndPlaneTagsCostFiftyHealthPerEntry) {
    struct Case {
        const char* tag;
        float lost;
    };
    for (Case c : {Case{"Lazer", 50}, Case{"E_Plane", 50}, Case{"Player", 0}, Case{"Untagged", 0}}) {
        SCOPED_TRACE(c.tag);
        Enemy e = MakeEnemy(Vec3(0, 0, 0), false);
        e.ai->maxHealth = 200;
        game::dec_health* zone = Zone(e.go);
        GameObject* shot = Shot(c.tag);
        Frames(2);
        EXPECT_EQ(zone->E_control.Get(), e.ai) << "found on the parent";
        // Set after the starting frames, so the expected 200 - 50 = 150 does not depend on what
        // the enemy's start does to its health.
        e.ai->currentHealth = 200;
        Enter(shot, e.go->transform()->position());
        EXPECT_FLOAT_EQ(e.ai->currentHealth, 200 - c.lost);
        Destroy(e.go), Destroy(shot);
        // Lets the removal take effect before the next case builds an enemy on the same spot.
        Frames(1);
    }
}

TEST_F(DamageZoneTest, ThreeLaserEntriesTake150AndTheDeathIsCountedOnceHoweverManyFollow) {
    Enemy e = MakeEnemy(Vec3(0, 0, 0), false);
    e.ai->maxHealth = 120;
    Zone(e.go);
    GameObject* laser = Shot("Lazer");
    Frames(2);
    e.ai->currentHealth = 120;
    for (int i = 0; i < 3; ++i) Enter(laser, Vec3(0));
    // 120 - 3 * 50 = -30: the zone does not stop at zero, so code reading this health must expect
    // negative values.
    EXPECT_FLOAT_EQ(e.ai->currentHealth, -30);
    Frames(5);
    EXPECT_EQ(v_AIMotor::kill, 1);
    GameObject* plane = Shot("E_Plane");
    // Six more entries on the dead enemy, with both harmful tags; kills and score must stay at one
    // enemy's worth.
    for (int i = 0; i < 3; ++i) Enter(plane, Vec3(0)), Enter(laser, Vec3(0));
    EXPECT_EQ(v_AIMotor::kill, 1) << "a dead enemy hit again is not counted again";
    EXPECT_EQ(v_AIMotor::enemyscore, 100);
}

TEST_F(DamageZoneTest, ADefeatedEnemyIsRemovedFiveSecondsAfterItsHealthReachedZero) {
    struct Case {
        float health;
        bool removed;
    };
    // Zero itself counts as defeated, while 0.5 does not, so a health rounded down to a whole
    // number would fail the last case.
    for (Case c : {Case{0, true}, Case{-20, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.health);
        Enemy e = MakeEnemy(Vec3(0, 0, 0), false);
        e.go->AddComponent<game::destroy_enemy>();
        Ref<GameObject> go = e.go;
        Frames(2);
        e.ai->currentHealth = c.health;
        Frames(1);
        // One frame plus 4.9 s stops just short of the 5 s limit, and the next 0.2 s crosses it.
        testsupport::StepSeconds(*world, 4.9);
        EXPECT_TRUE(go) << "still there just before 5 s";
        testsupport::StepSeconds(*world, 0.2);
        EXPECT_EQ(!go, c.removed);
        // The enemy with health left is still standing and would otherwise share the next scene.
        if (go) Destroy(go.Get());
        Frames(1);
    }
}

// Both scripts sit on an object without a parent. Each must report the missing enemy once, and
// neither may fail when a laser enters or time passes.
TEST_F(DamageZoneTest, ZonesWithNoEnemyAboveThemSayWhereAndDoNothing) {
    LogCapture log;
    GameObject* z = world->CreateGameObject("Loose Zone");
    auto* box = z->AddComponent<BoxCollider>();
    box->size = Vec3(3, 3, 3);
    box->isTrigger = true;
    z->AddComponent<game::dec_health>();
    z->AddComponent<game::destroy_enemy>();
    GameObject* laser = Shot("Lazer");
    Frames(2);
    laser->transform()->SetPosition(Vec3(0, 0, 0));
    Frames(3);
    EXPECT_EQ(log.Count("dec_health on 'Loose Zone'"), 1);
    EXPECT_EQ(log.Count("destroy_enemy on 'Loose Zone'"), 1);
    // Longer than the 5 s removal delay, so finding the object afterwards shows that destroy_enemy
    // did not remove its own zone for want of an enemy.
    testsupport::StepSeconds(*world, 6);
    EXPECT_EQ(GameObject::Find("Loose Zone"), z);
}

}  // namespace
