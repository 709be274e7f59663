#pragma once
// Fixtures for the melee tests: an attacker with a melee manager, one limb and its hit boxes,
// victims with real bodies, and a fighter / receiver that record what reaches them.
#include "TestSupport.h"
#include "game/combat/vCharacter.h"
#include "game/combat/vDamageReceiver.h"
#include "game/combat/vFighter.h"
#include "game/combat/vHitBox.h"
#include "game/combat/vMeleeAttackObject.h"
#include "game/combat/vMeleeManager.h"
#include "game/combat/vMeleeWeapon.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <fstream>
#include <string>
#include <vector>

namespace combattest {

using namespace Kestrova;

// Records every fighter call.
class TestFighter : public eng::Behaviour, public vFighter {
public:
    int enabled = 0, disabled = 0, resets = 0;
    std::vector<int> recoils, breaks;
    std::vector<Damage> received;
    std::vector<vFighter*> attackers;
    eng::Ref<vCharacter> character;

    void OnEnableAttack() override { ++enabled; }
    void OnDisableAttack() override { ++disabled; }
    void ResetAttackTriggers() override { ++resets; }
    void BreakAttack(int32_t id) override { breaks.push_back(id); }
    void OnRecoil(int32_t id) override { recoils.push_back(id); }
    void OnReceiveAttack(Damage d, vFighter* attacker) override {
        received.push_back(d);
        attackers.push_back(attacker);
    }
    vCharacter* Character() override { return character; }
};

// Records every hit taken.
class TestReceiver : public eng::Behaviour, public vDamageReceiver {
public:
    std::vector<Damage> hits;
    std::vector<bool> reactions;
    void TakeDamage(Damage d, bool hitReaction) override {
        hits.push_back(d);
        reactions.push_back(hitReaction);
    }
};

struct Attacker {
    eng::GameObject* root = nullptr;
    vMeleeManager* manager = nullptr;
    vMeleeAttackObject* arm = nullptr;
    std::vector<vHitBox*> boxes;
    TestFighter* fighter = nullptr;
};

// A character at `position` facing +z, with a "RightLowerArm" member whose hit boxes sit 1 m in
// front of it at chest height (local (0, 1, 1)), 0.4 m cubes.
inline Attacker MakeAttacker(eng::World& w, eng::Vec3 position = {0, 0, 0}, int boxes = 1, bool withFighter = true) {
    Attacker a;
    a.root = w.CreateGameObject("attacker");
    a.root->tag = "Player";
    a.root->transform()->SetPosition(position);
    if (withFighter) a.fighter = a.root->AddComponent<TestFighter>();
    eng::GameObject* arm = w.CreateGameObject("RightLowerArm", a.root->transform());
    a.arm = arm->AddComponent<vMeleeAttackObject>();
    for (int i = 0; i < boxes; ++i) {
        eng::GameObject* b = w.CreateGameObject("HitBox" + std::to_string(i), arm->transform());
        b->transform()->SetLocalPosition({0, 1, 1});
        b->AddComponent<eng::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        a.boxes.push_back(b->AddComponent<vHitBox>());
        a.arm->hitBoxes.push_back(a.boxes.back());
    }
    a.manager = a.root->AddComponent<vMeleeManager>();
    a.manager->Members.push_back({arm->transform(), "RightLowerArm", a.arm, true});
    return a;
}

// A still body (kinematic) with a 1 m box volume.
inline eng::GameObject* MakeBody(eng::World& w, eng::Vec3 position, const std::string& tag = "Enemy",
                                 const std::string& name = "victim") {
    eng::GameObject* go = w.CreateGameObject(name);
    go->tag = tag;
    go->transform()->SetPosition(position);
    go->AddComponent<eng::Rigidbody>()->isKinematic = true;
    go->AddComponent<eng::BoxCollider>();
    return go;
}

inline void OpenWindow(vMeleeManager* m, bool open = true, int multiplier = 0, int recoil = 0, int reaction = 0,
                       bool ignoreDefense = false, bool ragdoll = false, const std::string& name = "") {
    m->SetActiveAttack(std::vector<std::string>{"RightLowerArm"}, vAttackType::Unarmed, open, multiplier, recoil,
                       reaction, ignoreDefense, ragdoll, name);
}

// A world per test with animator controllers read from a temporary folder.
class CombatTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::AnimatorControllers::Get().SetDirectory(dir.path());
    }
    void TearDown() override {
        eng::AnimatorControllers::Get().SetDirectory({});
        eng::AnimatorControllers::Get().Clear();
        WorldTest::TearDown();
    }
    void WriteController(const std::string& name, const std::string& json) {
        std::ofstream(dir.path() / (name + ".json")) << json;
    }
    // A fresh world, for tables whose cases each need their own scene.
    void Reset() {
        world.reset();
        world = std::make_unique<eng::World>();
    }
    void Step(int frames = 1, double dt = 1.0 / 60.0) { testsupport::Step(*world, frames, dt); }
    testsupport::TempDir dir;
};

}  // namespace combattest
