// The mission props of the shipped play scene: every objective script is used somewhere, every
// reference the scene sets resolves, the groups the props bring out are counted in the target,
// no two levels are alike, and the start faces the action. Also a car lifted and thrown on the
// shipped scene.
#include "PlaySceneFixture.h"
#include "TestSupport.h"
#include "game/ai/v_AIController.h"
#include "game/ai/v_AIMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "game/objectives/AlwaysForward.h"
#include "game/objectives/ConstForce.h"
#include "game/objectives/DeadTime.h"
#include "game/objectives/DestroyAfterTime.h"
#include "game/objectives/Patrolligpoints.h"
#include "game/objectives/bottle_1.h"
#include "game/objectives/bottle_2.h"
#include "game/objectives/check_buttons.h"
#include "game/objectives/damage.h"
#include "game/objectives/dec_health.h"
#include "game/objectives/destroy_enemy.h"
#include "game/objectives/detection.h"
#include "game/objectives/door_check.h"
#include "game/objectives/door_check_2.h"
#include "game/objectives/key_check.h"
#include "game/objectives/map_get.h"
#include "game/objectives/move_ball.h"
#include "game/objectives/pick_script.h"
#include "game/objectives/player_height.h"
#include "game/objectives/police_active.h"
#include "game/objectives/rescue_thing.h"
#include "game/objectives/theif_action.h"
#include "game/objectives/theif_active.h"
#include "game/story/Story.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"

#include <map>
#include <set>

using namespace eng;
using namespace game;
using Kestrova::level_setting;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;

