// The enemy's receive path: chance to block, dodge roll, hit direction with reaction or recoil,
// aggression, the hit particle request, and hits that come in broken.
#include "AITestSupport.h"
#include "game/ai/v_AISphereSensor.h"
#include "game/combat/vHitDamageParticle.h"
#include "platform/scene/Registry.h"

#include <algorithm>
#include <climits>
#include <optional>

using namespace eng;
using namespace Kestrova;
using aitest::AITest;
using aitest::Enemy;
using aitest::Hero;

namespace aitest {

// Stands in for the hit particle component: keeps each request that reaches it.
class ParticleProbe : public eng::Behaviour {
public:
    // Entries stay in arrival order. The test clears the list before each hit, so its size is the
    // number of requests that one hit caused.
    std::vector<vHitParticleInfo> requests;
    // The message brings no arguments. The details travel in the static
    // vHitDamageParticle::lastRequest, so they are copied at delivery, before a later request can
    // replace them.
    void Trigger() { requests.push_back(vHitDamageParticle::lastRequest); }
};
// Op ties the message name to Trigger. With another string here the probe would stay empty and the
// cases that expect a request would fail.
STORMCAPE_REGISTER_AS(ParticleProbe, AITestParticleProbe) { r.Op("TriggerHitParticle", &ParticleProbe::Trigger); }

}  // namespace aitest

namespace {

class EnemyDamageTest : public AITest {
protected:
    // Draws what the enemy's next random number will be, leaving the generator as it was.
    static float PeekRandom(uint64_t seed) {
        Random::Seed(seed);
        float r = Random::Value();
        // Seeding a second time rewinds the sequence, so the next draw returns r again, whoever
        // makes it. Keep Tick and other code that might draw out of the gap between this call and
        // the hit under test.
        Random::Seed(seed);
        return r;
    }
    static void ClearHitTriggers(Animator* a) {
        // The tests read triggers back with GetBool, and one left set by an earlier hit would be
        // taken for the result of the next.
        for (const char* t : {"TriggerReaction", "TriggerRecoil", "ResetState"}) a->ResetTrigger(t);
    }
};

TEST_F(EnemyDamageTest, BlockChanceRaisesTheGuardExactlyWhenTheDrawIsBelowIt) {
    Enemy e = MakeEnemy();
    Hero hero = MakeHero({0, 0, 2});
    e.ai->raiseShield = 0.05f;
    Tick();
    for (float chance : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        e.ai->chanceToBlockAttack = chance;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << "chance " << chance << " seed " << seed);
            // Sixty hits land on this one enemy. Without the refill it would be dead after the
            // first ten, which at chance 0 cost 10 points each.
            e.ai->currentHealth = 100;
            e.ai->currentTarget = hero.go->transform();
            ClearHitTriggers(e.anim);
            const float r = PeekRandom(seed);
            // Both limits are strict. At chance 0 no draw lies below it, and a draw of exactly 0
            // does not block even at chance 1. At chance 0.25 a draw of 0.2 blocks and one of 0.25
            // does not.
            const bool blocks = r < chance && r > 0;
            e.ai->OnReceiveAttack(HitFrom(hero, e, 10), hero.fighter);
            EXPECT_EQ(e.ai->isBlocking, blocks);
            EXPECT_FLOAT_EQ(e.ai->currentHealth, blocks ? 95 : 90) << "defense rate 50 halves a blocked hit";
            EXPECT_EQ(e.anim->GetBool("TriggerRecoil"), blocks);
            EXPECT_EQ(e.anim->GetBool("TriggerReaction"), !blocks);
            EXPECT_FALSE(e.ai->tryingBlock) << "a check without wait ends inside the call";
            // Five steps of 0.02 s make 0.1 s, twice the raiseShield set above, so the next seed
            // starts with the guard down.
            Tick(5);  // the guard falls after raiseShield
            EXPECT_FALSE(e.ai->isBlocking);
        }
    }
}

