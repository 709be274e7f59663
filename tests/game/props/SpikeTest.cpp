/*
 * Drops bodies onto upright spikes and checks which get pinned and whether their character dies. A
 * spike's trigger meets a limb, the limb's vCollisionMessage leads to the ragdoll and its
 * character, and the vSpikeControl above the spikes keeps the list of limbs they share. The tests
 * cover a spike with and without a hinge, two spikes competing for one limb, and a body that has
 * no relay.
 */
#include "PropTestSupport.h"
#include "game/character/vCollisionMessage.h"
#include "game/character/vRagdoll.h"
#include "game/combat/vCharacter.h"
#include "game/props/vSpike.h"
#include "game/props/vSpikeControl.h"
#include "platform/physics/HingeJoint.h"

namespace {

using namespace proptest;
using namespace Kestrova;

class SpikeTest : public PropTest {
protected:
    struct Figure {
        vCharacter* character = nullptr;
        eng::Rigidbody* limb = nullptr;
        eng::Rigidbody* other = nullptr;  // a second limb of the same figure
    };
    // A figure lying in ragdoll: a character root and two limb bodies with relays, 2 m up.
    Figure MakeFigure(eng::Vec3 at) {
        // The root stays inactive until the character, ragdoll and relays refer to each other, so
        // none of them becomes active half wired.
        Figure f;
        eng::GameObject* root = world->CreateGameObject("Figure");
        root->SetActive(false);
        root->transform()->SetPosition(at);
        f.character = root->AddComponent<vCharacter>();
        auto* ragdoll = root->AddComponent<vRagdoll>();
        ragdoll->character = f.character;
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* limb = world->CreateGameObject(i ? "Arm" : "Chest", root->transform());
            // The arm lies 1.5 m along z and its box is 0.6 m deep, so it spans 1.2 to 1.8 and
            // falls clear of a spike under the chest.
            limb->transform()->SetLocalPosition({0, 0, i ? 1.5f : 0.0f});
            auto* rb = limb->AddComponent<eng::Rigidbody>();
            rb->mass = 5;
            limb->AddComponent<eng::BoxCollider>()->size = {1.0f, 0.3f, 0.6f};
            limb->AddComponent<vCollisionMessage>()->ragdoll = ragdoll;
            (i ? f.other : f.limb) = rb;
        }
        root->SetActive(true);
        return f;
    }
    // A spike: a thin solid post, a trigger sleeve a little larger, and (optionally) a hinge.
    vSpike* MakeSpike(eng::Transform* trap, eng::Vec3 at, bool withJoint) {
        eng::GameObject* g = world->CreateGameObject("Spike", trap);
        // The post stands from the ground to 0.6 m. The sleeve has the same centre but reaches
        // 0.75 m and is 0.1 m wider on each side, so a falling limb enters the trigger before the
        // solid post stops it. The hinge anchor, 0.3 above the centre, sits at the post's tip.
        g->transform()->SetPosition(at + eng::Vec3{0, 0.3f, 0});
        g->AddComponent<eng::BoxCollider>()->size = {0.1f, 0.6f, 0.1f};
        auto* sleeve = g->AddComponent<eng::BoxCollider>();
        sleeve->isTrigger = true;
        sleeve->size = {0.3f, 0.9f, 0.3f};
        if (withJoint) g->AddComponent<eng::HingeJoint>()->anchor = {0, 0.3f, 0};
        return g->AddComponent<vSpike>();
    }
};

TEST_F(SpikeTest, LimbFallingOnASpikeIsPinnedAndItsCharacterDies) {
    for (bool withJoint : {true, false}) {
        SCOPED_TRACE(withJoint ? "with a hinge" : "without a hinge");
        Fresh();
        Ground();
        eng::GameObject* trapGo = world->CreateGameObject("Trap");
        auto* trap = trapGo->AddComponent<vSpikeControl>();
        vSpike* spike = MakeSpike(trapGo->transform(), {0, 0, 0}, withJoint);
        Figure f = MakeFigure({0, 2, 0});
        Frames(1);
        // The test never sets `control`; the spike has to find the trap that is its parent.
        EXPECT_EQ(spike->control.Get(), trap);
        // Death also ends the wait, so a figure killed without being pinned fails at the next
        // check instead of running out the time.
        ASSERT_TRUE(Until([&] { return spike->attached() || f.character->currentHealth <= 0; }, 2.0));
        EXPECT_TRUE(spike->attached());
        EXPECT_EQ(spike->attachedTransform(), f.limb->transform());
        EXPECT_FLOAT_EQ(f.character->currentHealth, 0);
        EXPECT_TRUE(trap->Lists(f.limb->transform()));
        if (withJoint) {
            Frames(1);
            EXPECT_TRUE(spike->GetComponent<eng::HingeJoint>()->connected());
            EXPECT_EQ(spike->GetComponent<eng::HingeJoint>()->connectedBody.Get(), f.limb);
        }
    }
}

// Two spikes of one trap under one limb: whichever reports first pins it; the other sees it
// listed and leaves it alone (the list still gets the second entry).
TEST_F(SpikeTest, SecondSpikeOfTheTrapDoesNotPinALimbTheFirstHolds) {
    Ground();
    eng::GameObject* trapGo = world->CreateGameObject("Trap");
    auto* trap = trapGo->AddComponent<vSpikeControl>();
    // The sleeves cover x from -0.45 to -0.15 and from 0.15 to 0.45, both under the chest, which
    // spans -0.5 to 0.5, so one limb lands on both spikes.
    vSpike* a = MakeSpike(trapGo->transform(), {-0.3f, 0, 0}, true);
    vSpike* b = MakeSpike(trapGo->transform(), {0.3f, 0, 0}, true);
    Figure f = MakeFigure({0, 2, 0});
    ASSERT_TRUE(Until([&] { return a->attached() || b->attached(); }, 2.0));
    // Gives the spike that came second time to report the limb too, before the list is counted.
    Frames(5);
    EXPECT_NE(a->attached(), b->attached()) << "exactly one spike holds the limb";
    EXPECT_EQ(trap->attachColliders.size(), 2u);
    EXPECT_FLOAT_EQ(f.character->currentHealth, 0);
}

TEST_F(SpikeTest, SolidBodyWithoutARagdollRelayIsNeitherPinnedNorHurt) {
    Ground();
    eng::GameObject* trapGo = world->CreateGameObject("Trap");
    trapGo->AddComponent<vSpikeControl>();
    vSpike* spike = MakeSpike(trapGo->transform(), {0, 0, 0}, true);
    eng::GameObject* box = world->CreateGameObject("Box");
    box->transform()->SetPosition({0, 2, 0});
    box->AddComponent<eng::Rigidbody>();
    box->AddComponent<eng::BoxCollider>();
    // The box has a body and a character of its own but no vCollisionMessage, so only the relay's
    // route to the character is left out.
    auto* character = box->AddComponent<vCharacter>();
    // Long enough for the 2 m fall, which takes about 0.64 s under ordinary gravity, and for the
    // box to meet the spike.
    Seconds(1.5);
    EXPECT_FALSE(spike->attached());
    EXPECT_FLOAT_EQ(character->currentHealth, character->maxHealth);
}

}  // namespace