namespace {

using testsupport::kLevels;

// Audits the objective props on every level of the play scene, then plays one of them, the thrown
// car, from start to finish. CheckLevel walks one level, checks each prop's references, returns
// the names of the scripts it found and adds up the enemies waiting in the props' groups. The
// first test calls it level by level, balances that sum against the level's target and, after the
// last level, checks that each script turned up somewhere. The two car tests share the same
// opening: stand beside a parked car, press the lift button, then follow the copy that is thrown.
template <class T>
std::vector<T*> In(GameObject* root) {
    // The true argument includes inactive objects. Without it the groups that wait switched off
    // would count as empty.
    return root->GetComponentsInChildren<T>(true);
}

class PlaySceneObjectivesTest : public testsupport::PlaySceneFixture {
protected:
    // Enemies under `group` (inactive ones too).
    static size_t EnemiesIn(GameObject* group) { return In<v_AIMotor>(group).size(); }
};

// The scripts a level uses, by name, with what each instance must have been given.
std::set<std::string> CheckLevel(GameObject* root, size_t& groupEnemies) {
    std::set<std::string> used;
    // Records a name just when something was found, so a script missing from all levels stays out
    // of the set and fails the final check.
    auto note = [&](const char* name, size_t count) {
        if (count) used.insert(name);
    };
    // Reset here because the loops below only add to it, so the caller gets the sum for this level
    // alone.
    groupEnemies = 0;
    note("key_check", In<key_check>(root).size());
    for (auto* d : root->GetComponentsInChildren<door_check>(true)) {
        used.insert("door_check");
        // The order matters: a missing prisoner ends the expression before GetComponent is called
        // on it.
        EXPECT_TRUE(d->prisoner && d->prisoner->GetComponent<Animator>() && d->Door);
    }
    for (auto* d : root->GetComponentsInChildren<door_check_2>(true)) {
        used.insert("door_check_2");
        EXPECT_TRUE(d->prisoner && d->prisoner_2 && d->Door);
    }
    for (auto* b : root->GetComponentsInChildren<bottle_1>(true)) {
        used.insert("bottle_1");
        EXPECT_TRUE(b->power1);
    }
    for (auto* b : root->GetComponentsInChildren<bottle_2>(true)) {
        used.insert("bottle_2");
        EXPECT_TRUE(b->power2);
    }
    for (auto* m : root->GetComponentsInChildren<map_get>(true)) {
        used.insert("map_get");
        // A missing group is reported and skipped, since the lines below read through it. The
        // remaining props and levels are still checked in the same run.
        if (!m->New_Enemies) {
            ADD_FAILURE() << "a map with no group";
            continue;
        }
        // The group must start hidden, or its enemies would be counted twice: once among those
        // standing at the start and again in groupEnemies.
        EXPECT_FALSE(m->New_Enemies->activeSelf());
        EXPECT_GE(In<v_AIMotor>(m->New_Enemies.Get()).size(), 1u);
        groupEnemies += In<v_AIMotor>(m->New_Enemies.Get()).size();
    }
    for (auto* t : root->GetComponentsInChildren<theif_active>(true)) {
        used.insert("theif_active");
        if (!t->Theif || !t->Mission_Enemeis) {
            ADD_FAILURE() << "a thief with no figure or gang";
            continue;
        }
        // The figure and the gang start in opposite states, because reaching the spot swaps them.
        EXPECT_TRUE(t->Theif->activeSelf());
        EXPECT_FALSE(t->Mission_Enemeis->activeSelf());
        groupEnemies += In<v_AIMotor>(t->Mission_Enemeis.Get()).size();
    }
    for (auto* t : root->GetComponentsInChildren<theif_action>(true)) {
        used.insert("theif_action");
        EXPECT_TRUE(t->theif);
    }
    for (auto* p : root->GetComponentsInChildren<police_active>(true)) {
        used.insert("police_active");
        if (!p->Police_Man_Enemies) {
            ADD_FAILURE() << "an ambush with no police";
            continue;
        }
        EXPECT_FALSE(p->Police_Man_Enemies->activeSelf());
        groupEnemies += In<v_AIMotor>(p->Police_Man_Enemies.Get()).size();
    }
    for (auto* d : root->GetComponentsInChildren<detection>(true)) {
        used.insert("detection");
        EXPECT_TRUE(d->Pick_Button);
        // The numbers 1 to 7 match the seven car templates, car1 to car7, that the first test
        // checks on the thrower.
        EXPECT_GE(d->car_No, 1);
        EXPECT_LE(d->car_No, 7);
    }
    for (auto* r : root->GetComponentsInChildren<rescue_thing>(true)) {
        used.insert("rescue_thing");
        EXPECT_TRUE(r->rescue_Maal && r->rescue_Destination && r->rescue_icon);
    }
    for (auto* d : root->GetComponentsInChildren<dec_health>(true)) {
        used.insert("dec_health");
        // Looks up through the parents, so the zone may sit on a child object of the enemy.
        EXPECT_NE(d->GetComponentInParent<Kestrova::v_AIController>(), nullptr) << "on an enemy";
    }
    for (auto* d : root->GetComponentsInChildren<destroy_enemy>(true)) {
        used.insert("destroy_enemy");
        EXPECT_NE(d->GetComponentInParent<Kestrova::v_AIController>(), nullptr) << "on an enemy";
    }
    for (auto* d : root->GetComponentsInChildren<damage>(true)) {
        used.insert("damage");
        EXPECT_TRUE(d->dmg_part);
    }
    for (auto* w : root->GetComponentsInChildren<Patrolligpoints>(true)) {
        // The two modes are recorded under separate names, so the final list demands a patrol of
        // each kind.
        used.insert(w->sequenced ? "Patrolligpoints (in order)" : "Patrolligpoints (at random)");
        EXPECT_GE(w->waypoints.size(), 2u);
        for (auto& p : w->waypoints) EXPECT_TRUE(p);
        EXPECT_NE(w->GetComponent<NavMeshAgent>(), nullptr);
    }
    // These scripts have no references checked here, so it is enough to know that they occur.
    note("move_ball", In<move_ball>(root).size());
    note("AlwaysForward", In<AlwaysForward>(root).size());
    note("DestroyAfterTime", In<DestroyAfterTime>(root).size());
    note("ConstForce", In<ConstForce>(root).size());
    return used;
}

TEST_F(PlaySceneObjectivesTest, EveryObjectiveScriptIsUsedItsReferencesResolveAndItsGroupsCountTowardTheTarget) {
    std::set<std::string> used;
    // Maps a level's layout signature to the level that had it first.
    std::map<std::string, int> signatures;
    size_t lastStanding = 0;
    int lastTarget = 0;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        vGameController* ctl = Play(n);
        ASSERT_NE(ctl, nullptr);
        GameObject* root = ctl->level[n - 1].Get();
        size_t groups = 0;
        std::set<std::string> here = CheckLevel(root, groups);
        used.insert(here.begin(), here.end());

        // Enemies standing at the start, the story's second group and the props' groups make the target.
        size_t waves = 0;
        // A story's second group is read without a null check, so each Story in a level must have
        // one set.
        for (Story* s : In<Story>(root)) waves += EnemiesIn(s->new_enemies_on.Get());
        size_t standing = 0;
        // This search leaves out inactive objects, so it counts just the enemies present at the
        // start. The cast to void keeps the unused variable from raising a warning.
        for (v_AIMotor* m : root->GetComponentsInChildren<v_AIMotor>()) (void)m, ++standing;
        // For example, 4 standing, 3 in the story's group and 2 behind props need a target of 9. A
        // target above the real number could never be reached.
        EXPECT_EQ(standing + waves + groups, static_cast<size_t>(level_setting::enemies_count));
        // Counts the same enemies another way, straight from the level's root. An enemy in a
        // hidden group that no prop or story brings out would make this total larger than the sum
        // above.
        EXPECT_EQ(In<v_AIMotor>(root).size(), static_cast<size_t>(level_setting::enemies_count)) << "no stray enemies";
        // The lasers hurt on every level: each enemy, waves and groups too, carries one zone.
        for (v_AIMotor* m : In<v_AIMotor>(root))
            EXPECT_EQ(In<dec_health>(m->gameObject()).size(), 1u) << m->gameObject()->name;
        // Later levels are no easier: neither the gang at the start nor the target shrinks.
        EXPECT_GE(standing, lastStanding);
        EXPECT_GE(level_setting::enemies_count, lastTarget);
        lastStanding = standing;
        lastTarget = level_setting::enemies_count;

        // The start looks toward the action: the middle of the enemies standing at the start.
        Vec3 mid(0);
        for (v_AIMotor* m : root->GetComponentsInChildren<v_AIMotor>()) mid += m->transform()->position();
        // Relies on at least one enemy standing at the start, as the sum is divided by their
        // number.
        mid /= static_cast<float>(standing);
        GameObject* hero = ctl->currentPlayer.Get();
        Vec3 to = mid - hero->transform()->position();
        to.y = 0;
        // With height removed and both directions of length one, the dot product is the cosine of
        // the angle between them. Above 0.7 means the hero faces within about 45 degrees of the
        // enemies' middle.
        EXPECT_GT(glm::dot(glm::normalize(to), hero->transform()->forward()), 0.7f);

        // A level's signature: its cover pattern (the first box's name), its props and its goal.
        std::string sig = root->transform()->GetChild(1)->gameObject()->name;
        // Adds the names of the other direct children, leaving out enemies and names that begin
        // with "Box". The rfind call with position 0 matches at the start only: "Box 3" is
        // skipped, while "Big Box" would be kept.
        for (Transform* c : root->transform()->children())
            if (c->gameObject()->name.rfind("Box", 0) != 0 && !c->gameObject()->GetComponent<v_AIMotor>())
                sig += "|" + c->gameObject()->name;
        sig += vGameController::NeedsKey(n) ? "|key" : "";
        // On a duplicate, emplace keeps the existing entry and returns it, so the message can name
        // the earlier level with the same layout.
        auto [it, fresh] = signatures.emplace(sig, n);
        EXPECT_TRUE(fresh) << "level " << n << " is laid out like level " << it->second;
    }
    // These strings must match the names that CheckLevel records, letter for letter. A new
    // objective script needs an entry in both places.
    for (const char* s : {"key_check",
                          "door_check",
                          "door_check_2",
                          "bottle_1",
                          "bottle_2",
                          "map_get",
                          "move_ball",
                          "theif_active",
                          "theif_action",
                          "police_active",
                          "detection",
                          "rescue_thing",
                          "dec_health",
                          "destroy_enemy",
                          "damage",
                          "Patrolligpoints (in order)",
                          "Patrolligpoints (at random)",
                          "AlwaysForward",
                          "DestroyAfterTime",
                          "ConstForce"})
        EXPECT_TRUE(used.count(s)) << s << " is used in no level";

