/*
 * Builds a hero and loose melee weapons piece by piece in an otherwise bare world, then takes,
 * swaps, drops and holsters them. A pickup starts either from a direct DoAction call on the weapon
 * or from a button press handled on the hero's side. The outcome is spread over several objects
 * that have to agree: the weapon's parent transform, the hero's melee component, the collect
 * control, the inventory list and the on-screen name. The tests let a few frames run between
 * building and acting, because the pickup finishes its own setup in that time.
 */
#include "PropTestSupport.h"
#include "game/combat/vMeleeWeapon.h"
#include "game/props/vCollectMeleeControl.h"
#include "game/props/vCollectableStandalone.h"
#include "game/props/vControlDisplayWeaponStandalone.h"
#include "game/props/vInventory.h"
#include "game/props/vWeaponHolder.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace proptest;
using namespace Kestrova;

class WeaponPickupTest : public PropTest {
protected:
    // Plain pointers into objects the world created; the struct owns none of them and is only good
    // for the world it was made in.
    struct Wielder {
        Hero hero;
        vCollectMeleeControl* control = nullptr;
        vInventory* inventory = nullptr;
        eng::Transform *rightHand = nullptr, *leftHand = nullptr, *rightBack = nullptr;
        vWeaponHolder* holster = nullptr;  // for item 1
        vControlDisplayWeaponStandalone* display = nullptr;
    };
    // The two counters stay at 0 unless Count() was called on this same variable, so a test that
    // reads them has to call it before the first pickup.
    struct Weapon {
        eng::GameObject* go = nullptr;
        vMeleeWeapon* weapon = nullptr;
        vCollectableStandalone* pickup = nullptr;
        int equips = 0, drops = 0;
    };

    // With withPoints false both hand handlers keep neither a default nor a custom point, so a
    // weapon has nothing to attach to. The hand and back transforms still exist in that case; they
    // are just not known to the control.
    Wielder MakeWielder(bool withPoints = true) {
        Wielder w;
        w.hero = MakeHero({0, 0, 0}, false);
        eng::Transform* root = w.hero.go->transform();
        w.rightHand = world->CreateGameObject("RightHand", root)->transform();
        w.rightHand->SetLocalPosition({0.3f, 1, 0});
        w.leftHand = world->CreateGameObject("LeftHand", root)->transform();
        w.leftHand->SetLocalPosition({-0.3f, 1, 0});
        w.rightBack = world->CreateGameObject("RightBack", root)->transform();
        w.rightBack->SetLocalPosition({0, 1.4f, -0.2f});
        eng::GameObject* holster = world->CreateGameObject("Holster", root);
        w.holster = holster->AddComponent<vWeaponHolder>();
        // Pairs the holster with weapons by item id. MakeWeapon also defaults to 1, so the swords
        // match this holster, while the bat (2) and the shield (3) in these tests do not.
        w.holster->itemID = 1;
        w.holster->holderObject = world->CreateGameObject("Scabbard", holster->transform());
        w.holster->weaponObject = world->CreateGameObject("Sheathed Sword", holster->transform());
        eng::GameObject* display = world->CreateGameObject("Display");
        w.display = display->AddComponent<vControlDisplayWeaponStandalone>();
        w.display->rightText = world->CreateGameObject("R", display->transform())->AddComponent<eng::Text>();
        w.display->leftText = world->CreateGameObject("L", display->transform())->AddComponent<eng::Text>();
        w.control = w.hero.go->AddComponent<vCollectMeleeControl>();
        w.inventory = w.hero.go->AddComponent<vInventory>();
        if (withPoints) {
            w.control->rightHandler.defaultHandler = w.rightHand;
            // The back is offered on the right side only, and is found by its object name,
            // "RightBack", when a weapon's targetEquipPoint asks for it.
            w.control->rightHandler.customHandlers.emplace_back(w.rightBack);
            w.control->leftHandler.defaultHandler = w.leftHand;
        }
        w.control->controlDisplay = w.display;
        return w;
    }
    // The type decides the hand, itemID the matching holster, and point the name of the wanted
    // equip point; an empty point means the default one of that hand.
    Weapon MakeWeapon(const std::string& name, vMeleeType type, eng::Vec3 at, int32_t itemID = 1,
                      const std::string& point = "") {
        Weapon wp;
        wp.go = world->CreateGameObject(name);
        wp.go->transform()->SetPosition(at);
        wp.go->transform()->SetEulerAngles({0, 45, 0});
        wp.go->AddComponent<eng::SphereCollider>()->radius = 0.7f;
        wp.weapon = wp.go->AddComponent<vMeleeWeapon>();
        wp.weapon->meleeType = type;
        // A purely defensive weapon gets attack id 0, the same value the hero reports with bare
        // fists; anything that can strike gets 1, so GetAttackID() tells whether a striking weapon
        // is in use.
        wp.weapon->attackID = type == vMeleeType::OnlyDefense ? 0 : 1;
        wp.pickup = wp.go->AddComponent<vCollectableStandalone>();
        wp.pickup->weaponText = name;
        wp.pickup->itemID = itemID;
        wp.pickup->targetEquipPoint = point;
        return wp;
    }
    // The listeners keep the addresses of this Weapon's counters, so it must stay in place and
    // outlive the events. Counting on a copy would leave the original at 0, and calling this twice
    // on one weapon would count each event double.
    void Count(Weapon& w) {
        int *e = &w.equips, *d = &w.drops;
        w.pickup->OnEquip.AddListener([e] { ++*e; });
        w.pickup->OnDrop.AddListener([d] { ++*d; });
    }
};

