#pragma once
// Fixtures for the character kit: flat ground, a hero built in code (capsule body, motor,
// melee input, the hero's animator controller, a melee manager without members), a camera,
// and stepping with inputs pressed for one frame.
#include "TestSupport.h"
#include "game/abilities/vThirdPersonController.h"
#include "game/character/vMeleeCombatInput.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/combat/vMeleeManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <memory>
#include <string>
#include <vector>

namespace chartest {

class CharacterTest : public testsupport::WorldTest {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    // A static box whose top face is at `top`, centred at (x, top - h/2, z).
    eng::GameObject* Block(const std::string& name, eng::Vec3 centre, eng::Vec3 size) {
        eng::GameObject* g = world->CreateGameObject(name);
        g->transform()->SetPosition(centre);
        auto* b = g->AddComponent<eng::BoxCollider>();
        b->size = size;
        return g;
    }
    eng::GameObject* Ground(float top = 0, float extent = 60) {
        return Block("Ground", {0, top - 0.5f, 0}, {extent, 1, extent});
    }

    struct Hero {
        eng::GameObject* go = nullptr;
        Kestrova::vThirdPersonMotor* motor = nullptr;
        Kestrova::vMeleeCombatInput* input = nullptr;
        Kestrova::vMeleeManager* melee = nullptr;
        eng::Animator* animator = nullptr;
        eng::Rigidbody* body = nullptr;
        eng::CapsuleCollider* capsule = nullptr;
    };

    // asController: the game's controller (the motor plus its on-screen button rules).
    Hero MakeHero(eng::Vec3 at = {0, 0, 0}, bool withAnimator = true, bool asController = false) {
        Hero h;
        h.go = world->CreateGameObject("Hero");
        h.go->tag = "Player";
        h.go->SetActive(false);  // everything in place before anything wakes
        h.go->transform()->SetPosition(at);
        h.body = h.go->AddComponent<eng::Rigidbody>();
        h.body->mass = 70;
        h.capsule = h.go->AddComponent<eng::CapsuleCollider>();
        h.capsule->radius = 0.3f;
        h.capsule->height = 1.8f;
        h.capsule->center = {0, 0.9f, 0};
        if (withAnimator) {
            h.animator = h.go->AddComponent<eng::Animator>();
            h.animator->controller = "hero";
        }
        if (asController)
            h.motor = h.go->AddComponent<Kestrova::vThirdPersonController>();
        else
            h.motor = h.go->AddComponent<Kestrova::vThirdPersonMotor>();
        h.melee = h.go->AddComponent<Kestrova::vMeleeManager>();
        h.input = h.go->AddComponent<Kestrova::vMeleeCombatInput>();
        h.go->SetActive(true);
        return h;
    }

    // The hero template the game ships, made at the origin (null when it cannot be read).
    eng::GameObject* ShippedHero() {
        eng::Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
        return eng::Instantiate(eng::Templates::Get().Find("hero"), eng::Vec3(0, 0, 0), eng::math::Identity());
    }

    eng::GameObject* Camera(float yawDegrees) {
        eng::GameObject* c = world->CreateGameObject("Main Camera");
        c->tag = "MainCamera";
        c->transform()->SetPosition({0, 3, -6});
        c->transform()->SetEulerAngles({15, yawDegrees, 0});
        return c;
    }

    // A new, empty world (for table cases that each need their own scene).
    void Fresh() {
        world.reset();
        eng::Input::Reset();
        world = std::make_unique<eng::World>();
    }

    void Frames(int n) { testsupport::Step(*world, n, kFrame); }
    void Seconds(double s) { testsupport::StepSeconds(*world, s, kFrame); }
    // One frame in which `input` goes down (pressed this frame), released at the next frame.
    void Press(const std::string& input) { testsupport::Press(*world, input, kFrame); }
    void Hold(const std::string& input, bool down) { eng::Input::SetButton(input, down); }
    void Axes(float x, float y) {
        eng::Input::SetAxis("Horizontal", x);
        eng::Input::SetAxis("Vertical", y);
    }
    // Runs frames until `pred` holds or `maxSeconds` pass; true when it held.
    template <class P>
    bool Until(P pred, double maxSeconds) {
        return testsupport::Until(*world, pred, maxSeconds, kFrame);
    }
};

// The shipped training ground, loaded into the world with a prefs store of the test's own.
class TrainingGroundTest : public CharacterTest {
protected:
    void LoadTrainingGround(unsigned seed) {
        eng::Random::Seed(seed);
        prefs = std::make_unique<eng::Prefs>(dir.path() / "prefs.json");
        eng::PlayerPrefs::Use(prefs.get());
        eng::SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, {"training"});
        std::string error;
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("training", &error)) << error;
    }
    void TearDown() override {
        CharacterTest::TearDown();
        eng::PlayerPrefs::Use(nullptr);
    }
    testsupport::TempDir dir;
    std::unique_ptr<eng::Prefs> prefs;
};

}  // namespace chartest
