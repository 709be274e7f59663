// The ragdoll on the hero template: limbs become jointed bodies, relay hits at a limited rate,
// and ResetRagdoll puts the figure back exactly as it was.
#include "CharacterTestSupport.h"

#include "game/character/vCollisionMessage.h"
#include "game/character/vRagdoll.h"
#include "platform/anim/HumanBodyBones.h"
#include "platform/physics/HingeJoint.h"

using namespace eng;
using chartest::CharacterTest;
using Kestrova::Damage;
using Kestrova::vRagdoll;

namespace {

// A bone's place in the hierarchy and its local transform, recorded before any throw. The reset
// test compares every field with exact equality, so a bone put back under the right parent but in
// another sibling slot still fails.
struct Pose {
    Transform* bone;
    Transform* parent;
    int sibling;
    Vec3 position;
    Quat rotation;
};

// Works on the hero template rather than a hand-built figure, so a change to the template's
// skeleton shows up here.
class RagdollTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        Ground();
        hero = ShippedHero();
        ASSERT_NE(hero, nullptr);
        // Let the hero settle on the ground before its bones are recorded.
        Frames(10);
        motor = hero->GetComponent<Kestrova::vThirdPersonMotor>();
        ragdoll = hero->GetComponent<vRagdoll>();
        ASSERT_TRUE(motor && ragdoll);
        for (int b = 0; b < kHumanBoneCount; ++b) {
            std::string_view name = BoneName(static_cast<HumanBodyBones>(b));
            Transform* t = FindBelow(hero->transform(), name);
            // Bones the template does not name are skipped, so the size of poses is the number of
            // bones found, not kHumanBoneCount.
            if (!t) continue;
            poses.push_back({t, t->parent(), t->GetSiblingIndex(), t->localPosition(), t->localRotation()});
        }
    }
    // Depth-first search by name. The starting transform itself is not tested, and a direct child
    // is checked before its own subtree; null when nothing below matches.
    static Transform* FindBelow(Transform* t, std::string_view name) {
        for (Transform* c : t->children()) {
            if (c->gameObject()->name == name) return c;
            if (Transform* f = FindBelow(c, name)) return f;
        }
        return nullptr;
    }
    Transform* Bone(const char* name) { return FindBelow(hero->transform(), name); }
    // A light hit of 5: what fells the hero is the activeRagdoll flag, not lost health, so it is
    // still alive while it lies there.
    void Throw() {
        Damage d(5);
        d.activeRagdoll = true;
        d.ignoreDefense = true;
        motor->TakeDamage(d, true);
    }

    GameObject* hero = nullptr;
    Kestrova::vThirdPersonMotor* motor = nullptr;
    vRagdoll* ragdoll = nullptr;
    std::vector<Pose> poses;
};

TEST_F(RagdollTest, AHitThatThrowsTheHeroTurnsEveryLimbIntoAJointedBody) {
    ASSERT_EQ(poses.size(), 16u) << "the template names sixteen bones";
    ASSERT_FALSE(ragdoll->isActive);
    // No limb may have a body yet, so those found after the throw were made by it.
    for (auto& p : poses) EXPECT_EQ(p.bone->gameObject()->GetComponent<Rigidbody>(), nullptr);

    Throw();
    ASSERT_TRUE(ragdoll->isActive);
    EXPECT_TRUE(motor->ragdolled);
    // The parts that move the standing figure are off while the limb bodies carry it; a running
    // animator would pose the same bones the physics moves.
    EXPECT_FALSE(motor->capsule()->enabled());
    EXPECT_FALSE(motor->body()->enabled());
    EXPECT_FALSE(hero->GetComponent<Animator>()->enabled());
    int joints = 0;
    for (auto& p : poses) {
        GameObject* g = p.bone->gameObject();
        SCOPED_TRACE(g->name);
        auto* rb = g->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->isActiveAndEnabled());
        Collider* c = g->GetComponent<Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->isTrigger);
        EXPECT_NE(g->GetComponent<Kestrova::vCollisionMessage>(), nullptr);
        // Name to bone to body must lead to the very component on this limb. The name came from
        // BoneName, so the lookup back has a value.
        EXPECT_EQ(ragdoll->LimbBody(*BoneFromName(g->name)), rb);
        // The hips have no joint: 16 limbs less the hips gives the 15 counted below.
        if (auto* j = g->GetComponent<HingeJoint>()) {
            ++joints;
            EXPECT_NE(j->connectedBody.Get(), nullptr);
        }
    }
    EXPECT_EQ(joints, 15) << "every limb but the hips hangs on its parent limb";

    // It falls down in a heap and the joints hold it together.
    float headStart = Bone("Head")->position().y;
    Seconds(2);
    EXPECT_LT(Bone("Head")->position().y, headStart - 0.8f);
    EXPECT_GT(Bone("Head")->position().y, -0.05f) << "lies on the ground, not through it";
    for (auto& p : poses) {
        Transform* parentBone = p.parent;
        // A bone whose parent is not itself a bone, such as the hips, has no limb to hang on and
        // no socket to measure.
        if (!BoneFromName(parentBone->gameObject()->name)) continue;
        // Where the joint was on the parent limb, and where the child limb hangs now.
        Vec3 socket = parentBone->TransformPoint(p.position);
        // The recorded local position, carried through the parent's present pose, is where the
        // joint should be. Up to 6 cm of stretch is allowed, since a solver holds joints only
        // approximately.
        EXPECT_LT(glm::length(socket - p.bone->position()), 0.06f) << p.bone->gameObject()->name;
    }
    EXPECT_TRUE(ragdoll->isActive) << "still down before standUpDelay";
}

