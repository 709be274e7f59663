// A standing enemy's idle physics steps: once a full step from some inputs changed nothing, the
// enemy does nothing more while they stay the same. Each case changes one thing a standing
// enemy's step reads, once it stands idle, and the enemy must go on exactly (to the bit) as
// one whose every step is a full one: a change the idle check does not see shows as a
// difference between the two runs.
#include "AITestSupport.h"
#include "platform/nav/NavMeshAgent.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace eng;
using namespace Kestrova;

namespace standing_test {

// The game's enemy controller with its routines running, and what the test needs to see.
class Stander : public v_AIController {
public:
    NavMeshAgent* agent() { return agent_.Get(); }
    void SetShortcut(bool on) { standingShortcut_ = on; }
    uint64_t idleSteps() const { return standingSteps_; }
    bool held() const { return arrivalHold_; }
    int32_t attacks() const { return attackCount; }
    void SetAttacks(int32_t n) { attackCount = n; }
    // A new place to stand: the patrol (no waypoints) heads for its start, so that goes too.
    void GoTo(Vec3 p) {
        destination = startPosition = p;
        agent_->SetDestination(p);
    }
};

// A melee manager whose attack id the test sets (a weapon's id, as the game's would report).
class SetMelee : public vMeleeManager {
public:
    int32_t attackId = 0;
    int32_t GetAttackID() override { return attackId; }
};

// What the enemy shows of itself after a frame.
struct Shot {
    Vec3 position{0}, velocity{0}, destination{0};
    Quat rotation{1, 0, 0, 0};
    Vec2 inputDirection{0, 0};
    float inputMagnitude = 0, groundDistance = 0, health = 0, recoveryDelay = 0, speedScale = 0;
    float animMagnitude = 0, animVertical = 0, animHorizontal = 0;
    bool grounded = false, strafing = false, rolling = false, dead = false, agentOn = false, heldAtGoal = false;
    bool animStrafing = false, animGrounded = false, animBlocking = false, animDead = false;
    int32_t attacks = 0, kills = 0, animAttack = 0;
    uint64_t parameterChanges = 0;
    AIStates state = AIStates::Idle;
    bool operator==(const Shot&) const = default;
};

std::string Describe(const Shot& s) {
    std::ostringstream o;
    o << "pos " << s.position.x << "," << s.position.y << "," << s.position.z << " vel " << s.velocity.x << ","
      << s.velocity.y << "," << s.velocity.z << " rot " << s.rotation.w << "," << s.rotation.y << " mag "
      << s.inputMagnitude << " dir " << s.inputDirection.x << "," << s.inputDirection.y << " ground "
      << s.groundDistance << " health " << s.health << " delay " << s.recoveryDelay << " scale " << s.speedScale
      << " anim " << s.animMagnitude << "," << s.animVertical << "," << s.animHorizontal << " flags " << s.grounded
      << s.strafing << s.rolling << s.dead << s.agentOn << s.heldAtGoal << s.animStrafing << s.animGrounded
      << s.animBlocking << s.animDead << " attacks " << s.attacks << " kills " << s.kills << " attack id "
      << s.animAttack << " changes " << s.parameterChanges << " state " << static_cast<int>(s.state);
    return o.str();
}

Shot Take(Stander* e) {
    Shot s;
    Transform* t = e->transform();
    s.position = t->position();
    s.rotation = t->rotation();
    if (auto* b = e->GetComponent<Rigidbody>()) s.velocity = b->velocity();
    s.inputDirection = e->inputDirection;
    s.inputMagnitude = e->inputMagnitude;
    s.groundDistance = e->groundDistance;
    s.health = e->currentHealth;
    s.recoveryDelay = e->currentHealthRecoveryDelay;
    s.grounded = e->isGrounded;
    s.strafing = e->isStrafing;
    s.rolling = e->isRolling;
    s.dead = e->isDead;
    s.attacks = e->attacks();
    s.kills = v_AIMotor::kill;
    s.state = e->currentState;
    if (NavMeshAgent* ag = e->agent()) {
        s.speedScale = ag->speedScale;
        s.agentOn = ag->enabled();
        s.heldAtGoal = ag->isHeldAtGoal();
        s.destination = ag->destination();
    }
    if (auto* a = e->GetComponent<Animator>()) {
        s.animMagnitude = a->GetFloat("InputMagnitude");
        s.animVertical = a->GetFloat("InputVertical");
        s.animHorizontal = a->GetFloat("InputHorizontal");
        s.animStrafing = a->GetBool("IsStrafing");
        s.animGrounded = a->GetBool("IsGrounded");
        s.animBlocking = a->GetBool("IsBlocking");
        s.animDead = a->GetBool("isDead");
        s.animAttack = a->GetInteger("AttackID");
        s.parameterChanges = a->parameterChanges();
    }
    return s;
}

struct Scene {
    Stander* e = nullptr;
    aitest::Hero hero;
};

struct Case {
    const char* name;
    void (*change)(Scene&);
    void (*then)(Scene&) = nullptr;  // a second change, kFrames later
};

struct Trace {
    uint64_t idleBefore = 0;  // idle steps while it stood, before the change
    Shot before;
    Shot changed;             // right after the last change, before a step saw it
    std::vector<Shot> after;  // after each frame since the first change
    size_t lastChange = 0;    // where the frames after the last change start
};

constexpr int kSettle = 300;  // frames (one physics step each) to arrive, stand and fall asleep
constexpr int kFrames = 40;   // frames watched after each change
const Vec3 kSpot{2, 0, 2};
const Vec3 kElsewhere{7, 0, 3};

class EnemyStandingTest : public aitest::AITest {
protected:
    // A fresh world, so that both runs of a case start from the same bits.
    void Rebuild() {
        world.reset();
        eng::SceneManager::ResetForTests();
        world = std::make_unique<eng::World>();
        eng::Random::Seed(1234);
        v_AIMotor::kill = v_AIMotor::enemy_kill = v_AIMotor::enemyscore = 0;
        MakeGround();
    }