    // Shared by every level.
    auto* thrower = world->FindObjectOfType<pick_script>();
    ASSERT_NE(thrower, nullptr);
    // Collects the addresses of the seven fields so that one loop can check them all. The search
    // for DeadTime includes inactive objects, because the templates are switched off.
    for (auto* car : {&thrower->car1, &thrower->car2, &thrower->car3, &thrower->car4, &thrower->car5, &thrower->car6,
                      &thrower->car7}) {
        ASSERT_TRUE(*car);
        EXPECT_NE((*car)->GetComponent<Rigidbody>(), nullptr) << "a thrown car has a real body";
        EXPECT_FALSE((*car)->activeInHierarchy()) << "templates wait switched off";
        EXPECT_FALSE((*car)->GetComponentsInChildren<DeadTime>(true).empty()) << "the dust of its landing";
    }
    EXPECT_TRUE(thrower->pickButton);
    EXPECT_NE(world->FindObjectOfType<player_height>(), nullptr);
    auto* groups = world->FindObjectOfType<check_buttons>();
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->Fly_buttons && groups->Ground_buttons);
    EXPECT_NE(GameObject::FindWithTag("generate_car"), nullptr) << "on the hero in play";
    EXPECT_NE(GameObject::FindWithTag("follow_this"), nullptr);
}