TEST_F(EnemyDamageTest, ARaisedGuardCoversTheFirstHitAndFallsRaiseShieldSecondsLater) {
    Enemy e = MakeEnemy();
    Hero hero = MakeHero({0, 0, 1.5f});
    e.ai->chanceToBlockAttack = 1;
    Tick();
    e.ai->currentTarget = hero.go->transform();
    e.ai->OnReceiveAttack(HitFrom(hero, e, 15), hero.fighter);
    EXPECT_TRUE(e.ai->isBlocking);
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 93) << "15 reduced by 50 % truncates to 7";
    EXPECT_TRUE(e.anim->GetBool("TriggerRecoil"));
    EXPECT_TRUE(hero.fighter->recoils.empty()) << "no weapon that breaks attacks";
    // This test does not set raiseShield. The two checks bracket the value it already has: the
    // guard is still up after 193 steps and down after 203, which is 4.06 s.
    Tick(193);  // 3.86 s
    EXPECT_TRUE(e.ai->isBlocking);
    Tick(10);
    EXPECT_FALSE(e.ai->isBlocking);

    // Without a target, or while attacking, the draw succeeds but the guard stays down.
    e.ai->currentTarget = nullptr;
    // chanceToBlockAttack is still 1, so the missing target is what keeps the guard down. This hit
    // has no sender set either.
    Damage anon(10);
    e.ai->OnReceiveAttack(anon, nullptr);
    EXPECT_FALSE(e.ai->isBlocking);
    // With the target back, the running attack is the condition left to stop the block.
    e.ai->currentTarget = hero.go->transform();
    e.ai->OnEnableAttack();
    Tick(1);
    e.ai->OnReceiveAttack(HitFrom(hero, e, 10), hero.fighter);
    EXPECT_FALSE(e.ai->isBlocking);
}

struct DirectionCase {
    const char* name;
    Vec3 hero;  // the enemy stands at the origin facing +z
    bool blocking;
    // Degrees around the up axis, positive toward the enemy's right: a hero at +x gives 90, one at
    // -x gives -90, and one straight behind gives 180.
    int direction;  // animator "HitDirection"
    bool recoil;    // "TriggerRecoil" rather than "TriggerReaction"
    // Counted from 100: 90 after an unprotected hit, 95 where the guard halves it.
    float health;   // after a 10-point hit
};