TEST_F(WeaponPickupTest, WeaponsGoToTheHandTheirTypeAsksForAndReplaceTheOldOne) {
    Ground();
    Wielder w = MakeWielder();
    Weapon sword = MakeWeapon("Sword", vMeleeType::AttackAndDefense, {3, 0.1f, 0});
    Weapon sword2 = MakeWeapon("Sword2", vMeleeType::AttackAndDefense, {5, 0.1f, 0});
    Weapon shield = MakeWeapon("Shield", vMeleeType::OnlyDefense, {7, 0.1f, 0}, 3);
    Count(sword);
    Count(sword2);
    Frames(2);
    // MakeWeapon sets neither tag, layer nor trigger flag; the pickup has put them in place by the
    // time the first frames are over.
    EXPECT_EQ(sword.go->tag, "Action");
    EXPECT_EQ(sword.go->layer, game::props::kActionLayer);
    EXPECT_TRUE(sword.go->GetComponent<eng::Collider>()->isTrigger);

    // Calls the pickup directly, so distance plays no part: the weapons lie 3, 5 and 7 units from
    // the hero.
    sword.pickup->DoAction(w.hero.go);
    EXPECT_EQ(sword.go->transform()->parent(), w.rightHand);
    EXPECT_NEAR(glm::length(sword.go->transform()->localPosition()), 0, 1e-5f);
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), sword.weapon);
    EXPECT_EQ(w.hero.melee->GetAttackID(), 1);
    EXPECT_EQ(sword.equips, 1);
    EXPECT_EQ(w.display->rightText->text, "Sword");

    // The same hand is asked for again, so one call has to release the old sword, fire its drop
    // event once, and hand the new one to both the melee component and the control.
    sword2.pickup->DoAction(w.hero.go);
    EXPECT_EQ(sword2.go->transform()->parent(), w.rightHand);
    EXPECT_EQ(sword.go->transform()->parent(), nullptr) << "the old sword is let go";
    EXPECT_EQ(sword.drops, 1);
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), sword2.weapon);
    EXPECT_EQ(w.control->rightWeapon.Get(), sword2.go);

    shield.pickup->DoAction(w.hero.go);
    EXPECT_EQ(shield.go->transform()->parent(), w.leftHand);
    EXPECT_EQ(w.hero.melee->leftWeapon.Get(), shield.weapon);
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), sword2.weapon) << "the right hand is untouched";
    EXPECT_EQ(w.hero.melee->DefendingWeapon(), shield.weapon);
    EXPECT_EQ(w.display->leftText->text, "Shield");
    // Three pickups leave two entries, because the replaced sword was taken off the list. The
    // order is that of pickup: the second sword, then the shield.
    ASSERT_EQ(w.inventory->items().size(), 2u) << "one list of what the hero carries";
    EXPECT_EQ(w.inventory->items()[0].object.Get(), sword2.go);
    EXPECT_EQ(w.inventory->items()[1].object.Get(), shield.go);
}

TEST_F(WeaponPickupTest, EquipPointFollowsTheNameAskedForAndAPickUpWithoutOneIsIgnored) {
    struct Case {
        const char* name;
        std::string point;
        bool withPoints;
        const char* expectedParent;  // null: not taken
    };
    // An unknown point name falls back to the default just as an empty one does. Only a side
    // without a default refuses the weapon.
    const Case cases[] = {
        {"custom point by name", "RightBack", true, "RightBack"},
        {"unknown name: the default", "Scabbard", true, "RightHand"},
        {"empty name: the default", "", true, "RightHand"},
        {"no point at all: ignored", "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Ground();
        Wielder w = MakeWielder(c.withPoints);
        Weapon bat = MakeWeapon("Bat", vMeleeType::OnlyAttack, {3, 0.1f, 0}, 2, c.point);
        Frames(2);
        // Read after the first frames, so that any settling of the weapon at the start does not
        // count as movement caused by the refused pickup.
        const eng::Vec3 before = bat.go->transform()->position();
        bat.pickup->DoAction(w.hero.go);
        eng::Transform* parent = bat.go->transform()->parent();
        if (!c.expectedParent) {
            EXPECT_EQ(parent, nullptr);
            EXPECT_NEAR(glm::length(bat.go->transform()->position() - before), 0, 1e-5f) << "stays where it lay";
            EXPECT_EQ(w.hero.melee->rightWeapon.Get(), nullptr);
            EXPECT_TRUE(w.inventory->items().empty());
        } else {
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->gameObject()->name, c.expectedParent);
            EXPECT_EQ(w.hero.melee->rightWeapon.Get(), bat.weapon);
        }
    }
}

