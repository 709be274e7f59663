// Keys, prison doors, bottles, maps and the power-2 ball on a small physics scene.
#include "game/level/vGameController.h"
#include "game/objectives/ObjectivesTestSupport.h"
#include "game/objectives/bottle_1.h"
#include "game/objectives/bottle_2.h"
#include "game/objectives/door_check.h"
#include "game/objectives/door_check_2.h"
#include "game/objectives/key_check.h"
#include "game/objectives/map_get.h"
#include "game/objectives/move_ball.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

using namespace eng;
using Kestrova::vGameController;

namespace {

// vGameController::key is static and outlives a test, so it is cleared both before and after each
// one. Without that, a key taken in one test would already be set when the next begins.
class PropsTest : public objectivestest::PropsFixture {
public:
    void SetUp() override {
        PropsFixture::SetUp();
        vGameController::key = false;
        hero = Body("Hero", "Player", -3);
        enemy = Body("Enemy", "Enemy", 3);
    }
    void TearDown() override {
        vGameController::key = false;
        PropsFixture::TearDown();
    }
    GameObject* Prisoner(const std::string& name) {
        GameObject* p = Obj(name);
        p->transform()->SetPosition(Vec3(0, 0, 5));
        p->AddComponent<Animator>()->SetController("humanoid");
        return p;
    }
    // Reads layer 0 of the Animator that Prisoner adds. An object without that component has
    // nothing to read, so pass in objects made by Prisoner.
    static bool Cheering(GameObject* p) {
        return p->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Victory11");
    }
    Rigidbody* hero = nullptr;
    Rigidbody* enemy = nullptr;
};

TEST_F(PropsTest, AKeyIsTakenByTheHeroOnlyAndSetsTheObjectiveFlag) {
    // Held as a Ref because the script removes the object. The Ref then tests false, where a raw
    // pointer would dangle.
    Ref<GameObject> key = Prop("Key", Vec3(1, 1.6f, 1), 0, 0, true);
    key->AddComponent<game::key_check>();
    Frames(1);
    // The enemy goes first, while the key still exists. After the hero's visit nothing would be
    // left to show that an enemy is refused.
    Visit(enemy, 0);
    EXPECT_FALSE(vGameController::key);
    EXPECT_TRUE(key);
    Visit(hero, 0);
    EXPECT_TRUE(vGameController::key);
    EXPECT_FALSE(key) << "the key is gone once taken";
}

TEST_F(PropsTest, TouchingAPrisonDoorBeforeTakingAnyKeyOpensItAndSetsTheFlag) {
    struct Case {
        bool twoPrisoners;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.twoPrisoners ? "two prisoners" : "one prisoner");
        // The first case leaves the flag set, and the check after the enemy's bump needs it false
        // again.
        vGameController::key = false;
        GameObject* door = Prop("Door", Vec3(1, 2, 2));
        GameObject* a = Prisoner("Prisoner A");
        // B exists in both cases but is wired up only for door_check_2. With door_check it is a
        // bystander, which lets the last check show that a single-prisoner door leaves it alone.
        GameObject* b = Prisoner("Prisoner B");
        if (c.twoPrisoners) {
            auto* d = door->AddComponent<game::door_check_2>();
            d->prisoner = a, d->prisoner_2 = b, d->Door = door;
        } else {
            auto* d = door->AddComponent<game::door_check>();
            d->prisoner = a, d->Door = door;
        }
        Frames(1);
        Bump(enemy, 3);
        EXPECT_TRUE(door->activeSelf()) << "an enemy does not open it";
        EXPECT_FALSE(vGameController::key);
        Bump(hero, -3);
        EXPECT_FALSE(door->activeSelf());
        EXPECT_TRUE(vGameController::key);
        EXPECT_TRUE(Cheering(a));
        EXPECT_EQ(Cheering(b), c.twoPrisoners);
        // Both cases build their door with the same arguments, so the first set is removed and a
        // frame is run before the second is made.
        Destroy(door), Destroy(a), Destroy(b);
        Frames(1);
    }
}

