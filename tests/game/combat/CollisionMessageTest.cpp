// The ragdoll limb relay: melee hits and hard impacts of a limb reach the ragdolled character.
#include "CombatTestSupport.h"
#include "game/character/vCollisionMessage.h"
#include "game/character/vRagdoll.h"

using namespace combattest;
using eng::GameObject;
using eng::Vec3;

namespace {

// Sends hits to a ragdoll limb in two ways, by dropping it on a floor and by calling TakeDamage on
// its relay, and checks what reaches the character. MakeFigure builds the scene for both tests.
// Its character records each hit before handing it to the base class, so count, value, sender and
// reaction flag can be read afterwards. A test lets one frame pass, then sets the ragdoll's
// isActive by hand to choose between standing and lying.
class HitLog : public vCharacter {
public:
    std::vector<Damage> taken;
    std::vector<bool> reactions;
    void TakeDamage(Damage d, bool hitReaction) override {
        taken.push_back(d);
        reactions.push_back(hitReaction);
        vCharacter::TakeDamage(d, hitReaction);
    }
};

struct Figure {
    HitLog* character;
    vRagdoll* ragdoll;
    GameObject* limb;
    eng::Rigidbody* body;
    vCollisionMessage* relay;
};

class CollisionMessageTest : public CombatTest {
protected:
    // A character lying in ragdoll with one free limb body 5 cm above a floor.
    Figure MakeFigure() {
        GameObject* floor = world->CreateGameObject("floor");
        floor->AddComponent<eng::BoxCollider>()->size = {20, 1, 20};
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, the height expected
        // of the contact point.
        floor->transform()->SetPosition({0, -0.5f, 0});
        GameObject* root = world->CreateGameObject("figure");
        root->transform()->SetPosition({0, 5, 0});
        Figure f{};
        f.character = root->AddComponent<HitLog>();
        f.ragdoll = root->AddComponent<vRagdoll>();
        f.ragdoll->character = f.character;
        f.limb = world->CreateGameObject("limb", root->transform());
        // This is a world position, so the root's height of 5 does not add to it: 0.25 minus the
        // radius of 0.2 leaves the 5 cm gap.
        f.limb->transform()->SetPosition({0, 0.25f, 0});
        f.body = f.limb->AddComponent<eng::Rigidbody>();
        // Without gravity the limb hangs still until a test gives it a velocity, and it arrives
        // with just that velocity.
        f.body->useGravity = false;
        f.limb->AddComponent<eng::SphereCollider>()->radius = 0.2f;
        f.relay = f.limb->AddComponent<vCollisionMessage>();
        return f;
    }
};

TEST_F(CollisionMessageTest, AHardImpactHurtsByTheSumOfTheVelocityComponents) {
    struct Case {
        const char* what;
        Vec3 velocity;
        int expected;  // -1: no hit
    };
    // The expected damage is the size of the component sum less 10: 14 gives 4, and 4 + 8 + 4 = 16
    // gives 6. A sum of 9 stays below that and gives no hit.
    const std::vector<Case> cases = {
        {"straight down at 14", {0, -14, 0}, 4},
        {"straight down at 9", {0, -9, 0}, -1},
        {"fast but components cancel", {9, -9, 0}, -1},  // 12.7 m/s, sum 0
        {"diagonal", {-4, -8, -4}, 6},                   // sum -16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Figure f = MakeFigure();
        Step(1);
        f.ragdoll->isActive = true;  // lying in ragdoll
        f.body->SetVelocity(c.velocity);
        Step(3);
        if (c.expected < 0) {
            EXPECT_TRUE(f.character->taken.empty());
            continue;
        }
        ASSERT_EQ(f.character->taken.size(), 1u);
        const Damage& d = f.character->taken[0];
        EXPECT_EQ(d.value, c.expected);
        EXPECT_TRUE(d.ignoreDefense) << "an impact cannot be blocked";
        ASSERT_TRUE(d.sender);
        EXPECT_EQ(d.sender->gameObject()->name, "floor");
        EXPECT_NEAR(d.hitPosition.y, 0, 0.2f) << "the first contact point, at the floor's surface";
        EXPECT_TRUE(f.relay->recentlyDamaged);
        testsupport::StepSeconds(*world, 0.15);
        EXPECT_FALSE(f.relay->recentlyDamaged) << "quiet for 0.1 s only";
    }
}

TEST_F(CollisionMessageTest, MeleeHitsPassOnlyToALivingRagdolledCharacter) {
    Figure f = MakeFigure();
    // A floor contact here would add hits of its own to the log and blur the counts below.
    f.limb->transform()->SetPosition({0, 3, 0});  // clear of the floor
    Step(1);
    EXPECT_EQ(f.relay->ragdoll.Get(), f.ragdoll) << "found in the parents";
    Damage d(12);
    f.relay->TakeDamage(d, false);
    EXPECT_TRUE(f.character->taken.empty()) << "standing characters are hit through their own volumes";
    // The flag goes up even though the hit was not passed on, so the next call has to wait until
    // it has dropped again.
    EXPECT_TRUE(f.relay->recentlyDamaged);

    f.ragdoll->isActive = true;
    testsupport::StepSeconds(*world, 0.3);
    f.relay->TakeDamage(d, false);
    ASSERT_EQ(f.character->taken.size(), 1u);
    EXPECT_EQ(f.character->taken[0].value, 12);
    // The relay was called with false, yet the character receives true.
    EXPECT_TRUE(f.character->reactions[0]) << "the ragdoll passes hits with the hit reaction";

    testsupport::StepSeconds(*world, 0.3);
    f.character->isDead = true;
    // Cleared by hand, so the check after the call shows that a hit on a dead character does not
    // raise the flag.
    f.relay->recentlyDamaged = false;
    f.relay->TakeDamage(d, false);
    EXPECT_EQ(f.character->taken.size(), 1u) << "the dead take nothing more";
    EXPECT_FALSE(f.relay->recentlyDamaged);

    // The ragdoll gone: nothing, no crash.
    f.character->isDead = false;
    // The character is alive again by now, so only the missing ragdoll can explain why the count
    // stays at 1.
    eng::Destroy(f.ragdoll);
    Step(1);
    f.relay->TakeDamage(d, false);
    EXPECT_EQ(f.character->taken.size(), 1u);
}

}  // namespace