TEST_F(RagdollTest, LimbHitsReachTheCharacterAtMostOnceInTheirInterval) {
    Throw();
    Seconds(1);
    auto* armRelay = Bone("LeftLowerArm")->gameObject()->GetComponent<Kestrova::vCollisionMessage>();
    auto* legRelay = Bone("RightUpperLeg")->gameObject()->GetComponent<Kestrova::vCollisionMessage>();
    ASSERT_TRUE(armRelay && legRelay);
    // Read after the throw, so its own 5 damage is not counted with the relayed hits.
    float h0 = motor->currentHealth;
    armRelay->TakeDamage(Damage(10), true);
    EXPECT_FLOAT_EQ(motor->currentHealth, h0 - 10);
    // The limit is shared by the whole character, not kept per limb: this leg has relayed nothing
    // yet, and its hit is still dropped.
    legRelay->TakeDamage(Damage(10), true);
    EXPECT_FLOAT_EQ(motor->currentHealth, h0 - 10) << "another limb within 0.2 s passes nothing on";
    Seconds(0.25);
    legRelay->TakeDamage(Damage(10), true);
    // Three hits of 10 were sent and two counted: 0.25 s is past the interval, and the dropped hit
    // is not made up later.
    EXPECT_FLOAT_EQ(motor->currentHealth, h0 - 20);
}

TEST_F(RagdollTest, ResetPutsTheFigureBackAndTheHeroWalksAgain) {
    Vec3 start = hero->transform()->position();
    Throw();
    Seconds(1.5);
    // The hips must be read before the reset, which moves the root to them and the bones back to
    // their places under it.
    Vec3 hipsAt = Bone("Hips")->position();
    motor->ResetRagdoll();
    EXPECT_FALSE(ragdoll->isActive);
    EXPECT_FALSE(motor->ragdolled);
    // Checked with no frame in between: the reset has to finish within the call. Exact equality
    // also means the pose is restored as it was, not merely approached.
    for (auto& p : poses) {
        SCOPED_TRACE(p.bone->gameObject()->name);
        EXPECT_EQ(p.bone->parent(), p.parent);
        EXPECT_EQ(p.bone->GetSiblingIndex(), p.sibling);
        EXPECT_EQ(p.bone->localPosition(), p.position);
        EXPECT_EQ(p.bone->localRotation(), p.rotation);
    }
    Vec3 at = hero->transform()->position();
    // The root takes x and z from the hips but its height from the ground, so the hero neither
    // floats nor sinks by the height at which the hips lay.
    EXPECT_NEAR(at.x, hipsAt.x, 1e-4f);
    EXPECT_NEAR(at.z, hipsAt.z, 1e-4f);
    EXPECT_NEAR(at.y, start.y, 0.02f) << "stands on the ground where the hips lay";
    EXPECT_TRUE(motor->capsule()->enabled());
    EXPECT_TRUE(motor->body()->enabled());
    EXPECT_TRUE(hero->GetComponent<Animator>()->enabled());
    // The removal of the limb parts is given one frame to take effect before it is checked.
    Frames(1);
    for (auto& p : poses) {
        GameObject* g = p.bone->gameObject();
        EXPECT_EQ(g->GetComponent<Rigidbody>(), nullptr) << g->name;
        EXPECT_EQ(g->GetComponent<HingeJoint>(), nullptr) << g->name;
        EXPECT_EQ(g->GetComponent<Kestrova::vCollisionMessage>(), nullptr) << g->name;
        // A limb may keep a trigger collider, but no solid one.
        EXPECT_FALSE(g->GetComponent<Collider>() && !g->GetComponent<Collider>()->isTrigger) << g->name;
    }
    // The hero is in one piece and walks again.
    Frames(20);
    EXPECT_TRUE(motor->isGrounded);
    Axes(0, 1);
    Seconds(1);
    EXPECT_GT(hero->transform()->position().z - at.z, 2.0f);
    // A second throw works the same.
    Throw();
    // Bodies must be built anew, since the first set was removed.
    EXPECT_TRUE(ragdoll->isActive);
    EXPECT_NE(Bone("Head")->gameObject()->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(RagdollTest, ALivingHeroGetsUpByItselfAndADeadOneStaysDown) {
    Throw();
    bool up = Until([&] { return !ragdoll->isActive; }, 6.0);
    EXPECT_TRUE(up) << "up again after standUpDelay once lying still";
    EXPECT_FALSE(motor->ragdolled);

    motor->deathBy = Kestrova::vCharacter::DeathBy::Ragdoll;
    // Health is set directly, without a hit, so the death comes from the motor noticing 0 in its
    // own update, and the fall from deathBy alone.
    motor->currentHealth = 0;
    Frames(2);
    EXPECT_TRUE(motor->isDead);
    EXPECT_TRUE(ragdoll->isActive) << "a hero that dies by ragdoll falls as one";
    // The same six seconds in which the living hero had to get up.
    Seconds(6);
    EXPECT_TRUE(ragdoll->isActive);
}

}  // namespace
