/*
 * Checks that a hinge holds a body at its distance, lets it swing about the axis, and lets go when
 * it is cleared, disabled, destroyed, deactivated or overloaded. MakeSpike leaves the joint
 * unconnected, so each test that uses it decides when connectedBody is set and what state the limb
 * is in at that moment. Results are read from positions after stepping, with gravity as the load.
 */
#include "PhysicsFixture.h"

#include <functional>

namespace physics_test {
namespace {

class HingeJointTest : public PhysicsTest {
protected:
    // A spike (static, no body) with a hinge at its tip, and a limb hanging 1 m below it.
    void MakeSpike() {
        spike = world->CreateGameObject("Spike");
        spike->transform()->SetPosition(Vec3(0, 5, 0));
        joint = spike->AddComponent<HingeJoint>();
        joint->axis = Vec3(0, 0, 1);
        limb = Box("Limb", Vec3(0, 4, 0), 3, Vec3(0.3f, 0.6f, 0.3f));
        limbBody = limb->GetComponent<Rigidbody>();
    }
    float DistanceToAnchor() { return glm::length(limb->transform()->position() - spike->transform()->position()); }

public:  // the let-go cases reach in
    // Public because the lambdas run inside a test class derived from this one, and C++ lets such
    // a class reach protected members through its own type but not through a HingeJointTest&.
    GameObject *spike = nullptr, *limb = nullptr;
    HingeJoint* joint = nullptr;
    Rigidbody* limbBody = nullptr;
};

TEST_F(HingeJointTest, ConnectedBodyHangsFromTheHingeAndFallsWhenLetGo) {
    struct Case {
        const char* name;
        std::function<void(HingeJointTest&)> letGo;
    };
    const Case cases[] = {
        {"connectedBody cleared", [](HingeJointTest& t) { t.joint->connectedBody = nullptr; }},
        {"joint disabled", [](HingeJointTest& t) { t.joint->SetEnabled(false); }},
        {"joint destroyed", [](HingeJointTest& t) { Destroy(t.joint); }},
        {"spike deactivated", [](HingeJointTest& t) { t.spike->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSpike();
        EXPECT_FALSE(joint->connected());
        Steps(5);
        EXPECT_LT(limb->transform()->position().y, 4.0f) << "falls while nothing holds it";
        // Put back before connecting, so the joint forms with the limb 1 m from the spike; the
        // velocity set next also replaces the speed gained in the fall.
        limb->transform()->SetPosition(Vec3(0, 4, 0));
        limbBody->SetVelocity(Vec3(2, 0, 0));  // a push to swing it
        joint->connectedBody = limbBody;
        Steps(100);
        EXPECT_TRUE(joint->connected());
        EXPECT_NEAR(DistanceToAnchor(), 1.0f, 0.03f) << "it hangs at its distance";
        EXPECT_NEAR(limb->transform()->position().z, 0.0f, 0.01f) << "it swings about the hinge axis only";
        EXPECT_GT(limb->transform()->position().y, 3.9f - 0.05f);
        // Taken before letGo because one case destroys the joint and leaves the raw pointer
        // dangling; the Ref then tests false.
        Ref<HingeJoint> jointRef(joint);
        c.letGo(*this);
        Steps(50);
        EXPECT_FALSE(jointRef && jointRef->isActiveAndEnabled() && jointRef->connected());
        EXPECT_LT(limb->transform()->position().y, -1.0f) << "let go, it fell";
        Destroy(spike);
        Destroy(limb);
        Steps(1);
    }
}

TEST_F(HingeJointTest, DoorOnItsOwnBodySwingsAboutTheWorldAnchor) {
    GameObject* door = Box("Door", Vec3(0.5f, 1, 0), 20, Vec3(1, 2, 0.1f));
    auto* hinge = door->AddComponent<HingeJoint>();
    // Half the 1 m width puts the hinge line at world x = 0.5 - 0.5 = 0. No connectedBody is set,
    // so the door is held to that point of the world.
    hinge->anchor = Vec3(-0.5f, 0, 0);  // its left edge
    hinge->axis = Vec3(0, 1, 0);
    door->GetComponent<Rigidbody>()->AddForceAtPosition(Vec3(0, 0, 40), Vec3(1, 1, 0), ForceMode::Impulse);
    Steps(25);
    EXPECT_TRUE(hinge->connected());
    Vec3 edge = hinge->worldAnchor();
    EXPECT_NEAR(edge.x, 0.0f, 0.03f);
    EXPECT_NEAR(edge.y, 1.0f, 0.03f) << "gravity does not pull the hinged door down";
    EXPECT_NEAR(edge.z, 0.0f, 0.03f);
    EXPECT_GT(math::Angle(door->transform()->rotation(), Quat(1, 0, 0, 0)), 20.0f) << "it swung open";
}

class BreakEars : public Behaviour, public PhysicsListener {
public:
    // Stays at -1 until a break is heard, which no break force here can be mistaken for.
    float heard = -1;
    void OnJointBreak(float f) override { heard = f; }
};

TEST_F(HingeJointTest, JointBreaksBeyondItsBreakForce) {
    MakeSpike();
    auto* ears = spike->AddComponent<BreakEars>();
    joint->breakForce = 10;  // a 3 kg limb weighs ~29 N
    joint->connectedBody = limbBody;
    Ref<HingeJoint> ref(joint);
    Steps(30);
    EXPECT_FALSE(ref) << "broken joints are destroyed";
    // The listener is given the joint's limit of 10, not the roughly 29 N load that broke it.
    EXPECT_EQ(ears->heard, 10.0f);
    EXPECT_LT(limb->transform()->position().y, 3.0f);
}

TEST_F(HingeJointTest, JointFollowsItsBodiesBeingRemovedAndComingBack) {
    MakeSpike();
    joint->connectedBody = limbBody;
    Steps(10);
    limbBody->SetEnabled(false);  // out of the world: nothing to hold
    Steps(2);
    EXPECT_FALSE(joint->connected());
    limb->transform()->SetPosition(Vec3(0, 4, 0));
    // connectedBody is not assigned again: enabling the body has to be enough for the joint to
    // reconnect.
    limbBody->SetEnabled(true);
    Steps(50);
    EXPECT_TRUE(joint->connected());
    EXPECT_NEAR(DistanceToAnchor(), 1.0f, 0.03f);
}

}  // namespace
}  // namespace physics_test
