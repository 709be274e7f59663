// The hero's locomotion on real physics: camera-relative movement, the ground probe, jump,
// roll and crouch with its head-room test.
#include "CharacterTestSupport.h"

#include "platform/core/Math.h"

#include <cmath>

using namespace eng;
using chartest::CharacterTest;

namespace {

class ThirdPersonMotorTest : public CharacterTest {};

// Drops the height without normalising, so a vector that was tilted comes out shorter.
Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}

TEST_F(ThirdPersonMotorTest, MovesAlongTheCameraRelativeInputAndTurnsTowardIt) {
    struct Case {
        // Degrees about the y axis. Forward is (sin yaw, 0, cos yaw) and right is (cos yaw, 0,
        // -sin yaw); travel is x times right plus y times forward. At yaw 90, right is -z, so an x
        // of -1 leads to +z.
        float cameraYaw;
        float x, y;     // stick input
        Vec3 expected;  // world direction of travel
    };
    // Each part of a unit vector along a diagonal, so expected has length 1 and the dot products
    // below are plain cosines.
    const float s = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {0, 0, 1, {0, 0, 1}},    {0, 1, 0, {1, 0, 0}},  // right is +x when looking along +z
        {90, 0, 1, {1, 0, 0}},                          // camera turned to +x: forward follows it
        {90, -1, 0, {0, 0, 1}},                         // its left is +z
        {180, 0, 1, {0, 0, -1}}, {-45, 0, 1, {-s, 0, s}}, {0, -1, -1, {-s, 0, -s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera yaw " << c.cameraYaw << " input " << c.x << "," << c.y);
        // Each case starts over, so no position, speed or camera turn carries into the next.
        Fresh();
        Ground();
        Camera(c.cameraYaw);
        Hero h = MakeHero();
        Frames(20);  // settle on the ground
        ASSERT_TRUE(h.motor->isGrounded);
        Vec3 start = h.go->transform()->position();
        Axes(c.x, c.y);
        Seconds(1.5);
        Vec3 moved = Flat(h.go->transform()->position() - start);
        EXPECT_GT(glm::length(moved), 3.0f) << "a running hero covers several metres in 1.5 s";
        // A cosine above 0.98 allows about 11 degrees off the expected path, which leaves room for
        // the turn at the start.
        EXPECT_GT(glm::dot(glm::normalize(moved), c.expected), 0.98f);
        // Flat does not normalise, so this fails for a hero that leans over as well as for one
        // that faces elsewhere.
        EXPECT_GT(glm::dot(Flat(h.go->transform()->forward()), c.expected), 0.99f) << "faces its movement";
        EXPECT_TRUE(h.motor->isGrounded);
        // Letting go stops the hero where it is.
        Axes(0, 0);
        Frames(10);
        Vec3 stopAt = h.go->transform()->position();
        Seconds(0.5);
        // The ten frames before stopAt allow for slowing down; after them the hero may drift at
        // most 5 cm in half a second.
        EXPECT_LT(glm::length(Flat(h.go->transform()->position() - stopAt)), 0.05f);
    }
}

TEST_F(ThirdPersonMotorTest, WalkRunAndSprintSpeedsFollowTheInputAndTheSprintFlag) {
    Ground();
    Camera(0);
    Hero h = MakeHero();
    Frames(20);
    // Average speed along +z in metres per second. It leaves the stick as it is, so each call
    // measures the input set before it. With the camera at yaw 0 the path is straight along z, so
    // z alone is enough.
    auto speedOver = [&](double seconds) {
        Frames(30);  // reach the speed first
        float z0 = h.go->transform()->position().z;
        Seconds(seconds);
        return (h.go->transform()->position().z - z0) / static_cast<float>(seconds);
    };
    // Half a stick walks and a full one runs: the gait follows from how far the stick is pushed.
    Axes(0, 0.5f);
    float walk = speedOver(1);
    EXPECT_NEAR(walk, h.motor->walkSpeed, 0.3f);
    Axes(0, 1);
    float run = speedOver(1);
    EXPECT_NEAR(run, h.motor->runningSpeed, 0.4f);
    Press("Sprint");
    EXPECT_TRUE(h.motor->isSprinting);
    float sprint = speedOver(1);
    EXPECT_NEAR(sprint, h.motor->sprintSpeed, 0.5f);
    // The half second of run-up and the measured second cost about 45, well past the 25 asked for.
    EXPECT_LT(h.motor->currentStamina, h.motor->maxStamina - 25) << "sprinting costs 30 a second";
    // Letting go of the stick ends the sprint.
    Axes(0, 0);
    Frames(2);
    EXPECT_FALSE(h.motor->isSprinting);
}

TEST_F(ThirdPersonMotorTest, StaysGroundedOnTheGroundAndFallsOffALedge) {
    // A 3 m high platform ending at z = 2, lower ground beyond it.
    Ground(0);
    // Centre 1.5 with height 3 puts the top at y = 3, where the hero starts; centre -3 with length
    // 10 puts the edge at z = 2.
    Block("Platform", {0, 1.5f, -3}, {6, 3, 10});
    Camera(0);
    Hero h = MakeHero({0, 3, 0});
    Frames(30);
    ASSERT_TRUE(h.motor->isGrounded);
    EXPECT_NEAR(h.go->transform()->position().y, 3.0f, 0.06f);
    EXPECT_LT(h.motor->groundDistance, h.motor->groundMinDistance);

    Axes(0, 1);
    bool airborne = Until([&] { return !h.motor->isGrounded; }, 2.0);
    ASSERT_TRUE(airborne) << "running off the edge leaves the ground";
    EXPECT_GT(h.go->transform()->position().z, 1.9f) << "not before the edge";
    // Losing the ground must not count as a jump: the two flags are separate.
    EXPECT_FALSE(h.motor->isJumping);
    Axes(0, 0);
    float topY = h.go->transform()->position().y;
    bool landed = Until([&] { return h.motor->isGrounded; }, 3.0);
    ASSERT_TRUE(landed);
    // topY is the height when the ground was lost, near 3. Half a metre of slack covers the probe
    // reporting the edge a little late or the landing a little early.
    EXPECT_LT(h.go->transform()->position().y, topY - 2.5f);
    // The probe can report ground slightly before the feet are down, so the exact height is
    // checked after some frames.
    Frames(10);
    EXPECT_NEAR(h.go->transform()->position().y, 0.0f, 0.06f);
    EXPECT_TRUE(h.motor->isGrounded);
}

TEST_F(ThirdPersonMotorTest, JumpSetsItsCounterRisesAndLands) {
    Ground();
    Camera(0);
    Hero h = MakeHero();
    Frames(30);
    ASSERT_TRUE(h.motor->isGrounded);
    float stamina = h.motor->currentStamina;
    Press("Jump");
    EXPECT_TRUE(h.motor->isJumping);
    EXPECT_GT(h.motor->jumpCounter, 0);
    // The counter runs down from jumpTimer, and the press has already used up a frame of it at
    // most, so it lies above 0 and no higher than the timer.
    EXPECT_LE(h.motor->jumpCounter, h.motor->jumpTimer);
    EXPECT_FLOAT_EQ(h.motor->currentStamina, stamina - h.motor->jumpStamina);
    EXPECT_GT(h.motor->currentStaminaRecoveryDelay, 0.9f);
    // The cross-fade is still running, so Jump is the next state and not yet the current one.
    EXPECT_EQ(h.animator->GetNextAnimatorStateInfo(0).name, "Jump") << "a standing jump";

    float top = 0;
    bool fell = Until(
        [&] {
            // Until calls this as it steps, so it also records the highest point; the second wait
            // goes on with the same top, as the hero can still rise after isJumping ends.
            top = std::max(top, h.go->transform()->position().y);
            return !h.motor->isJumping;
        },
        1.0);
    ASSERT_TRUE(fell);
    EXPECT_FLOAT_EQ(h.motor->jumpCounter, 0);
    EXPECT_FALSE(h.motor->isGrounded) << "the rise ends in the air";
    // A press in the air does nothing.
    Press("Jump");
    EXPECT_FALSE(h.motor->isJumping);
    bool landed = Until(
        [&] {
            top = std::max(top, h.go->transform()->position().y);
            return h.motor->isGrounded;
        },
        2.0);
    ASSERT_TRUE(landed);
    EXPECT_GT(top, 1.0f);
    EXPECT_NEAR(h.go->transform()->position().y, 0.0f, 0.06f);
    // On the landing frame the animator may not have left the air states yet, so either one is
    // accepted.
    EXPECT_EQ(h.animator->GetCurrentAnimatorStateInfo(0).name == "Falling" ||
                  h.animator->GetCurrentAnimatorStateInfo(0).name == "Jump",
              true);
}

TEST_F(ThirdPersonMotorTest, JumpNeedsMoreStaminaThanItCostsAndGround) {
    struct Case {
        float stamina;
        bool crouching;
        bool jumps;
    };
    // The cost is 30 and the test is strict: exactly 30 is refused, 30.5 jumps and leaves 0.5. The
    // last case has plenty of stamina, so only crouching can refuse it.
    const std::vector<Case> cases = {{30.0f, false, false}, {30.5f, false, true}, {200, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamina " << c.stamina << " crouching " << c.crouching);
        Fresh();
        Ground();
        Hero h = MakeHero();
        Frames(30);
        // Set directly rather than by a press, so the case depends on the flag alone.
        h.motor->isCrouching = c.crouching;
        h.motor->currentStamina = c.stamina;
        h.motor->currentStaminaRecoveryDelay = 5;  // no recovery in between
        Press("Jump");
        EXPECT_EQ(h.motor->isJumping, c.jumps);
        EXPECT_FLOAT_EQ(h.motor->currentStamina, c.jumps ? 0.5f : c.stamina);
    }
}

TEST_F(ThirdPersonMotorTest, RollCarriesTheHeroForwardForItsLengthAndCostsStamina) {
    Ground();
    Camera(0);
    Hero h = MakeHero();
    Frames(30);
    // Standing still there is nothing to roll toward.
    Press("Roll");
    EXPECT_FALSE(h.motor->isRolling);
    EXPECT_FLOAT_EQ(h.motor->currentStamina, h.motor->maxStamina);

    Axes(0, 0.3f);  // a slow walk
    Seconds(0.5);
    // Taken before the press, so the frames spent on the press count toward the distance.
    float z0 = h.go->transform()->position().z;
    Press("Roll");
    EXPECT_TRUE(h.motor->isRolling);
    EXPECT_FLOAT_EQ(h.motor->currentStamina, h.motor->maxStamina - h.motor->rollStamina);
    EXPECT_GT(h.motor->currentStaminaRecoveryDelay, 1.9f);
    Frames(8);  // past the 0.1 s cross-fade
    EXPECT_EQ(h.animator->GetCurrentAnimatorStateInfo(0).name, "Roll");
    // 1.8 / 1.4 is about 1.29 m, the same height as when crouching.
    EXPECT_FLOAT_EQ(h.capsule->height, 1.8f / 1.4f) << "a rolling hero is low";
    bool done = Until([&] { return !h.motor->isRolling; }, 2.0);
    ASSERT_TRUE(done);
    float rolled = h.go->transform()->position().z - z0;
    // 0.7 s at roll speed against 0.7 s of slow walking (about 0.8 m).
    EXPECT_GT(rolled, 3.0f);
    // The capsule is given two frames to return to its standing height after isRolling ends.
    Frames(2);
    EXPECT_FLOAT_EQ(h.capsule->height, 1.8f);
    // Too little stamina: no roll.
    h.motor->currentStamina = 25;
    h.motor->currentStaminaRecoveryDelay = 5;
    Press("Roll");
    // The stick is still at 0.3, so there is a direction to roll in and only the stamina can
    // refuse it.
    EXPECT_FALSE(h.motor->isRolling);
}

TEST_F(ThirdPersonMotorTest, CrouchShrinksTheCapsuleAndALowCeilingKeepsTheHeroDown) {
    Ground();
    // A low roof over z = 5..15: its underside at 1.6 m, below the standing height of 1.8 m.
    Block("Roof", {0, 1.85f, 10}, {6, 0.5f, 10});
    Camera(0);
    Hero h = MakeHero();
    Frames(30);
    Press("Crouch");
    ASSERT_TRUE(h.motor->isCrouching);
    // The press sets the flag; the capsule is checked a frame later, once the motor has resized
    // it.
    Frames(1);
    EXPECT_FLOAT_EQ(h.capsule->height, 1.8f / 1.4f);
    // The centre is half the height, about 0.64 m, which keeps the bottom at the feet. Shrinking
    // the height alone would lift the capsule off the ground.
    EXPECT_NEAR(h.capsule->center.y, 0.9f / 1.4f, 1e-5f);
    // Asked while crouched: the question is whether the standing height would fit here, not
    // whether the hero stands.
    EXPECT_TRUE(h.motor->CanStandUp());
    // In the open a second press stands the hero up.
    Press("Crouch");
    EXPECT_FALSE(h.motor->isCrouching);
    Frames(1);
    EXPECT_FLOAT_EQ(h.capsule->height, 1.8f);

    // Crouched, the hero fits under the roof; there it cannot stand up.
    Press("Crouch");
    ASSERT_TRUE(h.motor->isCrouching);
    Axes(0, 1);
    // The roof begins at z = 5, so at 9 the hero is well inside and no part of its capsule is near
    // the open edge.
    bool under = Until([&] { return h.go->transform()->position().z > 9.0f; }, 10.0);
    Axes(0, 0);
    ASSERT_TRUE(under) << "a crouching hero walks under the roof";
    Frames(5);
    EXPECT_FALSE(h.motor->CanStandUp());
    Press("Crouch");
    EXPECT_TRUE(h.motor->isCrouching) << "no head-room: stays down";
    Frames(1);
    EXPECT_FLOAT_EQ(h.capsule->height, 1.8f / 1.4f);
    // Still on the ground: the refused press has not pushed the hero up against the roof.
    EXPECT_LT(h.go->transform()->position().y, 0.1f);
}

}  // namespace
