#pragma once
// Fixtures for the enemy tests: a ground slab, enemies built like the game's (capsule, body,
// animator with a small enemy controller, melee manager, v_AIController, health bar), an
// attacker fighter that records recoils, a seeded Random and a preference store in a temp dir.
#include "TestSupport.h"
#include "game/ai/v_AIController.h"
#include "game/ai/v_BarSlider.h"
#include "game/ai/v_SpriteHealth.h"
#include "game/combat/vCharacter.h"
#include "game/combat/vFighter.h"
#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Widgets.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace aitest {

using namespace Kestrova;

// Roll on the base layer (0.6 s); hit, recoil and death on "FullBody"; "Dead" lasts 1 s.
inline const char* kEnemyController = R"({
  "parameters": [
    {"name": "HitDirection", "type": "int"}, {"name": "ReactionID", "type": "int"},
    {"name": "RecoilID", "type": "int"}, {"name": "AttackID", "type": "int"},
    {"name": "DefenseID", "type": "int"}, {"name": "MoveSet_ID", "type": "float"},
    {"name": "IsBlocking", "type": "bool"}, {"name": "isDead", "type": "bool"},
    {"name": "FlipAnimation", "type": "bool"},
    {"name": "TriggerReaction", "type": "trigger"}, {"name": "TriggerRecoil", "type": "trigger"},
    {"name": "ResetState", "type": "trigger"}, {"name": "WeakAttack", "type": "trigger"}],
  "layers": [
    {"name": "Base Layer", "defaultState": "Idle",
     "states": [{"name": "Idle", "length": 1, "loop": true},
                {"name": "Roll", "length": 0.6},
                {"name": "Attack", "length": 0.8}],
     "transitions": [
       {"from": "Roll", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
       {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "WeakAttack"}], "duration": 0},
       {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
    {"name": "FullBody", "defaultState": "Empty",
     "states": [{"name": "Empty", "length": 1, "loop": true},
                {"name": "Hit", "length": 0.3}, {"name": "Recoil", "length": 0.3},
                {"name": "Dead", "length": 1}],
     "transitions": [
       {"from": "Any State", "to": "Dead", "conditions": [{"parameter": "isDead", "mode": "If"}], "duration": 0},
       {"from": "Empty", "to": "Hit", "conditions": [{"parameter": "TriggerReaction"}], "duration": 0},
       {"from": "Empty", "to": "Recoil", "conditions": [{"parameter": "TriggerRecoil"}], "duration": 0},
       {"from": "Hit", "to": "Empty", "hasExitTime": true, "exitTime": 1, "duration": 0},
       {"from": "Recoil", "to": "Empty", "hasExitTime": true, "exitTime": 1, "duration": 0}]}]})";

// A fighter on the attacking side: its character's position is where hits come from.
class TestAttacker : public eng::Behaviour, public vFighter {
public:
    std::vector<int> recoils;
    eng::Ref<vCharacter> character;
    void OnEnableAttack() override {}
    void OnDisableAttack() override {}
    void ResetAttackTriggers() override {}
    void BreakAttack(int32_t id) override { recoils.push_back(id); }
    void OnRecoil(int32_t id) override { recoils.push_back(id); }
    void OnReceiveAttack(Damage, vFighter*) override {}
    vCharacter* Character() override { return character; }
};

struct Enemy {
    eng::GameObject* go = nullptr;
    v_AIController* ai = nullptr;
    eng::Animator* anim = nullptr;
    vMeleeManager* melee = nullptr;
    v_SpriteHealth* bar = nullptr;
    v_BarSlider* healthBar = nullptr;
    v_BarSlider* delayBar = nullptr;
    eng::Text* label = nullptr;
};

struct Hero {
    eng::GameObject* go = nullptr;
    vCharacter* character = nullptr;
    TestAttacker* fighter = nullptr;
};

