#pragma once
// Fixtures for the chase tests: an enemy whose chase state is in reach of the tests and whose
// attack requests and attack starts are logged, a stand-in for the state dispatch (one chase
// pass, then the dispatch pause), and enemies that use the game's own enemy controller.
#include "AITestSupport.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace aitest {

class ChaseEnemy : public v_AIController {
public:
    using v_AIMotor::attackCount;
    using v_AIMotor::canSeeTarget;
    using v_AIMotor::destination;
    using v_AIMotor::firstAttack;
    using v_AIMotor::forwardSign;
    using v_AIMotor::inStrafeArea;
    using v_AIMotor::OnStrafeArea;
    using v_AIMotor::resettingAttack;
    using v_AIMotor::strafeTimer;

    struct Request {
        double time;
        std::string state;  // the base layer's state when the attack was asked for
        float stateTime;    // its normalized time then
        bool blocking;
    };
    struct Start {
        double time;
        std::string state;  // the attack state that was entered
    };
    std::vector<Request> requests;
    std::vector<Start> starts;
    int passes = 0;
    int maxPasses = 1 << 30;
    std::function<void()> afterPass;

    void MeleeAttack() override {
        const eng::AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(0);
        requests.push_back({eng::Time::time(), s.name, s.normalizedTime, isBlocking});
        v_AIController::MeleeAttack();
    }
    void OnEnableAttack() override {
        const bool fading = animator->IsInTransition(0);
        starts.push_back(
            {eng::Time::time(),
             (fading ? animator->GetNextAnimatorStateInfo(0) : animator->GetCurrentAnimatorStateInfo(0)).name});
        v_AIController::OnEnableAttack();
    }

    // What the state dispatch does while the enemy is in Chase: a pass, then the pause. Runs
    // alone: the enemy's own routines are stopped so that the tests decide what it sees.
    void Drive() {
        StopAllCoroutines();
        StartCoroutine(Dispatch());
    }

private:
    eng::Routine Dispatch() {
        while (passes < maxPasses) {
            if (currentState == AIStates::Chase) {
                co_await ChaseRoutine();
                ++passes;
                if (afterPass) afterPass();
            }
            co_await eng::Seconds(stateRoutineIteration);
        }
    }
};

struct Chaser {
    eng::GameObject* go = nullptr;
    ChaseEnemy* ai = nullptr;
    eng::Animator* anim = nullptr;
    vMeleeManager* melee = nullptr;
    eng::NavMeshAgent* agent = nullptr;
};

class ChaseTest : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators" / "enemy.json",
                                   dir.path() / "enemy.json");
    }

    // An enemy at `pos` turned `yaw` degrees, on the game's enemy controller, with a (switched
    // off) navigation agent; the test sets its target and starts the dispatch.
    Chaser MakeChaser(eng::Vec3 pos = {0, 0, 0}, float yaw = 0) {
        Chaser c;
        c.go = world->CreateGameObject("Enemy");
        c.go->transform()->SetPosition(pos);
        c.go->transform()->SetEulerAngles({0, yaw, 0});
        c.anim = AddTemplateEnemyBody(c.go);
        c.melee = c.go->AddComponent<vMeleeManager>();
        c.agent = c.go->AddComponent<eng::NavMeshAgent>();
        c.ai = c.go->AddComponent<ChaseEnemy>();
        c.ai->chanceToRoll = 0;
        return c;
    }

    // The enemy hunts `target`, which it sees, from now on.
    static void Hunt(Chaser& c, eng::GameObject* target) {
        c.ai->currentTarget = target->transform();
        c.ai->canSeeTarget = true;
        c.ai->currentState = AIStates::Chase;
        c.ai->Drive();
    }

    // A fresh world with its ground, for table cases that each need their own scene.
    void Fresh() {
        world.reset();
        world = std::make_unique<eng::World>();
        MakeGround();
    }

    template <class P>
    bool TickUntil(P pred, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / 0.02); ++i) {
            if (pred()) return true;
            Tick();
        }
        return pred();
    }
};

}  // namespace aitest
