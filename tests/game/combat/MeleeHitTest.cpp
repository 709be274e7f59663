// Melee hits through real trigger volumes: one hit per box per window, the attack's stamp on
// the record, its scaling, and how contacts are classified.
#include "CombatTestSupport.h"

#include <limits>

using namespace combattest;
using eng::GameObject;
using eng::Vec3;

namespace {

// Adds no state or set-up to the shared combat fixture; the name only groups these tests into a
// suite of their own.
class MeleeHitTest : public CombatTest {};

// Hits are remembered for each box, not for each body, so a body inside two boxes of one attack
// takes two hits, while leaving and re-entering during the same window adds none. Each row then
// runs a second window, which doubles the count: two boxes give 2 hits, then 4.
TEST_F(MeleeHitTest, EachBoxHitsABodyOncePerWindow) {
    struct Case {
        const char* what;
        int boxes;
        bool leaveAndReturn;  // the body leaves the box and comes back within the window
        int expected;
    };
    const std::vector<Case> cases = {
        {"one box, one touch", 1, false, 1},
        {"one box touched twice", 1, true, 1},
        {"two boxes on the same body", 2, false, 2},
        {"two boxes, body returns", 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Attacker a = MakeAttacker(*world, {0, 0, 0}, c.boxes);
        GameObject* victim = MakeBody(*world, {0, 1, 1});
        auto* rec = victim->AddComponent<TestReceiver>();
        // The body already overlaps the box during these steps, so the empty list shows that
        // overlap alone deals nothing.
        Step(2);
        ASSERT_TRUE(rec->hits.empty()) << "the window is closed until an attack opens it";
        OpenWindow(a.manager);
        Step(4);
        if (c.leaveAndReturn) {
            // The steps after each move let the simulation see the body outside the box and then
            // inside again. Moved away and back without a step between, it would never have left.
            victim->transform()->SetPosition({0, 1, 10});
            Step(4);
            victim->transform()->SetPosition({0, 1, 1});
            Step(4);
        }
        EXPECT_EQ(static_cast<int>(rec->hits.size()), c.expected);

        // A new window forgets the old one's hits.
        OpenWindow(a.manager, false);
        // The body is not moved between the windows, so the hits that follow come from reopening
        // over a standing overlap and need no new approach.
        Step(2);
        OpenWindow(a.manager);
        Step(4);
        EXPECT_EQ(static_cast<int>(rec->hits.size()), 2 * c.expected);
    }
}

// The value is multiplied first, then the modifier is added, then the box's percentage is applied,
// and the result is rounded half to even and clamped to the int32 range. For example, 10 with
// multiplier 3 at 50 % goes 10, 30, 15.
TEST_F(MeleeHitTest, DamageIsScaledByMultiplierModifierAndBoxShare) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t value, modifier, multiplier, percentage, expected;
    };
    // The last rows overflow at each stage in turn: kMax with x3 in the multiplication, kMax with
    // +100 in the addition, and kMax / 2 at 300 % in the share. The final row does the same at the
    // negative end and has to stop at kMin.
    const std::vector<Case> cases = {
        {10, 0, 0, 100, 10},  // below 2 means x1
        {10, 0, 1, 100, 10},       {10, 0, 2, 100, 20},         {10, 0, 3, 100, 30},           {10, 0, 3, 50, 15},
        {10, 0, 0, 0, 0},         // a 0 % box hits for nothing
        {15, 0, 0, 50, 8},        // 7.5: halves go to the even neighbour
        {5, 0, 0, 50, 2},         // 2.5 -> 2
        {10, 5, 0, 50, 8},        // the modifier is added before the share: 7.5 -> 8
        {10, -4, 2, 100, 16},     // multiplied first, then the modifier: 20 - 4
        {kMax, 0, 3, 100, kMax},  // saturates instead of wrapping into a heal
        {kMax, 100, 0, 100, kMax}, {kMax / 2, 0, 0, 300, kMax}, {kMin + 5, -10, 2, 100, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mod " << c.modifier << " x" << c.multiplier << " at "
                                        << c.percentage << "%");
        Reset();
        Attacker a = MakeAttacker(*world);
        a.boxes[0]->damagePercentage = c.percentage;
        GameObject* victim = MakeBody(*world, {0, 1, 1});
        auto* rec = victim->AddComponent<TestReceiver>();
        // This step must come before the damage value is set, because start-up copies the
        // manager's default into the attack object and would overwrite the value of the row.
        Step(1);
        a.arm->damage.value = c.value;
        a.arm->damageModifier = c.modifier;
        OpenWindow(a.manager, true, c.multiplier);
        Step(4);
        // An ASSERT, because the next line indexes the first hit, which is undefined on an empty
        // list. Exactly one hit also means the scaling was applied to a single contact.
        ASSERT_EQ(rec->hits.size(), 1u);
        EXPECT_EQ(rec->hits[0].value, c.expected);
    }
}