class AITest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::Random::Seed(1234);
        std::ofstream(dir.path() / "enemy_test.json") << kEnemyController;
        eng::AnimatorControllers::Get().SetDirectory(dir.path());
        prefs = std::make_unique<eng::Prefs>(dir.path() / "prefs.json");
        eng::PlayerPrefs::Use(prefs.get());
        v_AIMotor::kill = 0;
        v_AIMotor::enemy_kill = 0;
        v_AIMotor::enemyscore = 0;
        MakeGround();
    }
    void TearDown() override {
        WorldTest::TearDown();
        eng::PlayerPrefs::Use(nullptr);
        eng::AnimatorControllers::Get().SetDirectory({});
        eng::AnimatorControllers::Get().Clear();
    }

    void MakeGround() {
        eng::GameObject* g = world->CreateGameObject("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<eng::BoxCollider>()->size = {60, 1, 60};
    }

    // Gives a placed object the enemy template's capsule (0.3 m x 1.8 m), frozen 70 kg body and
    // the shipped "enemy" animator, added in the template's order; the animator is returned.
    eng::Animator* AddTemplateEnemyBody(eng::GameObject* go) {
        go->tag = "Enemy";
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        auto* body = go->AddComponent<eng::Rigidbody>();
        body->constraints = eng::kFreezeRotation;
        body->mass = 70;
        auto* anim = go->AddComponent<eng::Animator>();
        anim->SetController("enemy");
        return anim;
    }

    // An enemy standing on the ground at `pos`, facing +z, with a health bar. `Controller` may
    // be a test's subclass of v_AIController that shows more of its state.
    template <class Controller = v_AIController>
    Enemy MakeEnemy(eng::Vec3 pos = {0, 0, 0}, bool withBar = true) {
        Enemy e;
        e.go = world->CreateGameObject("Enemy");
        e.go->tag = "Enemy";
        e.go->transform()->SetPosition(pos);
        auto* capsule = e.go->AddComponent<eng::CapsuleCollider>();
        capsule->center = {0, 1, 0};
        capsule->radius = 0.4f;
        capsule->height = 2;
        auto* body = e.go->AddComponent<eng::Rigidbody>();
        body->constraints = eng::kFreezeRotation;
        body->mass = 70;
        e.anim = e.go->AddComponent<eng::Animator>();
        e.anim->SetController("enemy_test");
        e.melee = e.go->AddComponent<vMeleeManager>();
        e.ai = e.go->AddComponent<Controller>();
        e.ai->chanceToRoll = 0;  // tests that want rolls ask for them
        if (withBar) AddBar(e);
        return e;
    }

    void AddBar(Enemy& e) {
        eng::GameObject* bar = world->CreateGameObject("HealthBar", e.go->transform());
        bar->transform()->SetLocalPosition({0, 2.3f, 0});
        e.bar = bar->AddComponent<v_SpriteHealth>();
        auto slider = [&](const char* name) {
            eng::GameObject* s = world->CreateGameObject(name, bar->transform());
            eng::GameObject* fill = world->CreateGameObject("Fill", s->transform());
            auto* sl = s->AddComponent<v_BarSlider>();
            sl->fill = fill->transform();
            return sl;
        };
        e.delayBar = slider("Delay");
        e.healthBar = slider("Health");
        e.label = world->CreateGameObject("DamageCounter", bar->transform())->AddComponent<eng::Text>();
        e.bar->healthSlider = e.healthBar;
        e.bar->damageDelay = e.delayBar;
        e.bar->damageCounter = e.label;
    }

    // A hero-side attacker with a character and a fighter, at `pos`.
    Hero MakeHero(eng::Vec3 pos) {
        Hero h;
        h.go = world->CreateGameObject("Hero");
        h.go->tag = "Player";
        h.go->transform()->SetPosition(pos);
        h.character = h.go->AddComponent<vCharacter>();
        h.fighter = h.go->AddComponent<TestAttacker>();
        h.fighter->character = h.character;
        return h;
    }

    // A hit of `value` sent by `hero`, placed between the two.
    static Damage HitFrom(const Hero& hero, const Enemy& e, int value = 10) {
        Damage d(value);
        d.sender = hero.go->transform();
        d.hitPosition =
            (hero.go->transform()->position() + e.go->transform()->position()) * 0.5f + eng::Vec3(0, 1.2f, 0);
        return d;
    }

    // One frame of exactly one physics step.
    void Tick(int frames = 1) { testsupport::Step(*world, frames, 0.02); }

    testsupport::TempDir dir;
    std::unique_ptr<eng::Prefs> prefs;
};

}  // namespace aitest