// Follows one throw by the clock: the button appears, the copy is held overhead 1.3 s after the
// click, and 1.5 s later it has flown forward and dropped.
TEST_F(PlaySceneObjectivesTest, OnLevelThreeTheHeroLiftsAParkedCarAndThrowsItAlongItsFacing) {
    vGameController* ctl = Play(3);
    ASSERT_NE(ctl, nullptr);
    FindClickableButton("Continue")->Click();
    testsupport::StepSeconds(*world, 0.5);
    auto cars = In<detection>(ctl->level[2].Get());
    ASSERT_GE(cars.size(), 1u);
    Ref<GameObject> car = cars[0]->gameObject();
    GameObject* hero = ctl->currentPlayer.Get();
    // Beside the car, inside its zone, facing away from it.
    const Vec3 at = car->transform()->position() + car->transform()->right() * 1.6f;
    hero->transform()->SetPosition(at);
    // A quarter turn from the car's facing points along its right side, where the hero stands. For
    // a car facing +z, the hero is at x + 1.6 looking along +x, so the throw leads away from the
    // parked car.
    hero->transform()->SetRotation(car->transform()->rotation() * math::Euler(Vec3(0, 90, 0)));
    testsupport::StepSeconds(*world, 0.2);
    ASSERT_TRUE(cars[0]->Pick_Button->activeInHierarchy()) << "the lift button shows";
    EXPECT_EQ(detection::current_car.Get(), car.Get());
    Button* lift = FindClickableButton("Pick Button");
    ASSERT_NE(lift, nullptr);
    lift->Click();
    testsupport::StepSeconds(*world, 1.3);
    EXPECT_FALSE(car->activeSelf()) << "lifted: the parked car is gone";
    // The copy is found by name, built from the parked car's number: car_No 2 gives "Thrown Car
    // 2".
    GameObject* copy = GameObject::Find("Thrown Car " + std::to_string(cars[0]->car_No));
    ASSERT_NE(copy, nullptr);
    // Remembered while the car is still held, as the starting point for measuring both the flight
    // and the fall.
    const Vec3 lifted = copy->transform()->position();
    EXPECT_GT(lifted.y, 2.0f) << "held above the hero's head";
    testsupport::StepSeconds(*world, 1.5);
    const Vec3 flown = copy->transform()->position() - lifted;
    // Height is dropped from the movement, so this is the distance covered along the hero's
    // facing, which must exceed 3 m. The fall is checked on its own below.
    EXPECT_GT(glm::dot(Vec3(flown.x, 0, flown.z), hero->transform()->forward()), 3.0f) << "thrown forward";
    EXPECT_LT(copy->transform()->position().y, lifted.y) << "and falling";
}

