// The thief, the police ambush, the rescue pick-up and the hero's height ceiling.
#include "game/objectives/ObjectivesTestSupport.h"
#include "game/objectives/player_height.h"
#include "game/objectives/police_active.h"
#include "game/objectives/rescue_thing.h"
#include "game/objectives/theif_action.h"
#include "game/objectives/theif_active.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

using namespace eng;

namespace {

// Tests props that react to a body entering or striking them, a figure's attack pose and a limit
// on the hero's height. SetUp places two tagged capsules on opposite sides of the origin, and the
// tests push them into props with Bump (contact) or Visit (trigger overlap). Where both bodies are
// used, the enemy goes first and must change nothing, so the later change can be put down to the
// hero.
class EncountersTest : public objectivestest::PropsFixture {
public:
    void SetUp() override {
        PropsFixture::SetUp();
        hero = Body("Hero", "Player", -3);
        enemy = Body("Enemy", "Enemy", 3);
    }
    Rigidbody* hero = nullptr;
    Rigidbody* enemy = nullptr;
};

TEST_F(EncountersTest, OnlyTheHeroReachingTheThiefOrTheAmbushBringsOutTheirGroups) {
    GameObject* thiefSpot = Prop("Thief Spot", Vec3(2, 2, 2), 0, 0, true);
    auto* thief = thiefSpot->AddComponent<game::theif_active>();
    thief->Theif = Obj("Thief");
    thief->Mission_Enemeis = Obj("Gang", false);
    GameObject* policeSpot = Prop("Police Spot", Vec3(2, 2, 2), 0, 10, true);
    auto* police = policeSpot->AddComponent<game::police_active>();
    police->Police_Man_Enemies = Obj("Police", false);
    Frames(1);
    // Both spots are 2 m deep and 10 m apart in z, so standing in one never overlaps the other.
    // Visit leaves the body far away afterwards, so the next visit counts as a new entry.
    Visit(enemy, 0), Visit(enemy, 0, 10);
    EXPECT_TRUE(thief->Theif->activeSelf());
    EXPECT_FALSE(thief->Mission_Enemeis->activeSelf());
    EXPECT_FALSE(police->Police_Man_Enemies->activeSelf());
    Visit(hero, 0);
    EXPECT_FALSE(thief->Theif->activeSelf()) << "the thief slips away";
    EXPECT_TRUE(thief->Mission_Enemeis->activeSelf());
    EXPECT_FALSE(police->Police_Man_Enemies->activeSelf());
    Visit(hero, 0, 10);
    EXPECT_TRUE(police->Police_Man_Enemies->activeSelf());
    Visit(hero, 0);  // again: nothing changes
    EXPECT_FALSE(thief->Theif->activeSelf());
    EXPECT_TRUE(thief->Mission_Enemeis->activeSelf());
}

TEST_F(EncountersTest, TheThiefStrikesItsAttackPoseAtOnceAndAThiefWithNoAnimatorIsReported) {
    GameObject* figure = Obj("Thief");
    figure->AddComponent<Animator>()->SetController("humanoid");
    Obj("Pose")->AddComponent<game::theif_action>()->theif = figure;
    // Capture starts before the broken pose is added, so a report made on adding it or in either
    // of the two frames is counted. A count of one shows it isn't repeated each frame.
    LogCapture log;
    Obj("Broken Pose")->AddComponent<game::theif_action>();
    Frames(2);
    EXPECT_TRUE(figure->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("AttackHit"));
    EXPECT_EQ(log.Count("theif_action on 'Broken Pose'"), 1);
}

TEST_F(EncountersTest, TheHeroBumpingARescuePickUpRevealsTheTargetItsIconAndDestinationAndRemovesIt) {
    Ref<GameObject> pickUp = Prop("Rescue Pick-up", Vec3(1, 2, 1));
    auto* r = pickUp->AddComponent<game::rescue_thing>();
    r->rescue_Maal = Obj("Hostage", false);
    r->rescue_icon = Obj("Icon", false);
    r->rescue_Destination = Obj("Destination", false);
    Frames(1);
    Bump(enemy, 3);
    EXPECT_TRUE(pickUp);
    EXPECT_FALSE(r->rescue_Maal->activeSelf() || r->rescue_icon->activeSelf() || r->rescue_Destination->activeSelf());
    // Copied out while r still exists: r is a component of the pick-up and goes with it, so it
    // must not be read after the hero's bump.
    GameObject *maal = r->rescue_Maal, *icon = r->rescue_icon, *dest = r->rescue_Destination;
    Bump(hero, -3);
    EXPECT_FALSE(pickUp);
    EXPECT_TRUE(maal->activeSelf());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_TRUE(dest->activeSelf());
}

TEST_F(EncountersTest, TheHeroIsKeptAtOrBelowAHundredMetresWithItsXAndZ) {
    struct Case {
        float y, expected;
    };
    Obj("Ceiling")->AddComponent<game::player_height>();
    GameObject* follow = Obj("Map Target");
    follow->tag = "follow_this";
    follow->transform()->SetParent(hero->transform(), false);
    // The limit itself stays at 100, 100.5 and 250 come down to 100, and 42 shows that lower
    // heights are left alone.
    for (Case c : {Case{100, 100}, Case{100.5f, 100}, Case{250, 100}, Case{42, 42}}) {
        SCOPED_TRACE(c.y);
        hero->transform()->SetPosition(Vec3(3.5f, c.y, -7.25f));
        // Speed left from the previous case would move x and z during the step and spoil the exact
        // checks below.
        hero->SetVelocity(Vec3(0));
        hero->transform()->SetEulerAngles(Vec3(0, 70, 0));
        follow->transform()->SetLocalEulerAngles(Vec3(10, 33, 0));  // turned by something else
        testsupport::Step(*world, 1, 1.0 / 60.0);
        const Vec3 p = hero->transform()->position();
        EXPECT_NEAR(p.y, c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(p.x, 3.5f);
        EXPECT_FLOAT_EQ(p.z, -7.25f);
        EXPECT_NEAR(follow->transform()->eulerAngles().y, 70, 1e-3f) << "turned back to its parent's facing";
        EXPECT_EQ(follow->transform()->localRotation(), Quat(1, 0, 0, 0));
    }
}

}  // namespace