TEST_F(EnemyDamageTest, HitDirectionAndReactionOrRecoilFollowWhereTheHitCameFrom) {
    const DirectionCase cases[] = {
        {"front", {0, 0, 2}, false, 0, false, 90},
        {"right", {2, 0, 0}, false, 90, false, 90},
        {"left", {-2, 0, 0}, false, -90, false, 90},
        {"behind", {0, 0, -2}, false, 180, false, 90},
        {"front, guard up", {0, 0, 2}, true, 0, true, 95},
        {"right, guard up: inside the 90 degree range", {2, 0, 0}, true, 90, true, 95},
        // Not protected from behind, yet a blocking enemy plays its recoil.
        {"behind, guard up", {0, 0, -2}, true, 180, true, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world is gone before the new one is built. Plain assignment would construct the
        // second while the first still exists. Pointers kept from the previous case are invalid
        // from here on.
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        Enemy e = MakeEnemy();
        Hero hero = MakeHero(c.hero);
        // At 1 or 0 the result does not hang on the draw, short of a draw of exactly 0, so this
        // test needs no seed.
        e.ai->chanceToBlockAttack = c.blocking ? 1.0f : 0.0f;
        Tick();
        // A block needs a target. Without this line the guard-up cases would take the hit
        // unguarded.
        e.ai->currentTarget = hero.go->transform();
        Damage d = HitFrom(hero, e, 10);
        // Two different ids show which one reached the animator; equal values would hide a mix-up
        // of reaction and recoil.
        d.reaction_id = 3;
        d.recoil_id = 7;
        e.ai->OnReceiveAttack(d, hero.fighter);
        EXPECT_EQ(e.anim->GetInteger("HitDirection"), c.direction);
        EXPECT_EQ(e.anim->GetBool("TriggerRecoil"), c.recoil);
        EXPECT_EQ(e.anim->GetBool("TriggerReaction"), !c.recoil);
        EXPECT_EQ(e.anim->GetInteger(c.recoil ? "RecoilID" : "ReactionID"), c.recoil ? 7 : 3);
        EXPECT_TRUE(e.anim->GetBool("ResetState"));
        EXPECT_FLOAT_EQ(e.ai->currentHealth, c.health);
        // The trigger checks come before this, since stepping lets the animator act on them. Two
        // steps are enough for layer 1 to show the resulting state.
        Tick(2);
        EXPECT_EQ(e.anim->GetCurrentAnimatorStateInfo(1).name, c.recoil ? "Recoil" : "Hit");
    }
}

// The four flags are the conditions that decide whether a roll may start. The first row dodges,
// and each later row changes just one flag from it, so a failure points at a single condition.
struct RollCase {
    const char* name;
    bool target, attacking, locked, ignoreDefense;
    bool dodged;
};

TEST_F(EnemyDamageTest, WithChanceToRollOneEveryDefendableHitIsDodged) {
    const RollCase cases[] = {
        {"idle with a target", true, false, false, false, true},  {"no target", false, false, false, false, false},
        {"attacking", true, true, false, false, false},           {"locked", true, false, true, false, false},
        {"hit ignores defense", true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        Enemy e = MakeEnemy();
        Hero hero = MakeHero({0, 0, 2});
        e.ai->chanceToRoll = 1;
        Tick();
        if (c.target) e.ai->currentTarget = hero.go->transform();
        // Set after the Tick with no step before the hit, so the enemy's own update cannot change
        // the flags first.
        e.ai->isAttacking = c.attacking;
        e.ai->lockMovement = c.locked;
        Damage d = HitFrom(hero, e, 10);
        d.ignoreDefense = c.ignoreDefense;
        e.ai->TakeDamage(d, true);
        EXPECT_FLOAT_EQ(e.ai->currentHealth, c.dodged ? 100 : 90);
        Tick(10);
        EXPECT_EQ(e.ai->isRolling, c.dodged);
        if (!c.dodged) continue;
        EXPECT_EQ(e.anim->GetCurrentAnimatorStateInfo(0).name, "Roll");
        // The roll runs along the attacker's right axis, not the enemy's, and sideSign chooses the
        // side: 1 follows the axis and -1 reverses it.
        const Vec3 right = hero.go->transform()->right();
        EXPECT_NEAR(glm::length(e.ai->rollDirection - right * e.ai->sideSign), 0, 1e-4);
        // While the roll lasts nothing lands, not even a hit that ignores defense.
        Damage sure = HitFrom(hero, e, 10);
        // This also matters after the roll. chanceToRoll is still 1, so a hit that respects
        // defense could be dodged again at the last check.
        sure.ignoreDefense = true;
        e.ai->TakeDamage(sure, true);
        e.ai->OnReceiveAttack(sure, hero.fighter);
        EXPECT_FLOAT_EQ(e.ai->currentHealth, 100);
        // Together with the ten steps above this makes 50, or 1 s since the dodged hit, and by
        // then the roll has to be over.
        Tick(40);
        EXPECT_FALSE(e.ai->isRolling);
        e.ai->TakeDamage(sure, true);
        EXPECT_FLOAT_EQ(e.ai->currentHealth, 90) << "after the roll";
    }
}

TEST_F(EnemyDamageTest, RollChanceFollowsTheSeededDraw) {
    Enemy e = MakeEnemy();
    Hero hero = MakeHero({0, 0, 2});
    Tick();
    for (float chance : {0.0f, 0.3f, 0.6f}) {
        e.ai->chanceToRoll = chance;
        for (uint64_t seed = 20; seed < 30; ++seed) {
            SCOPED_TRACE(testing::Message() << "chance " << chance << " seed " << seed);
            e.ai->currentHealth = 100;
            e.ai->currentTarget = hero.go->transform();
            // Peeked right before the hit, because the roll decision inside TakeDamage has to be
            // the first draw after the seeding.
            const float r = PeekRandom(seed);
            e.ai->TakeDamage(HitFrom(hero, e, 10), true);
            // The same strict limits as for blocking: at chance 0.3 a draw of 0.29 rolls, while
            // 0.3 or exactly 0 takes the hit.
            const bool rolled = r < chance && r > 0;
            EXPECT_FLOAT_EQ(e.ai->currentHealth, rolled ? 100 : 90);
            Tick(50);  // any roll is over
            // This stops the test at once, because a roll still running would swallow the next
            // seed's hit and make the later comparisons misleading.
            ASSERT_FALSE(e.ai->isRolling);
        }
    }
}

// Both rows receive the same hit from behind. The other fields are what must hold right after it,
// with no step in between.
struct PassiveCase {
    bool passive;
    AIStates state;
    bool targetIsHero, aggressive;
    int aggressionEvents;
};

TEST_F(EnemyDamageTest, PassiveEnemyTakesTheDamageButNeitherTurnsNorAngers) {
    const PassiveCase cases[] = {
        {true, AIStates::PatrolWaypoints, false, false, 0},
        {false, AIStates::Chase, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passive ? "passive" : "ordinary");
        world.reset();
        world = std::make_unique<World>();
        MakeGround();
        Enemy e = MakeEnemy();
        GameObject* sensorObject = world->CreateGameObject("Sensor", e.go->transform());
        sensorObject->AddComponent<SphereCollider>()->isTrigger = true;
        auto* sensor = sensorObject->AddComponent<v_AISphereSensor>();
        // The list starts without the hero's tag, so finding "Player" in it later shows that the
        // hit put it there.
        e.ai->tagsToDetect = {"Civilian"};
        e.ai->passiveToDamage = c.passive;
        // Starting from false makes the switch to true visible, along with the single event it
        // raises.
        e.ai->agressiveAtFirstSight = false;
        std::vector<bool> raised;
        e.ai->onSetAgressive.AddListener([&](bool v) { raised.push_back(v); });
        Hero hero = MakeHero({0, 0, -2});  // behind
        Tick();
        EXPECT_FLOAT_EQ(sensorObject->GetComponent<SphereCollider>()->radius, 5) << "maxDetectDistance";
        e.ai->OnReceiveAttack(HitFrom(hero, e, 10), hero.fighter);
        EXPECT_FLOAT_EQ(e.ai->currentHealth, 90);
        EXPECT_EQ(e.ai->currentState, c.state);
        EXPECT_EQ(e.ai->currentTarget.Get() == hero.go->transform(), c.targetIsHero);
        EXPECT_EQ(e.ai->agressiveAtFirstSight, c.aggressive);
        EXPECT_EQ(static_cast<int>(raised.size()), c.aggressionEvents);
        // The sensor learns the attacker's tag in the list it shares with the enemy.
        const bool tracked = std::count(e.ai->tagsToDetect.begin(), e.ai->tagsToDetect.end(), "Player") == 1;
        // Tracked means exactly one entry, so adding the tag twice would fail the ordinary case as
        // well.
        EXPECT_EQ(tracked, !c.passive);
        EXPECT_EQ(sensor->GetTargetTransform() == hero.go->transform(), !c.passive);
    }
}

struct ParticleCase {
    int value;
    bool particle;
};

TEST_F(EnemyDamageTest, OnlyHitsOfAtLeastOnePointRequestAHitParticle) {
    const ParticleCase cases[] = {{0, false}, {-5, false}, {1, true}, {25, true}};
    // The enemy stands away from the origin, so a particle placed by a local instead of a world
    // position would be noticed.
    Enemy e = MakeEnemy({2, 0, 3});
    auto* probe = e.go->AddComponent<aitest::ParticleProbe>();
    Hero hero = MakeHero({2, 0, 6});
    Tick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        probe->requests.clear();
        ClearHitTriggers(e.anim);
        // Health carries over from case to case: 100 after the 0, 105 after the -5, which adds
        // health, then 104 and 79.
        const float before = e.ai->currentHealth;
        Damage d(c.value);
        d.sender = hero.go->transform();
        d.hitPosition = {2.5f, 1.4f, 4};
        d.attackName = "uppercut";
        e.ai->TakeDamage(d, true);
        EXPECT_FLOAT_EQ(e.ai->currentHealth, before - static_cast<float>(c.value));
        EXPECT_TRUE(e.anim->GetBool("TriggerReaction")) << "the hit animation plays regardless";
        // Fatal on a mismatch, because requests[0] is read below without another check.
        ASSERT_EQ(probe->requests.size(), c.particle ? 1u : 0u);
        if (!c.particle) continue;
        const vHitParticleInfo& info = probe->requests[0];
        EXPECT_FALSE(info.receiver);
        // The effect sits on the enemy's vertical axis at the height of the hit: x 2 and z 3 come
        // from the enemy, y 1.4 from hitPosition.
        EXPECT_NEAR(glm::length(info.position - Vec3(2, 1.4f, 3)), 0, 1e-3);
        EXPECT_EQ(info.attackName, "uppercut");
        // Looks from the hit point toward the enemy, horizontally: -z here (slightly -x).
        const Vec3 fwd = info.rotation * math::Forward();
        EXPECT_NEAR(fwd.y, 0, 1e-5);
        // Going from x 2.5, z 4 to x 2, z 3 gives (-0.5, 0, -1), which is then normalized.
        EXPECT_NEAR(glm::length(fwd - math::Normalized(Vec3(-0.5f, 0, -1))), 0, 1e-3);
    }
}

TEST_F(EnemyDamageTest, HitsAreIgnoredWithoutAWorkingAnimatorOrOnceDead) {
    Enemy e = MakeEnemy();
    Tick();
    // A disabled animator makes both entry points drop the hit, so neither of the two 30-point
    // hits changes the health.
    e.anim->SetEnabled(false);
    e.ai->TakeDamage(Damage(30), true);
    e.ai->OnReceiveAttack(Damage(30), nullptr);
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 100);
    e.anim->SetEnabled(true);
    // No step follows, so the death is not registered yet and the hit is refused on the health
    // alone.
    e.ai->currentHealth = 0;
    ClearHitTriggers(e.anim);
    e.ai->TakeDamage(Damage(30), true);
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 0);
    EXPECT_FALSE(e.anim->GetBool("TriggerReaction"));
}

