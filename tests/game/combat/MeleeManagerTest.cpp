// The manager's start-up, weapon slots, weapon queries and the shared defense resolution.
#include "CombatTestSupport.h"
#include "platform/anim/Animator.h"

#include <map>

using namespace combattest;
using eng::GameObject;
using eng::Vec3;

namespace {

// Adds a weapon builder to the shared combat fixture, for weapons that hang on an arm as well as
// loose ones.
class MeleeManagerTest : public CombatTest {
protected:
    // Creates an object with a weapon on it but fills no slot. Under an arm member, the weapon is
    // picked up by the manager's start-up; with a null parent it stays loose until a test passes
    // it to SetRightWeapon or SetLeftWeapon.
    vMeleeWeapon* AddWeapon(GameObject* parent, const char* name, vMeleeType type) {
        GameObject* go = world->CreateGameObject(name, parent ? parent->transform() : nullptr);
        auto* w = go->AddComponent<vMeleeWeapon>();
        w->meleeType = type;
        return w;
    }
};

// Everything is first put into the wrong state, with open windows and a loose weapon in the right
// slot. The single step then runs the manager's start-up, and the checks read what it put right.
TEST_F(MeleeManagerTest, StartUpArmsMembersFindsArmWeaponsAndClosesEveryWindow) {
    Attacker a = MakeAttacker(*world);
    GameObject* leftArm = world->CreateGameObject("LeftLowerArm", a.root->transform());
    auto* leftObj = leftArm->AddComponent<vMeleeAttackObject>();
    auto* shield = AddWeapon(leftArm, "shield", vMeleeType::OnlyDefense);
    // The shield hangs under this member's arm, and that is how start-up finds it for the left
    // slot.
    a.manager->Members.push_back({leftArm->transform(), "LeftLowerArm", leftObj, true});
    a.manager->Members.push_back({nullptr, "LeftFoot", nullptr, true});  // no attack object: skipped
    // Has to be set before the first step, because start-up is when the members copy it. It
    // differs from the 10 that attackers otherwise start with, so a value that was not copied
    // would show.
    a.manager->defaultDamage.value = 13;
    // Scene-set slots are replaced by what the arm members carry (none clears it).
    auto* stray = AddWeapon(nullptr, "stray", vMeleeType::OnlyAttack);
    a.manager->rightWeapon = stray;
    leftObj->canApplyDamage = true;
    shield->canApplyDamage = true;
    Step(1);

    EXPECT_EQ(a.arm->damage.value, 13);
    EXPECT_EQ(leftObj->damage.value, 13);
    EXPECT_EQ(a.manager->leftWeapon.Get(), shield);
    EXPECT_EQ(a.manager->rightWeapon.Get(), nullptr);
    EXPECT_EQ(a.arm->meleeManager.Get(), a.manager);
    EXPECT_EQ(shield->meleeManager.Get(), a.manager);
    EXPECT_FALSE(leftObj->canApplyDamage);
    EXPECT_FALSE(shield->canApplyDamage);
    // Closing a window reaches down to the collider of the box, which is disabled while it remains
    // a trigger.
    EXPECT_FALSE(a.boxes[0]->trigger->enabled());
    EXPECT_TRUE(a.boxes[0]->trigger->isTrigger);
    EXPECT_EQ(a.boxes[0]->attackObject.Get(), a.arm);
}

// An empty list returns before anything is stored. Otherwise the parameters are stored first and
// the names are resolved afterwards: Unarmed opens the attack object of the named member,
// MeleeWeapon opens the weapon held on that side. The overloads for one name and for a list follow
// the same rules.
TEST_F(MeleeManagerTest, SetActiveAttackResolvesBodyPartsByType) {
    Attacker a = MakeAttacker(*world);
    auto* sword = AddWeapon(a.arm->gameObject(), "sword", vMeleeType::OnlyAttack);
    Step(1);
    auto& m = *a.manager;

    // The vector type is spelled out to choose the list overload; bare braces could just as well
    // build the single-name argument.
    m.SetActiveAttack(std::vector<std::string>{}, vAttackType::Unarmed, true, 5, 5, 5, true, true, "x");
    EXPECT_EQ(m.currentDamageMultiplier, 0) << "an empty list does nothing at all";
    EXPECT_FALSE(a.arm->canApplyDamage);

    m.SetActiveAttack("rightlowerarm", vAttackType::Unarmed, true, 2, 3, 4, true, false, "kick");
    EXPECT_FALSE(a.arm->canApplyDamage) << "names compare case-sensitively";
    EXPECT_EQ(m.currentDamageMultiplier, 2) << "parameters are stored even when nothing matches";
    EXPECT_EQ(m.currentAttackName, "kick");

    // The sword hangs on the right arm, so start-up put it in the right slot and the left one is
    // empty.
    m.SetActiveAttack("LeftLowerArm", vAttackType::MeleeWeapon, true, 1, 1, 1, false, false, "");
    EXPECT_FALSE(sword->canApplyDamage) << "no left weapon: nothing";

    // The empty left slot does not end the call: the right arm is still looked up and its sword
    // opens. The arm's own boxes stay closed, because a weapon attack uses the weapon in place of
    // the limb.
    m.SetActiveAttack(std::vector<std::string>{"LeftLowerArm", "RightLowerArm"}, vAttackType::MeleeWeapon, true, 7, 0,
                      0, false, false, "slash");
    EXPECT_TRUE(sword->canApplyDamage);
    EXPECT_FALSE(a.arm->canApplyDamage);

    m.SetActiveAttack(std::vector<std::string>{"RightLowerArm"}, vAttackType::Unarmed, true, 0, 0, 0, false, false, "");
    EXPECT_TRUE(a.arm->canApplyDamage);
    m.SetActiveAttack("RightLowerArm", vAttackType::Unarmed, false, 9, 8, 7, false, true, "close");
    EXPECT_FALSE(a.arm->canApplyDamage);
    EXPECT_EQ(m.currentDamageMultiplier, 9) << "a closing call stores its parameters too";
    EXPECT_EQ(m.currentRecoilID, 8);
    EXPECT_EQ(m.currentReactionID, 7);
    EXPECT_TRUE(m.currentActiveRagdoll);
    EXPECT_EQ(m.currentAttackName, "close");
}

// Opening and closing do not compare with the current state first, so a listener must cope with
// the same event twice in a row.
TEST_F(MeleeManagerTest, WindowEventsFireOnEveryOpenAndClose) {
    Attacker a = MakeAttacker(*world);
    int opened = 0, closed = 0;
    a.arm->onEnableDamage.AddListener([&] { ++opened; });
    a.arm->onDisableDamage.AddListener([&] { ++closed; });
    Step(1);
    // Taken as a baseline, so the later check holds however many times start-up closes the window;
    // at least one close is required.
    const int closedAtStart = closed;
    EXPECT_GE(closedAtStart, 1) << "start-up closes the window";
    a.arm->SetActiveDamage(true);
    a.arm->SetActiveDamage(true);
    EXPECT_EQ(opened, 2) << "opening twice raises the event twice";
    EXPECT_TRUE(a.boxes[0]->trigger->enabled());
    a.arm->SetActiveDamage(false);
    EXPECT_EQ(closed, closedAtStart + 1);
}

// Attack values come from an active right weapon that can attack, defense values from a held
// weapon that can defend, and the moveset from an active right weapon of either kind. Without one,
// the fallbacks are stamina cost 20, distance 1, defense rate 50 and IDs of 0. A defense-only
// right weapon therefore gives moveset 12 and rate 70, but attack ID 0.
TEST_F(MeleeManagerTest, WeaponQueriesFollowTheEquippedWeapons) {
    struct Case {
        const char* what;
        bool right, left;
        vMeleeType rightType, leftType;
        bool rightActive;
        int attackID, movesetID;
        float staminaCost, distance;
        int defenseRate, defenseID, defenseRecoilID;
        bool canBreak;
        int flip;  // -1 untouched, 0 false, 1 true
    };
    const auto A = vMeleeType::OnlyAttack, D = vMeleeType::OnlyDefense, AD = vMeleeType::AttackAndDefense;
    const std::vector<Case> cases = {
        {"nothing", false, false, A, A, true, 0, 0, 20, 1, 50, 0, 0, false, -1},
        {"sword", true, false, A, A, true, 11, 12, 30, 2.5f, 50, 0, 0, false, -1},
        {"inactive sword", true, false, A, A, false, 0, 0, 20, 1, 50, 0, 0, false, -1},
        {"defense-only right", true, false, D, A, true, 0, 12, 20, 1, 70, 13, 14, true, 1},
        {"sword and shield", true, true, A, D, true, 11, 12, 30, 2.5f, 80, 23, 24, false, 0},
        {"both-ways right, attack-only left", true, true, AD, A, true, 11, 12, 30, 2.5f, 70, 13, 14, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Attacker a = MakeAttacker(*world);
        auto* anim = a.root->AddComponent<eng::Animator>();
        // GetDefenseID does more than read: it also writes FlipAnimation, so the animator needs a
        // controller that declares that bool.
        WriteController("flip", R"({"parameters": [{"name": "FlipAnimation", "type": "bool"}],
            "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})");
        anim->SetController("flip");
        Step(1);
        auto& m = *a.manager;
        if (c.right) {
            auto* r = AddWeapon(nullptr, "right", c.rightType);
            r->attackID = 11, r->movesetID = 12, r->staminaCost = 30, r->distanceToAttack = 2.5f;
            r->defenseRate = 70, r->defenseID = 13, r->recoilID = 14, r->breakAttack = true;
            m.SetRightWeapon(r);
            // Switched off only after equipping, so the weapon stays in its slot while the queries
            // treat it as absent. The inactive sword row expects the same numbers as empty hands.
            r->gameObject()->SetActive(c.rightActive);
        }
        if (c.left) {
            auto* l = AddWeapon(nullptr, "left", c.leftType);
            l->defenseRate = 80, l->defenseID = 23, l->recoilID = 24, l->breakAttack = false;
            m.SetLeftWeapon(l);
        }
        anim->SetBool("FlipAnimation", false);
        EXPECT_EQ(m.GetAttackID(), c.attackID);
        EXPECT_EQ(m.GetMoveSetID(), c.movesetID);
        EXPECT_EQ(m.GetAttackStaminaCost(), c.staminaCost);
        EXPECT_EQ(m.GetAttackStaminaRecoveryDelay(), 1);
        EXPECT_EQ(m.GetAttackDistance(), c.distance);
        EXPECT_EQ(m.GetDefenseRate(), c.defenseRate);
        EXPECT_EQ(m.GetDefenseRecoilID(), c.defenseRecoilID);
        EXPECT_EQ(m.CanBreakAttack(), c.canBreak);
        // With flip 1 the bool starts false and must become true; with flip 0 it starts true and
        // must become false. With -1 it starts true and must stay so, which shows that no
        // defending weapon means no write.
        anim->SetBool("FlipAnimation", c.flip != 1);  // the opposite of what a set would write
        EXPECT_EQ(m.GetDefenseID(), c.defenseID);
        if (c.flip >= 0) {
            EXPECT_EQ(anim->GetBool("FlipAnimation"), c.flip == 1);
        } else {
            EXPECT_TRUE(anim->GetBool("FlipAnimation")) << "left untouched";
        }
    }
}

// A slot can be filled through the weapon or through the object that carries it, and both ways
// close the weapon's window and link it to the manager.
TEST_F(MeleeManagerTest, WeaponSlotsTakeWeaponsOrObjects) {
    Attacker a = MakeAttacker(*world);
    Step(1);
    auto& m = *a.manager;
    auto* sword = AddWeapon(nullptr, "sword", vMeleeType::OnlyAttack);
    // Opened by hand first, so that the closing done by equipping is visible as a change.
    sword->canApplyDamage = true;
    m.SetRightWeapon(sword);
    EXPECT_EQ(m.rightWeapon.Get(), sword);
    EXPECT_FALSE(sword->canApplyDamage) << "equipping closes the window";
    EXPECT_EQ(sword->meleeManager.Get(), &m);

    // The cast picks the overload; a plain nullptr fits both pointer types and would be ambiguous.
    m.SetRightWeapon(static_cast<vMeleeWeapon*>(nullptr));
    EXPECT_EQ(m.rightWeapon.Get(), sword) << "an absent weapon changes nothing";
    m.SetRightWeapon(static_cast<GameObject*>(nullptr));
    EXPECT_EQ(m.rightWeapon.Get(), sword) << "an absent object changes nothing";
    GameObject* stick = world->CreateGameObject("stick");
    m.SetRightWeapon(stick);
    EXPECT_EQ(m.rightWeapon.Get(), nullptr) << "an object without a weapon clears the slot";

    auto* shield = AddWeapon(nullptr, "shield", vMeleeType::OnlyDefense);
    shield->canApplyDamage = true;
    m.SetLeftWeapon(shield->gameObject());
    EXPECT_EQ(m.leftWeapon.Get(), shield);
    EXPECT_FALSE(shield->canApplyDamage);
    EXPECT_EQ(shield->meleeManager.Get(), &m);

    // A destroyed weapon reads as absent.
    eng::Destroy(shield->gameObject());
    // After this step the slot reads null by itself, with no call to clear it, and the defense
    // rate falls back to the 50 of empty hands.
    Step(1);
    EXPECT_EQ(m.leftWeapon.Get(), nullptr);
    EXPECT_EQ(m.GetDefenseRate(), 50);
}

// The empty row fixes the weapon's own defaults: 15, 20, 100 and 90. A known attribute replaces
// just its own field, and a name without a field, such as Weight, is passed over. Integer fields
// drop the fraction, so a DefenseRate of 60.7 becomes 60.
TEST_F(MeleeManagerTest, EquippingTakesOnlyTheAttributesTheItemHas) {
    struct Case {
        std::map<std::string, float> attributes;
        int damage;
        float staminaCost;
        int defenseRate;
        float defenseRange;
    };
    const std::vector<Case> cases = {
        {{}, 15, 20, 100, 90},
        {{{"Damage", 25}}, 25, 20, 100, 90},
        {{{"StaminaCost", 8}, {"DefenseRange", 45}}, 15, 8, 100, 45},
        {{{"DefenseRate", 60.7f}, {"Weight", 3}}, 15, 20, 60, 90},
    };
    for (const Case& c : cases) {
        auto* w = AddWeapon(nullptr, "item", vMeleeType::AttackAndDefense);
        w->OnEquip(c.attributes);
        EXPECT_EQ(w->damage.value, c.damage);
        EXPECT_EQ(w->staminaCost, c.staminaCost);
        EXPECT_EQ(w->defenseRate, c.defenseRate);
        EXPECT_EQ(w->defenseRange, c.defenseRange);
    }
}

// A fighter standing somewhere, for the block test.
struct Opponent {
    TestFighter* fighter;
    vCharacter* character;
};
Opponent MakeOpponent(eng::World& w, Vec3 at) {
    GameObject* go = w.CreateGameObject("opponent");
    go->transform()->SetPosition(at);
    Opponent o{go->AddComponent<TestFighter>(), go->AddComponent<vCharacter>()};
    // This link is how the defender learns where the attacker stands. Without a live character,
    // the position of the hit is used instead.
    o.fighter->character = o.character;
    return o;
}

// ignoreDefense rules out a block from any side; otherwise the attacker must be in the front half.
// A block takes the defense rate off the damage and drops the fraction: 15 at rate 50 leaves 7.5,
// so 7. The weapon's defense event and the attacker's recoil need a defending weapon, and the
// recoil also needs an attacker to send it to.
TEST_F(MeleeManagerTest, DefenseResolutionBlocksFromTheFrontOnly) {
    enum Where { Front, Behind, Side, Unknown };
    struct Case {
        const char* what;
        Where attacker;
        Vec3 hitPosition;  // used when the attacker is unknown
        bool shield, ignoreDefense;
        int shieldRate;
        bool blocked;
        int value;
        std::vector<int> attackerRecoils;
        int defenseEvents;
    };
    const std::vector<Case> cases = {
        {"front, no weapon", Front, {}, false, false, 0, true, 7, {}, 0},
        {"behind, no weapon", Behind, {}, false, false, 0, false, 15, {}, 0},
        {"side, no weapon", Side, {}, false, false, 0, true, 7, {}, 0},
        {"front, breaking shield", Front, {}, true, false, 50, true, 7, {7}, 1},
        {"behind, breaking shield", Behind, {}, true, false, 50, false, 15, {}, 0},
        {"front, ignores defense", Front, {}, true, true, 50, false, 15, {}, 0},
        {"front, shield rate 0", Front, {}, true, false, 0, true, 15, {7}, 1},
        {"front, shield rate 100", Front, {}, true, false, 100, true, 0, {7}, 1},
        {"unknown attacker, hit in front", Unknown, {0, 1, 1}, true, false, 50, true, 7, {}, 1},
        {"unknown attacker, hit behind", Unknown, {0, 1, -1}, true, false, 50, false, 15, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Attacker def = MakeAttacker(*world);
        int defenseEvents = 0;
        if (c.shield) {
            GameObject* go = world->CreateGameObject("shield", def.root->transform());
            auto* s = go->AddComponent<vMeleeWeapon>();
            s->meleeType = vMeleeType::OnlyDefense;
            s->defenseRate = c.shieldRate;
            s->breakAttack = true;
            s->recoilID = 7;
            s->onDefense.AddListener([&] { ++defenseEvents; });
            def.manager->SetLeftWeapon(s);
        }
        // Zero-initialized, so in the rows with an unknown attacker the fighter is null, and that
        // null is what TryBlockAttack receives.
        Opponent opp{};
        if (c.attacker != Unknown) {
            // The side position lies about 87 degrees off the forward axis, just inside the front
            // half, so it tests the edge of what still counts as front.
            const Vec3 at = c.attacker == Front    ? Vec3(0, 0, 2)
                            : c.attacker == Behind ? Vec3(0, 0, -2)
                                                   : Vec3(2, 0, 0.1f);
            opp = MakeOpponent(*world, at);
        }
        Step(1);
        Damage d(15);
        d.ignoreDefense = c.ignoreDefense;
        d.hitPosition = c.hitPosition;
        // The return value says whether the hit was met, and the damage is lowered in place in d.
        // Both are checked because they can differ: at shield rate 0 the hit is blocked and still
        // deals all 15.
        const bool blocked = def.manager->TryBlockAttack(d, opp.fighter);
        EXPECT_EQ(blocked, c.blocked);
        EXPECT_EQ(d.value, c.value);
        if (opp.fighter) {
            EXPECT_EQ(opp.fighter->recoils, c.attackerRecoils);
        }
        EXPECT_EQ(defenseEvents, c.defenseEvents);
    }
}

// The two sources of direction disagree on purpose, with the character behind and the hit in
// front. While the character lives it decides and the block fails; once it is destroyed the hit
// position decides and the block succeeds.
TEST_F(MeleeManagerTest, AnAttackerWhoseCharacterIsGoneIsPlacedAtTheHit) {
    Attacker def = MakeAttacker(*world);
    Opponent opp = MakeOpponent(*world, {0, 0, -2});  // behind
    Step(1);
    Damage d(15);
    d.hitPosition = {0, 1, 1};  // in front
    EXPECT_FALSE(def.manager->TryBlockAttack(d, opp.fighter));
    // Only the character component is destroyed, so the fighter pointer stays usable for the
    // second call.
    eng::Destroy(opp.character);
    Step(1);
    // The same record is used again. The failed block left it at 15, so the 7 comes from one
    // reduction at the unarmed rate of 50.
    EXPECT_TRUE(def.manager->TryBlockAttack(d, opp.fighter));
    EXPECT_EQ(d.value, 7);
}

}  // namespace
