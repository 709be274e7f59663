#pragma once
// Props built in code: a breakable crate with its broken version (pieces with real bodies), and
// counting helpers for the bodies left in the world.
#include "game/character/CharacterTestSupport.h"
#include "game/character/vDestroyGameObject.h"
#include "game/props/PieceBurst.h"
#include "game/props/PropLayers.h"
#include "game/props/vBreakableObject.h"
#include "game/props/vDestroyOnSleep.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace proptest {

using namespace Kestrova;

struct Crate {
    eng::GameObject* go = nullptr;
    vBreakableObject* breakable = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::GameObject* broken = nullptr;
    int broke = 0;  // OnBroken count
};

class PropTest : public chartest::CharacterTest {
protected:
    // A 0.8 m crate resting at `at` (its base), with a broken version of `pieces` 0.3 m boxes
    // that burst apart and are removed `debrisLife` seconds after the break.
    Crate MakeCrate(eng::Vec3 at, int pieces = 4, float debrisLife = 8) {
        Crate c;
        c.go = world->CreateGameObject("Crate");
        c.go->SetActive(false);
        c.go->transform()->SetPosition(at + eng::Vec3{0, 0.4f, 0});
        c.body = c.go->AddComponent<eng::Rigidbody>();
        c.body->mass = 10;
        c.go->AddComponent<eng::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        c.breakable = c.go->AddComponent<vBreakableObject>();
        c.broken = world->CreateGameObject("Crate Broken", c.go->transform());
        c.broken->SetActive(false);
        c.broken->AddComponent<game::PieceBurst>();
        c.broken->AddComponent<vDestroyGameObject>()->delay = debrisLife;
        for (int i = 0; i < pieces; ++i) {
            eng::GameObject* p = world->CreateGameObject("Piece" + std::to_string(i), c.broken->transform());
            p->layer = game::props::kDebrisLayer;
            p->transform()->SetLocalPosition({(i % 2) * 0.4f - 0.2f, (i / 2 % 2) * 0.4f - 0.2f, (i / 4) * 0.3f});
            p->AddComponent<eng::Rigidbody>()->mass = 1;
            p->AddComponent<eng::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
            p->AddComponent<vDestroyOnSleep>();
        }
        c.breakable->brokenObject = c.broken->transform();
        c.go->SetActive(true);
        return c;
    }
    void CountBreaks(Crate& c) {
        int* n = &c.broke;
        c.breakable->OnBroken.AddListener([n] { ++*n; });
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& go : world->objects())
            if (!go->DestroyRequested() && go->activeInHierarchy() && go->name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    int Bodies() const { return static_cast<int>(world->FindObjectsOfType<eng::Rigidbody>().size()); }
};

}  // namespace proptest