TEST_F(PropsTest, ABottleShowsItsPowerButtonWhenTheHeroTouchesItAndIsGoneAFifthOfASecondLater) {
    for (int n : {1, 2}) {
        SCOPED_TRACE("bottle " + std::to_string(n));
        Ref<GameObject> bottle = Prop("Bottle", Vec3(0.6f, 1, 0.6f));
        // Created inactive, so the button can become visible only through the bottle's script.
        Ref<GameObject> button = Obj("Power Button", false);
        if (n == 1)
            bottle->AddComponent<game::bottle_1>()->power1 = button.Get();
        else
            bottle->AddComponent<game::bottle_2>()->power2 = button.Get();
        Frames(1);
        Bump(enemy, 3);
        EXPECT_FALSE(Shown(button)) << "an enemy's touch does nothing";
        ASSERT_TRUE(bottle);
        // The hero runs into it; watch the frames from the touch on.
        hero->transform()->SetPosition(Vec3(-1, 0, 0));
        hero->SetVelocity(Vec3(4, 0, 0));
        // -1 means not seen yet. Both frame numbers are set once, and the loop ends as soon as the
        // bottle is gone or after 60 frames.
        int touchedAt = -1, goneAt = -1;
        for (int f = 0; f < 60 && goneAt < 0; ++f) {
            Frames(1);
            if (touchedAt < 0 && Shown(button)) touchedAt = f;
            if (!bottle) goneAt = f;
        }
        hero->SetVelocity(Vec3(0));
        // A value still at -1 would make the difference below meaningless, so both are required
        // first.
        ASSERT_GE(touchedAt, 0);
        ASSERT_GE(goneAt, 0);
        // Both moments are known only to a whole frame, hence a tolerance of one and a half frames
        // around 0.2 s.
        EXPECT_NEAR((goneAt - touchedAt) * objectivestest::kFrame, 0.2, 1.5 * objectivestest::kFrame);
        // The bottle has removed itself, but the button remains and must go before the second
        // round. The hero also returns to its starting side.
        Destroy(button.Get());
        hero->transform()->SetPosition(Vec3(-3, 0, 0));
        Frames(2);
    }
}

TEST_F(PropsTest, AMapTakenByTheHeroReleasesItsGroupAndIsGone) {
    Ref<GameObject> map = Prop("Map", Vec3(1, 1, 1), 0, 0, true);
    GameObject* group = Obj("New Enemies", false);
    map->AddComponent<game::map_get>()->New_Enemies = group;
    Frames(1);
    Visit(enemy, 0);
    EXPECT_FALSE(group->activeSelf());
    Visit(hero, 0);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FALSE(map);
}

TEST_F(PropsTest, TheBallHidesItsExplosionAtOnceFollowsTheAnchorAndSetsOffTheExplosionOnAWall) {
    GameObject* anchor = Obj("Anchor");
    // The script is handed no references. The test only tags the anchor and the explosion, and
    // after one frame the script's explosion field already points to the tagged object.
    anchor->tag = "particle_Obj_2";
    anchor->transform()->SetEulerAngles(Vec3(0, 90, 0));  // facing +x, toward the wall
    GameObject* blast = Obj("Explosion");
    blast->tag = "explode";
    GameObject* ball = Obj("Ball");
    ball->transform()->SetPosition(Vec3(-4, 1, 10));
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* rb = ball->AddComponent<Rigidbody>();
    auto* script = ball->AddComponent<game::move_ball>();
    // Stands at the ball's depth, z = 10, across its path along +x from x = -4.
    Prop("Wall", Vec3(0.5f, 3, 4), 0, 10);
    Frames(1);
    EXPECT_FALSE(blast->activeSelf()) << "hidden on the ball's first frame";
    EXPECT_EQ(script->explosion.Get(), blast);
    // The script's log text is the signal for the hit: the loop runs until it appears, or for 120
    // frames at most.
    LogCapture log;
    float lastSpeed = 0;
    bool speedingUp = true;
    for (int f = 0; f < 120 && !log.Contains("lou"); ++f) {
        Frames(1);
        const float v = rb->velocity().x;
        // The first two frames are skipped and 1e-4 absorbs rounding. The log is read after the
        // frame has run, so the drop in speed caused by the impact itself does not count against
        // the push.
        if (f > 1 && v < lastSpeed - 1e-4f && !log.Contains("lou")) speedingUp = false;
        lastSpeed = v;
    }
    EXPECT_TRUE(speedingUp) << "pushed every frame until the hit";
    ASSERT_TRUE(log.Contains("lou"));
    EXPECT_TRUE(blast->activeSelf());
    EXPECT_NEAR(ball->transform()->eulerAngles().y, 90, 0.5f) << "turned like the anchor";
    // After the hit the ball is still pushed along the anchor's (new) facing.
    anchor->transform()->SetEulerAngles(Vec3(0, 0, 0));
    // Cleared so that any speed along z must come from pushes made after the anchor was turned to
    // face +z.
    rb->SetVelocity(Vec3(0));
    Frames(10);
    EXPECT_GT(rb->velocity().z, 0.1f);
    EXPECT_TRUE(ball->activeSelf());
}

}  // namespace