    // Built as the enemy template is: capsule 0.3 m x 1.8 m, frozen rotation, agent 0.35 m.
    Stander* MakeStander(Vec3 pos) {
        GameObject* go = world->CreateGameObject("Stander");
        go->transform()->SetPosition(pos);
        AddTemplateEnemyBody(go);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.35f;
        agent->height = 1.8f;
        agent->stoppingDistance = 0.5f;
        agent->speed = 0.75f;
        go->AddComponent<SetMelee>();
        auto* s = go->AddComponent<Stander>();
        s->patrolSpeed = 0.75f;  // between a walk and a run: the crowd speed needs both
        s->chanceToRoll = 0;
        s->chanceToBlockAttack = 0;
        s->healthRecovery = 2;
        return s;
    }

    Trace Run(const Case& c, bool shortcut) {
        Rebuild();
        Scene sc;
        sc.e = MakeStander(kSpot);
        sc.e->SetShortcut(shortcut);
        sc.hero = MakeHero({kSpot.x + 3, 0, kSpot.z});
        sc.hero.character->currentHealth = 100;
        Tick(kSettle);
        Trace t;
        t.idleBefore = sc.e->idleSteps();
        t.before = Take(sc.e);
        c.change(sc);
        t.changed = Take(sc.e);
        for (int i = 0; i < kFrames; ++i) {
            Tick();
            t.after.push_back(Take(sc.e));
        }
        if (c.then) {
            c.then(sc);
            t.changed = Take(sc.e);
            t.lastChange = t.after.size();
            for (int i = 0; i < kFrames; ++i) {
                Tick();
                t.after.push_back(Take(sc.e));
            }
        }
        return t;
    }
};

TEST_F(EnemyStandingTest, AnIdleStandingEnemyReactsToEveryChangeAsAFullStepWould) {
    std::filesystem::copy_file(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators" / "enemy.json",
                               dir.path() / "enemy.json");
    const Case cases[] = {
        // What keeps the enemy from standing idle at all.
        {"a target", [](Scene& s) { s.e->currentTarget = s.hero.go->transform(); }},
        {"killed", [](Scene& s) { s.e->currentHealth = 0; }},
        {"killed, with its maximum gone too", [](Scene& s) { s.e->currentHealth = s.e->maxHealth = 0; }},
        {"the animator rolls", [](Scene& s) { s.e->GetComponent<Animator>()->CrossFadeInFixedTime("Roll", 0.1f, 0); }},
        {"blocking", [](Scene& s) { s.e->isBlocking = true; }},
        // Held while a new goal comes, then let go: the held steps never looked at the goal.
        {"held by an action, then free",
         [](Scene& s) {
             s.e->lockMovement = true;
             s.e->SetAttacks(2);
             s.e->GoTo(kElsewhere);
         },
         [](Scene& s) { s.e->lockMovement = false; }},
        {"attacking, then done",
         [](Scene& s) {
             s.e->isAttacking = true;
             s.e->GoTo(kElsewhere);
         },
         [](Scene& s) { s.e->isAttacking = false; }},
        // Not held at a goal: the crowd's wish is read, and nothing here shows it.
        {"the agent stopped on its way elsewhere, then let go",
         [](Scene& s) {
             s.e->agent()->SetIsStopped(true);
             s.e->GoTo(kElsewhere);
         },
         [](Scene& s) { s.e->agent()->SetIsStopped(false); }},
        {"ragdolled, then back",
         [](Scene& s) {
             s.e->ragdolled = true;
             s.e->GoTo(kElsewhere);
         },
         [](Scene& s) { s.e->ragdolled = false; }},
        // What a standing enemy's step reads.
        {"a new goal", [](Scene& s) { s.e->GoTo(kElsewhere); }},
        {"pushed",
         [](Scene& s) {
             s.e->GetComponent<Rigidbody>()->SetVelocity({2, 0, 1});
         }},
        {"moved", [](Scene& s) { s.e->transform()->SetPosition(kSpot + Vec3(0.6f, 0, 0)); }},
        {"lifted off the ground", [](Scene& s) { s.e->transform()->SetPosition(kSpot + Vec3(0, 1, 0)); }},
        {"not grounded", [](Scene& s) { s.e->isGrounded = false; }},
        {"the ground said farther", [](Scene& s) { s.e->groundDistance = 0.3f; }},
        {"health lowered", [](Scene& s) { s.e->currentHealth -= 20; }},
        {"a recovery delay", [](Scene& s) { s.e->currentHealthRecoveryDelay = 0.3f; }},
        {"healthier than its maximum", [](Scene& s) { s.e->maxHealth = s.e->currentHealth - 10; }},
        {"the agent sent to a run", [](Scene& s) { s.e->agent()->speed = 1; }},
        {"the agent's speed scale overwritten", [](Scene& s) { s.e->agent()->speedScale = 7; }},
        {"a new walk speed", [](Scene& s) { s.e->walkSpeed = 2; }},
        {"a new running speed", [](Scene& s) { s.e->runningSpeed = 6; }},
        {"a new attack id", [](Scene& s) { s.e->GetComponent<SetMelee>()->attackId = 3; }},
        {"the agent switched off", [](Scene& s) { s.e->agent()->SetEnabled(false); }},
        {"an animator parameter written",
         [](Scene& s) { s.e->GetComponent<Animator>()->SetFloat("InputMagnitude", 1); }},
        {"a combat parameter written", [](Scene& s) { s.e->GetComponent<Animator>()->SetBool("IsBlocking", true); }},
        // The crowd speed is the same strafing or not, so only the flag tells.
        {"strafing said",
         [](Scene& s) {
             s.e->strafeWalkSpeed = 2 * s.e->walkSpeed;
             s.e->isStrafing = true;
         }},
        {"an input magnitude said", [](Scene& s) { s.e->inputMagnitude = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Trace full = Run(c, false);
        const Trace fast = Run(c, true);
        ASSERT_EQ(full.idleBefore, 0u);
        ASSERT_GT(fast.idleBefore, 50u) << "the standing enemy was not taken as idle";
        ASSERT_EQ(fast.before, full.before) << Describe(fast.before) << "\n" << Describe(full.before);
        bool showed = false;
        for (size_t i = full.lastChange; i < full.after.size(); ++i)
            showed = showed || !(full.after[i] == full.changed);
        EXPECT_TRUE(showed) << "the enemy did nothing about the change";
        ASSERT_EQ(fast.after.size(), full.after.size());
        for (size_t i = 0; i < full.after.size(); ++i)
            ASSERT_EQ(fast.after[i], full.after[i]) << "frame " << i << "\n idle check " << Describe(fast.after[i])
                                                    << "\n full steps " << Describe(full.after[i]);
    }
}

// A pose stamp that moved with bits that did not (a pose set to itself) keeps the rest; bits
// that moved, by a hair, end it.
TEST_F(EnemyStandingTest, APoseWrittenBackInPlaceKeepsTheRestAndAMovedOneEndsIt) {
    std::filesystem::copy_file(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators" / "enemy.json",
                               dir.path() / "enemy.json");
    struct EveryFrame {
        const char* name;
        void (*change)(Stander*);
        bool rests;  // the shortcut takes some of the steps
    };
    const EveryFrame cases[] = {
        {"the position set to itself", [](Stander* e) { e->transform()->SetPosition(e->transform()->position()); },
         true},
        {"the body woken, its pose set to itself",
         [](Stander* e) {
             Transform* t = e->transform();
             t->SetPositionAndRotation(t->position(), t->rotation());
             e->GetComponent<Rigidbody>()->WakeUp();
         },
         true},
        {"turned by a hair",
         [](Stander* e) {
             Transform* t = e->transform();
             t->SetRotation(t->rotation() * glm::angleAxis(1e-3f, Vec3(0, 1, 0)));
         },
         false},
        {"scaled by a hair", [](Stander* e) { e->transform()->SetLocalScale(e->transform()->localScale() * 1.001f); },
         false},
    };
    for (const EveryFrame& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Shot> shots[2];
        uint64_t idle[2] = {0, 0};
        for (int fast = 0; fast < 2; ++fast) {
            Rebuild();
            Stander* e = MakeStander(kSpot);
            e->SetShortcut(fast == 1);
            aitest::Hero hero = MakeHero({kSpot.x + 3, 0, kSpot.z});
            hero.character->currentHealth = 100;
            Tick(kSettle);
            const uint64_t before = e->idleSteps();
            for (int i = 0; i < kFrames; ++i) {
                c.change(e);
                Tick();
                shots[fast].push_back(Take(e));
            }
            idle[fast] = e->idleSteps() - before;
        }
        EXPECT_EQ(idle[0], 0u);
        // A pose set wakes the body, which then settles by a hair: only the step right after
        // the set finds the same bits.
        if (c.rests)
            EXPECT_GT(idle[1], 0u);
        else
            EXPECT_EQ(idle[1], 0u);
        for (size_t i = 0; i < shots[0].size(); ++i)
            ASSERT_EQ(shots[1][i], shots[0][i]) << "frame " << i << "\n idle check " << Describe(shots[1][i])
                                                << "\n full steps " << Describe(shots[0][i]);
    }
}

}  // namespace standing_test