TEST_F(WeaponPickupTest, DropButtonLetsTheWeaponGoAndAnEmptySideDoesNothing) {
    Ground();
    Wielder w = MakeWielder();
    Weapon sword = MakeWeapon("Sword", vMeleeType::AttackAndDefense, {3, 0.1f, 0});
    Count(sword);
    Frames(2);
    // Both drop buttons must cope with empty hands; the counter would show a drop fired for a
    // sword that still lies on the ground.
    Press("DropRight");  // nothing held
    Press("DropLeft");
    EXPECT_EQ(sword.drops, 0);
    sword.pickup->DoAction(w.hero.go);
    Frames(1);
    Press("DropLeft");  // the shield side is empty
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), sword.weapon);
    Press("DropRight");
    EXPECT_EQ(sword.go->transform()->parent(), nullptr);
    EXPECT_EQ(sword.drops, 1);
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), nullptr);
    EXPECT_EQ(w.hero.melee->GetAttackID(), 0) << "back to the fists";
    EXPECT_EQ(w.display->rightText->text, "");
    EXPECT_TRUE(w.inventory->items().empty());
    // The hand is at height 1, so a sword that was merely detached would hang in the air. It has
    // to be near the ground by the end of the button press.
    EXPECT_LT(sword.go->transform()->position().y, 0.2f) << "lies on the ground";
    EXPECT_TRUE(sword.go->GetComponent<eng::Collider>()->enabled()) << "can be taken again";
    // The control still names the dropped sword: a second press lets it go again.
    Press("DropRight");
    EXPECT_EQ(sword.drops, 2);
}

TEST_F(WeaponPickupTest, ActionButtonTakesTheNearestWeaponInReach) {
    Ground();
    Wielder w = MakeWielder();
    // Measured along the ground from the hero at the origin, this one is 0.5 away and the next
    // about 0.78, so both can be reached but the order between them is clear. The third, at 8, is
    // out of reach.
    Weapon near = MakeWeapon("Near", vMeleeType::OnlyAttack, {0.3f, 0.1f, 0.4f});
    Weapon far = MakeWeapon("Far", vMeleeType::OnlyAttack, {-0.6f, 0.1f, 0.5f});
    Weapon away = MakeWeapon("Away", vMeleeType::OnlyAttack, {8, 0.1f, 0});
    Frames(3);
    Press("Action");
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), near.weapon);
    EXPECT_EQ(far.go->transform()->parent(), nullptr);
    EXPECT_EQ(away.go->transform()->parent(), nullptr);
    // Gives the first pickup time to finish before the button is pressed again. The weapon now in
    // the hand must no longer be a candidate, or the second press would choose it again.
    Frames(2);
    Press("Action");
    EXPECT_EQ(w.hero.melee->rightWeapon.Get(), far.weapon) << "the next press takes the other one";
}

TEST_F(WeaponPickupTest, HolsterButtonMovesTheWeaponBetweenHandAndHolster) {
    Ground();
    Wielder w = MakeWielder();
    Weapon sword = MakeWeapon("Sword", vMeleeType::AttackAndDefense, {3, 0.1f, 0}, 1);
    Frames(2);
    // The holster has two parts that switch separately: the holder, shown while a matching weapon
    // is carried, and the sheathed copy, shown only while that weapon is put away.
    EXPECT_FALSE(w.holster->holderActive());
    sword.pickup->DoAction(w.hero.go);
    EXPECT_TRUE(w.holster->inUse()) << "the scabbard is worn, the sword is in the hand";
    EXPECT_FALSE(w.holster->weaponObject->activeSelf());
    Press("Holster");
    // Holstering hides the real sword and shows the holster's own weaponObject in its place; the
    // two are separate objects, so exactly one of them should be visible at a time.
    EXPECT_FALSE(sword.go->activeSelf());
    EXPECT_TRUE(w.holster->weaponActive());
    EXPECT_TRUE(w.holster->weaponObject->activeSelf());
    EXPECT_EQ(w.hero.melee->AttackWeapon(), nullptr) << "a holstered sword does not fight";
    // A holstered weapon stays in the inventory and is only flagged there, which is how it differs
    // from a dropped one.
    EXPECT_TRUE(w.inventory->items()[0].holstered);
    Press("Holster");
    EXPECT_TRUE(sword.go->activeSelf());
    EXPECT_TRUE(w.holster->inUse());
    EXPECT_EQ(w.hero.melee->AttackWeapon(), sword.weapon);
    // Dropped while holstered: it comes back into view on the ground, the holster goes.
    Press("Holster");
    Press("DropRight");
    EXPECT_TRUE(sword.go->activeSelf());
    EXPECT_EQ(sword.go->transform()->parent(), nullptr);
    EXPECT_FALSE(w.holster->holderActive());
    EXPECT_FALSE(w.holster->weaponObject->activeSelf());
}

}  // namespace
