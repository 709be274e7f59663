#include "PropTestSupport.h"
#include "game/combat/CombatTestSupport.h"

#include <glm/geometric.hpp>

namespace {

using namespace proptest;
using namespace Kestrova;

// A crate gliding (no gravity, no drag) into a wall at a set speed.
TEST_F(PropTest, CrateBreaksOnlyWhenItsOwnBodyCrashesFasterThanTheLimit) {
    struct Case {
        const char* name;
        float speed;
        bool breakOnCollision;
        bool withBody;
        bool breaks;
    };
    const Case cases[] = {
        {"at the limit", 5.0f, true, true, false},
        {"just over it", 5.1f, true, true, true},
        {"fast, collision breaking off", 9.0f, false, true, false},
        {"slow", 2.0f, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Block("Wall", {2.5f, 1, 0}, {1, 4, 4});
        Crate crate = MakeCrate({0, 0.6f, 0});  // level with the wall, clear of any floor
        CountBreaks(crate);
        crate.body->useGravity = false;
        crate.body->angularDrag = 0;
        crate.breakable->breakOnCollision = c.breakOnCollision;
        Frames(1);
        crate.body->SetVelocity({c.speed, 0, 0});
        Seconds(1.5);
        EXPECT_EQ(crate.broke, c.breaks ? 1 : 0);
        EXPECT_EQ(Count("Crate Broken"), c.breaks ? 1 : 0);
        EXPECT_EQ(Count("Crate") - Count("Crate Broken"), c.breaks ? 0 : 1) << "the whole crate goes at the break";
    }
}

TEST_F(PropTest, AnyHitBreaksACrateOnceHoweverManyArriveInOneStep) {
    struct Case {
        const char* name;
        int hits;
        int damage;
    };
    const Case cases[] = {{"a hit of 0", 1, 0}, {"two hits in one step", 2, 15}, {"five hits", 5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Ground();
        Crate crate = MakeCrate({0, 0, 0}, 4);
        CountBreaks(crate);
        Frames(2);
        for (int i = 0; i < c.hits; ++i) crate.breakable->TakeDamage(Damage(c.damage), true);
        EXPECT_TRUE(crate.breakable->isBroken);
        EXPECT_EQ(crate.broke, 0) << "the broken version comes at the end of the frame";
        Frames(1);
        EXPECT_EQ(crate.broke, 1);
        ASSERT_EQ(Count("Crate Broken"), 1);
        EXPECT_EQ(Count("Piece"), 4);
        eng::GameObject* broken = eng::GameObject::Find("Crate Broken");
        EXPECT_EQ(broken->transform()->parent(), nullptr) << "detached, keeping its world place";
        EXPECT_TRUE(broken->activeInHierarchy());
        EXPECT_EQ(eng::GameObject::Find("Crate"), nullptr);
        Frames(3);
        EXPECT_EQ(crate.broke, 1);
    }
}

// Two attackers' melee windows close on the same crate in the same physics step.
TEST_F(PropTest, TwoMeleeHitsInOneStepBreakTheCrateOnce) {
    Ground();
    auto a = combattest::MakeAttacker(*world, {0, 0, -1.5f});
    auto b = combattest::MakeAttacker(*world, {0, 0, 1.5f});
    b.root->transform()->SetEulerAngles({0, 180, 0});
    for (auto* m : {a.manager, b.manager}) m->hitProperties.hitDamageTags = {"Breakable"};
    Crate crate = MakeCrate({0, 0.6f, 0});  // held at the boxes' height, between the two
    crate.body->isKinematic = true;
    crate.go->tag = "Breakable";
    CountBreaks(crate);
    Frames(2);
    combattest::OpenWindow(a.manager);
    combattest::OpenWindow(b.manager);
    Frames(3);
    EXPECT_EQ(crate.broke, 1);
    EXPECT_EQ(Count("Crate Broken"), 1);
    EXPECT_EQ(Count("Piece"), 4);
}

TEST_F(PropTest, RollingHeroBreaksACrateItPassesThroughWalkingHeroDoesNot) {
    for (bool rolling : {false, true}) {
        SCOPED_TRACE(rolling ? "rolling" : "walking");
        Fresh();
        Ground();
        Hero hero = MakeHero({0, 0, 0}, false);
        Crate crate = MakeCrate({0, 0, 3});
        // The roll trigger: a little larger than the crate, riding on its body.
        auto* roll = crate.go->AddComponent<eng::BoxCollider>();
        roll->isTrigger = true;
        roll->size = {1.4f, 1.4f, 1.4f};
        CountBreaks(crate);
        Frames(2);
        hero.go->transform()->SetPosition({0, 0, 2.6f});  // inside the trigger, against the crate
        for (int i = 0; i < 10; ++i) {
            hero.motor->isRolling = rolling;
            Frames(1);
        }
        EXPECT_EQ(crate.broke, rolling ? 1 : 0);
    }
}

// A field of smashed crates: the pieces fly, settle, lose their bodies and are removed, so the
// number of bodies returns to where it was before the smashing.
TEST_F(PropTest, SmashedCratesLeavePiecesThatSettleLoseTheirBodiesAndVanish) {
    Ground();
    std::vector<Crate> crates;
    for (int i = 0; i < 12; ++i) crates.push_back(MakeCrate({(i % 4) * 2.0f, 0, (i / 4) * 2.0f}, 8, 12));
    Seconds(1);
    const int before = Bodies();
    for (auto& c : crates) c.breakable->TakeDamage(Damage(10), true);
    Frames(2);
    EXPECT_EQ(Count("Piece"), 12 * 8);
    EXPECT_EQ(Bodies(), before - 12 + 12 * 8);
    // Pieces fly: at least some are moving fast just after the break.
    float fastest = 0;
    for (auto* rb : world->FindObjectsOfType<eng::Rigidbody>())
        fastest = std::max(fastest, glm::length(rb->velocity()));
    EXPECT_GT(fastest, 1.5f);
    int peak = Bodies();
    Seconds(11);
    EXPECT_LE(Bodies(), before - 12) << "every piece gave up its body within the awake limit";
    EXPECT_EQ(Count("Piece"), 12 * 8) << "settled pieces stay as scenery until their removal";
    for (auto* p : world->FindObjectsOfType<vDestroyOnSleep>()) {
        EXPECT_TRUE(p->physicsRemoved());
        EXPECT_LT(p->transform()->position().y, 1.0f) << "came to rest on the ground";
    }
    Seconds(2);
    EXPECT_EQ(Count("Piece"), 0);
    EXPECT_EQ(Count("Crate"), 0);
    EXPECT_GT(peak, before);
}

}  // namespace