// Sets up the same throw, then keeps an enemy in the car's path until it is hurt, and checks that
// the death adds one to the kill counter.
TEST_F(PlaySceneObjectivesTest, AThrownCarLandingOnAnEnemyHurtsItAndItsDeathIsCountedOnce) {
    vGameController* ctl = Play(3);
    ASSERT_NE(ctl, nullptr);
    FindClickableButton("Continue")->Click();
    testsupport::StepSeconds(*world, 0.5);
    GameObject* root = ctl->level[2].Get();
    auto cars = In<detection>(root);
    ASSERT_GE(cars.size(), 1u);
    GameObject* car = cars[0]->gameObject();
    GameObject* hero = ctl->currentPlayer.Get();
    const Vec3 at = car->transform()->position() + car->transform()->right() * 1.6f;
    const Quat facing = car->transform()->rotation() * math::Euler(Vec3(0, 90, 0));
    hero->transform()->SetPosition(at);
    hero->transform()->SetRotation(facing);
    // An enemy with little health left where the car comes down.
    auto enemies = root->GetComponentsInChildren<v_AIMotor>();
    ASSERT_FALSE(enemies.empty());
    v_AIMotor* target = enemies[0];
    testsupport::StepSeconds(*world, 0.2);
    FindClickableButton("Pick Button")->Click();
    testsupport::StepSeconds(*world, 2.05);  // thrown at 2.25 s
    GameObject* copy = GameObject::Find("Thrown Car " + std::to_string(cars[0]->car_No));
    ASSERT_NE(copy, nullptr);
    // Set low enough for one hit to kill: 40 - 50 = -10.
    target->currentHealth = 40;
    const Vec3 fwd = hero->transform()->forward();
    // The counter is static and may not be at zero, so the test compares the change and not the
    // value.
    const int killsBefore = v_AIMotor::kill;
    bool hit = false;
    // Moves the enemy again before each single step, since the car keeps flying. The loop stops at
    // the first loss of health, or after 120 steps, when the check below fails.
    for (int f = 0; f < 120 && !hit; ++f) {
        // Keep the enemy just ahead of the flying car, so it flies into its zone.
        Vec3 p = copy->transform()->position() + Vec3(fwd.x, 0, fwd.z) * 1.2f;
        // Keeps the enemy on the ground, so the car still has to come down to it.
        p.y = 0;
        target->transform()->SetPosition(p);
        testsupport::Step(*world, 1);
        hit = target->currentHealth < 40;
    }
    ASSERT_TRUE(hit) << "the car's body entered the enemy's zone";
    // A further hit in the same step would take it lower still, so anything from -10 down passes.
    EXPECT_LE(target->currentHealth, -10) << "50 a time";
    // Gives the car another second to touch the zone again, which must not count the same death
    // twice.
    testsupport::StepSeconds(*world, 1);
    EXPECT_EQ(v_AIMotor::kill, killsBefore + 1) << "counted once, however the car tumbles through the zone";
}

}  // namespace
