// Hit boxes: their volume, when they may hit, and broken set-ups that must not crash.
#include "CombatTestSupport.h"

using namespace combattest;
using eng::GameObject;

namespace {

// Checks when a hit box accepts a contact, and what happens when parts of the chain from box to
// attack object to manager are missing from the start or destroyed later. The set-ups are wired
// before the first Step, in which the components find each other. After that the tests open attack
// windows and count what a receiver at the box records.
class HitBoxTest : public CombatTest {};

TEST_F(HitBoxTest, CanHitNeedsFlagsAnOwnerAndAStrangersBody) {
    struct Case {
        const char* what;
        vHitBoxType flags;
        bool attackObject, manager, otherIsManagersObject;
        bool expected;
    };
    const auto both = vHitBoxType::Damage | vHitBoxType::Recoil;
    // The owner's body is recognised through the manager, so a box whose attack object has no
    // manager still accepts a stranger. Without an attack object nothing is accepted, whatever the
    // flags say.
    const std::vector<Case> cases = {
        {"armed box, stranger", both, true, true, false, true},
        {"damage flag only", vHitBoxType::Damage, true, true, false, true},
        {"recoil flag only", vHitBoxType::Recoil, true, true, false, true},
        {"no flags", static_cast<vHitBoxType>(0), true, true, false, false},
        {"no attack object", both, false, true, false, false},
        {"attack object without manager", both, true, false, false, true},
        {"the owner's own body", both, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        GameObject* owner = world->CreateGameObject("owner");
        GameObject* limb = world->CreateGameObject("limb", owner->transform());
        auto* ao = limb->AddComponent<vMeleeAttackObject>();
        GameObject* boxObj = world->CreateGameObject("box", limb->transform());
        boxObj->AddComponent<eng::BoxCollider>();
        auto* box = boxObj->AddComponent<vHitBox>();
        box->triggerType = c.flags;
        // Being listed here is what ties the box to its attack object; sitting below the limb is
        // not enough, as the row without an attack object shows.
        if (c.attackObject) ao->hitBoxes.push_back(box);
        auto* manager = owner->AddComponent<vMeleeManager>();
        if (c.manager) manager->Members.push_back({limb->transform(), "RightLowerArm", ao, false});
        GameObject* other = c.otherIsManagersObject ? owner : MakeBody(*world, {5, 0, 0});
        auto* otherVolume =
            c.otherIsManagersObject ? owner->AddComponent<eng::SphereCollider>() : other->GetComponent<eng::Collider>();
        Step(1);
        EXPECT_EQ(box->CanHit(*otherVolume), c.expected);
        // The canHit field depends on the flags alone, whereas CanHit() also looks at the owner
        // and the other volume.
        EXPECT_EQ(box->canHit, c.flags != static_cast<vHitBoxType>(0));
    }
}

TEST_F(HitBoxTest, ABoxWithoutAVolumeRemovesItself) {
    Attacker a = MakeAttacker(*world);
    GameObject* bare = world->CreateGameObject("bare", a.arm->transform());
    auto* bareBox = bare->AddComponent<vHitBox>();
    a.arm->hitBoxes.push_back(bareBox);
    GameObject* victim = MakeBody(*world, {0, 1, 1});
    auto* rec = victim->AddComponent<TestReceiver>();
    Step(2);
    EXPECT_EQ(bare->GetComponent<vHitBox>(), nullptr);
    // MakeAttacker's own box is entry 0 and the bare one entry 1. The entry stays in the list as
    // an empty handle, so code that walks the list has to skip it.
    EXPECT_FALSE(a.arm->hitBoxes[1]) << "the attack object's handle reads empty";
    OpenWindow(a.manager);  // switches only what is left
    Step(4);
    OpenWindow(a.manager, false);
    // The box that is left lands one hit, although the window is open for four frames.
    EXPECT_EQ(rec->hits.size(), 1u);
}

TEST_F(HitBoxTest, AnAttackObjectWithoutBoxesSwitchesItselfOff) {
    GameObject* go = world->CreateGameObject("fist");
    auto* ao = go->AddComponent<vMeleeAttackObject>();
    Step(1);
    EXPECT_FALSE(ao->enabled());
    // Being disabled does not stop direct calls, so the damage state can still be set.
    ao->SetActiveDamage(true);  // still answers, with nothing to switch
    EXPECT_TRUE(ao->canApplyDamage);
}

TEST_F(HitBoxTest, ABoxThatLostItsAttackObjectIgnoresContacts) {
    Attacker a = MakeAttacker(*world);
    // Starts well beyond the box, which reaches only to z = 1.2, so opening the window hits
    // nothing yet.
    GameObject* victim = MakeBody(*world, {0, 1, 5});
    auto* rec = victim->AddComponent<TestReceiver>();
    Step(1);
    OpenWindow(a.manager);
    Step(1);
    // Only the component goes. Its object and the box below it stay in the world.
    eng::Destroy(a.arm);  // the volume stays on, with nobody to report to
    Step(1);
    EXPECT_FALSE(a.boxes[0]->attackObject);
    // Brings the victim into a volume that is still switched on, so contacts do occur and the box
    // itself has to ignore them.
    victim->transform()->SetPosition({0, 1, 1});
    Step(4);
    EXPECT_TRUE(rec->hits.empty());
    EXPECT_FALSE(a.boxes[0]->CanHit(*victim->GetComponent<eng::Collider>()));
    OpenWindow(a.manager, false);  // the member's handle is empty now: nothing to close
    Step(1);
}

TEST_F(HitBoxTest, AVictimDestroyedBetweenHitsIsForgotten) {
    Attacker a = MakeAttacker(*world);
    GameObject* victim = MakeBody(*world, {0, 1, 1});
    victim->AddComponent<TestReceiver>();
    Step(1);
    OpenWindow(a.manager);
    Step(4);
    // An assertion that stops the test, because entry 0 is read further down.
    ASSERT_EQ(a.arm->TargetsOf(*a.boxes[0]).size(), 1u);
    eng::Destroy(victim);
    Step(1);
    EXPECT_FALSE(a.arm->TargetsOf(*a.boxes[0])[0]) << "the list holds a handle, which reads empty";
    // A new body in the same window is hit normally.
    GameObject* second = MakeBody(*world, {0, 1, 1}, "Enemy", "second");
    auto* rec = second->AddComponent<TestReceiver>();
    // The window was never closed in between. The second body is hit because the list of earlier
    // targets holds only the first one, now an empty handle.
    Step(4);
    EXPECT_EQ(rec->hits.size(), 1u);
}

}  // namespace