TEST_F(EnemyDamageTest, BrokenHitsDoNoHarm) {
    Enemy e = MakeEnemy();
    Hero hero = MakeHero({0, 0, 2});
    Tick();

    // The attacker was destroyed before its hit arrived: no chase, direction from the hit point.
    Damage late = HitFrom(hero, e, 10);
    // With no sender left to measure from, this point on the enemy's left is what yields the -90
    // below.
    late.hitPosition = {-1, 1, 0};
    Destroy(hero.go);
    // The step lets the destruction take effect. The hit holds its sender weakly, so the reference
    // then reads as empty instead of dangling.
    Tick();
    ASSERT_FALSE(late.sender);
    e.ai->OnReceiveAttack(late, nullptr);
    EXPECT_FLOAT_EQ(e.ai->currentHealth, 90);
    EXPECT_FALSE(e.ai->currentTarget);
    EXPECT_NE(e.ai->currentState, AIStates::Chase);
    EXPECT_EQ(e.anim->GetInteger("HitDirection"), -90);

    // The largest hit there is: dead, bar empty, one kill.
    e.ai->OnReceiveAttack(Damage(INT_MAX), nullptr);
    // 90 minus 2^31 - 1 is about -2.1e9. The health is neither clamped at zero nor wrapped round
    // to a positive number.
    EXPECT_LT(e.ai->currentHealth, -1e9f);
    EXPECT_FLOAT_EQ(e.healthBar->value, 0);
    // The 10 comes from the earlier hit, which still belongs to the same burst. The exact sum
    // 2147483657 is not a float: above 2^31 they lie 256 apart, and the nearest is 2147483648.
    EXPECT_EQ(e.label->text, "2147483648") << "10 + 2^31 - 1 in single precision";
    Tick(2);
    EXPECT_EQ(v_AIMotor::kill, 1);

    // An enemy destroyed in the middle of its attack leaves nothing dangling.
    Enemy other = MakeEnemy({4, 0, 0});
    // A weak handle through the base class, which has to empty itself once the object is gone.
    Ref<vFighter> fighter = static_cast<vFighter*>(other.ai);
    Tick();
    other.ai->MeleeAttack();
    other.ai->OnEnableAttack();
    Tick(5);
    EXPECT_EQ(other.anim->GetCurrentAnimatorStateInfo(0).name, "Attack");
    // Health is already 0, but no physics step runs before the Destroy, so this death is never
    // registered and the count stays at the first enemy's 1.
    other.ai->currentHealth = 0;
    Destroy(other.go);
    Tick(5);
    EXPECT_FALSE(fighter);
    EXPECT_EQ(v_AIMotor::kill, 1) << "destroyed before its death step";
}

}  // namespace