// The victim carries both a fighter and a receiver, to show which of them gets the hit. The second
// half uses an object with two receivers and no fighter, to show that neither is skipped.
TEST_F(MeleeHitTest, TheAttackStampsTheRecordAndOnlyAddsFlags) {
    // Placed away from the origin so the checks on hitPosition mean something: a zeroed record or
    // a position relative to the attacker would give x 0 instead of 2.
    Attacker a = MakeAttacker(*world, {2, 0, 0});
    GameObject* victim = MakeBody(*world, {2, 1, 1});
    auto* fighter = victim->AddComponent<TestFighter>();
    auto* rec = victim->AddComponent<TestReceiver>();
    Step(1);
    EXPECT_EQ(a.arm->damage.value, 10) << "members take the manager's default value at start-up";
    EXPECT_EQ(a.manager->fighter.Get(), static_cast<vFighter*>(a.fighter));
    a.arm->damage.attackName = "jab";
    a.arm->damage.activeRagdoll = true;  // the attack's false must not clear it
    OpenWindow(a.manager, true, 0, /*recoil*/ 4, /*reaction*/ 6, /*ignoreDefense*/ true, /*ragdoll*/ false, "");
    Step(4);

    ASSERT_EQ(fighter->received.size(), 1u);
    EXPECT_TRUE(rec->hits.empty()) << "a fighter takes the hit; receivers are not asked as well";
    const Damage& d = fighter->received[0];
    // The sender is the root of the attacker, not the arm that carries the hit box.
    EXPECT_EQ(d.sender.Get(), a.root->transform());
    EXPECT_EQ(d.recoil_id, 4);
    EXPECT_EQ(d.reaction_id, 6);
    EXPECT_TRUE(d.ignoreDefense);
    EXPECT_TRUE(d.activeRagdoll);
    EXPECT_EQ(d.attackName, "jab") << "an empty attack name keeps the object's own";
    EXPECT_FLOAT_EQ(d.hitPosition.x, 2);
    EXPECT_FLOAT_EQ(d.hitPosition.y, 1);
    EXPECT_FLOAT_EQ(d.hitPosition.z, 1);
    EXPECT_EQ(fighter->attackers[0], static_cast<vFighter*>(a.fighter));
    EXPECT_EQ(a.arm->damage.value, 10) << "the attack object's own record is not changed by a hit";

    // Without a fighter every receiver of the object takes it, with the hit reaction.
    GameObject* crate = MakeBody(*world, {2, 1, 1}, "Enemy", "crate");
    auto* r1 = crate->AddComponent<TestReceiver>();
    auto* r2 = crate->AddComponent<TestReceiver>();
    Step(4);
    ASSERT_EQ(r1->hits.size(), 1u);
    ASSERT_EQ(r2->hits.size(), 1u);
    EXPECT_TRUE(r1->reactions[0]);
    EXPECT_EQ(r2->hits[0].attackName, "jab");
}

// Damage is decided first: an empty tag list accepts any body whatever the box's flags, otherwise
// the tag must match and the box needs the Damage flag. What fails that can still be a recoil, if
// the box has the Recoil flag and the body is on a recoil layer. So an enemy on layer 0 touched by
// a recoil-only box gives a recoil, and a wall on layer 3 gives nothing.
TEST_F(MeleeHitTest, ContactsAreClassifiedByTagFlagsAndRecoilLayer) {
    enum Kind { None, DamageHit, RecoilHit };
    const auto both = vHitBoxType::Damage | vHitBoxType::Recoil;
    struct Case {
        const char* what;
        std::vector<std::string> tags;
        vHitBoxType flags;
        const char* bodyTag;
        int bodyLayer;
        Kind expected;
    };
    const std::vector<Case> cases = {
        {"tagged enemy", {"Enemy"}, both, "Enemy", 0, DamageHit},
        {"empty tag list damages anything, even with only the recoil flag",
         {},
         vHitBoxType::Recoil,
         "Untagged",
         5,
         DamageHit},
        {"enemy but the box cannot damage", {"Enemy"}, vHitBoxType::Recoil, "Enemy", 0, RecoilHit},
        {"wall on the recoil layer", {"Enemy"}, both, "Untagged", 0, RecoilHit},
        {"wall off the recoil layer", {"Enemy"}, both, "Untagged", 3, None},
        {"damage-only box against a wall", {"Enemy"}, vHitBoxType::Damage, "Untagged", 0, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Attacker a = MakeAttacker(*world);
        a.manager->hitProperties.hitDamageTags = c.tags;
        a.boxes[0]->triggerType = c.flags;
        GameObject* body = MakeBody(*world, {0, 1, 1}, c.bodyTag);
        body->layer = c.bodyLayer;
        auto* rec = body->AddComponent<TestReceiver>();
        int managerDamage = 0, objectRecoil = 0;
        // Damage is counted on the manager's event and recoil on the arm's, so a contact put in
        // the wrong class shows up in both counters.
        a.manager->onDamageHit.AddListener([&](const vHitContact&) { ++managerDamage; });
        a.arm->onRecoilHit.AddListener([&](const vHitContact&) { ++objectRecoil; });
        Step(1);
        OpenWindow(a.manager, true, 0, /*recoil*/ 9);
        Step(4);
        EXPECT_EQ(rec->hits.size(), c.expected == DamageHit ? 1u : 0u);
        EXPECT_EQ(managerDamage, c.expected == DamageHit ? 1 : 0);
        // It is the attacker that recoils, with the recoil ID of the open attack. A list of
        // exactly one entry also rules out repeats while the contact lasts over the four steps.
        EXPECT_EQ(a.fighter->recoils, c.expected == RecoilHit ? std::vector<int>{9} : std::vector<int>{});
        EXPECT_EQ(objectRecoil, c.expected == RecoilHit ? 1 : 0);
        EXPECT_EQ(a.arm->TargetsOf(*a.boxes[0]).size(), c.expected == None ? 0u : 1u)
            << "an ignored contact is not recorded";
    }
}

// Nobody here can take the damage, yet the contact raises its event and stays in the target list.
// That record is what stops the returning body from raising the event again.
TEST_F(MeleeHitTest, ABodyWithoutFighterOrReceiverIsRecordedAndNotRetried) {
    Attacker a = MakeAttacker(*world);
    GameObject* post = MakeBody(*world, {0, 1, 1});
    int hits = 0;
    a.arm->onDamageHit.AddListener([&](const vHitContact& c) {
        ++hits;
        EXPECT_EQ(c.other->gameObject(), post);
        EXPECT_EQ(c.hitBox.Get(), a.boxes[0]);
        EXPECT_EQ(c.attackObject.Get(), a.arm);
    });
    Step(1);
    OpenWindow(a.manager);
    Step(4);
    post->transform()->SetPosition({0, 1, 9});
    Step(3);
    post->transform()->SetPosition({0, 1, 1});
    Step(3);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(a.arm->TargetsOf(*a.boxes[0]).size(), 1u);
}

TEST_F(MeleeHitTest, TheAttackersOwnBodyIsNeverHit) {
    Attacker a = MakeAttacker(*world);
    // A volume on the manager's own object, right inside the box.
    a.root->AddComponent<eng::Rigidbody>()->isKinematic = true;
    auto* own = a.root->AddComponent<eng::BoxCollider>();
    own->center = {0, 1, 1};
    auto* self = a.root->AddComponent<TestReceiver>();
    // With this tag and a receiver the root would qualify as a target in every other respect, so
    // only the rule about the attacker's own body can keep it from being hit.
    a.root->tag = "Enemy";
    Step(1);
    OpenWindow(a.manager);
    Step(4);
    EXPECT_TRUE(self->hits.empty());
    // Asks the box directly as well, since an empty hit list alone could also mean that the two
    // volumes never touched.
    EXPECT_FALSE(a.boxes[0]->CanHit(*own));
}

}  // namespace
