// Bodies drawn between physics steps: at 60 frames a second over 50 steps a second, a body that
// moves steadily must be drawn moving steadily, though its Transform jumps step by step and
// stands still every sixth frame.
#include "PhysicsFixture.h"
#include "platform/render/MeshRenderer.h"

namespace physics_test {
namespace {

class InterpolationTest : public PhysicsTest {
protected:
    // A weightless box gliding along +x at 3 m/s.
    Rigidbody* Glider(bool interpolate) {
        GameObject* g = Box("Glider", Vec3(0, 5, 0));
        auto* rb = g->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->interpolate = interpolate;
        rb->SetVelocity(Vec3(3, 0, 0));
        return rb;
    }
    void Frame() {
        Input::NewFrame();
        world->Frame(1.0 / 60.0);
    }
};

TEST_F(InterpolationTest, ASteadyBodyIsDrawnMovingSteadilyWhileItsTransformJumps) {
    Rigidbody* rb = Glider(true);
    Transform* t = rb->transform();
    for (int i = 0; i < 12; ++i) Frame();
    float lastDrawn = rb->visualPosition().x, lastTrue = t->position().x;
    float minDrawnStep = 1e9f, maxDrawnStep = 0, minTrueStep = 1e9f, maxTrueStep = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        float drawn = rb->visualPosition().x, now = t->position().x;
        minDrawnStep = std::min(minDrawnStep, drawn - lastDrawn);
        maxDrawnStep = std::max(maxDrawnStep, drawn - lastDrawn);
        minTrueStep = std::min(minTrueStep, now - lastTrue);
        maxTrueStep = std::max(maxTrueStep, now - lastTrue);
        // Drawn within the last step, never ahead of the simulation.
        EXPECT_LE(drawn, now + 1e-5f);
        EXPECT_GE(drawn, now - 3.0f * 0.02f - 1e-4f);
        EXPECT_NEAR(rb->visualPosition().y, 5.0f, 1e-4f);
        lastDrawn = drawn;
        lastTrue = now;
    }
    // 3 m/s over 1/60 s is 0.05 m a frame; the Transform moves 0 or 0.06 (or 0.12) instead.
    EXPECT_NEAR(minDrawnStep, 0.05f, 0.002f);
    EXPECT_NEAR(maxDrawnStep, 0.05f, 0.002f);
    EXPECT_NEAR(minTrueStep, 0.0f, 1e-5f);
    EXPECT_GE(maxTrueStep, 0.06f - 1e-4f);
}

TEST_F(InterpolationTest, TeleportsShowAtOnceAndPlainBodiesAreDrawnWhereTheyAre) {
    Rigidbody* smooth = Glider(true);
    Rigidbody* plain = Glider(false);
    plain->transform()->SetPosition(Vec3(0, 8, 0));
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_EQ(plain->visualPosition(), plain->transform()->position());
    EXPECT_EQ(plain->visualOffset(), glm::mat4(1));
    EXPECT_NE(smooth->visualPosition(), smooth->transform()->position());

    // A script move is drawn where it put the body, and drawing later starts from there:
    // no smear back toward the old place.
    smooth->transform()->SetPosition(Vec3(-20, 5, 0));
    EXPECT_EQ(smooth->visualPosition(), Vec3(-20, 5, 0));
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_GE(smooth->visualPosition().x, -20.0f - 1e-4f);
        EXPECT_LT(smooth->visualPosition().x, -19.5f);
    }
    // A script turn alone keeps the position smooth and draws the new rotation at once.
    Quat turned = math::Euler(0, 90, 0);
    smooth->transform()->SetRotation(turned);
    EXPECT_LT(math::Angle(smooth->visualRotation(), turned), 0.01f);
}

TEST_F(InterpolationTest, MeshesUnderTheBodyAreDrawnWithIt) {
    Rigidbody* rb = Glider(true);
    GameObject* arm = world->CreateGameObject("Arm");
    arm->transform()->SetParent(rb->transform(), false);
    arm->transform()->SetLocalPosition(Vec3(0, 1, 0));
    auto* mesh = arm->AddComponent<MeshRenderer>();
    GameObject* loose = world->CreateGameObject("Loose");
    auto* looseMesh = loose->AddComponent<MeshRenderer>();
    for (int i = 0; i < 7; ++i) Frame();
    Vec3 drawnArm = Vec3(mesh->drawMatrix()[3]);
    EXPECT_NEAR(glm::length(drawnArm - (rb->visualPosition() + Vec3(0, 1, 0))), 0.0f, 1e-4f);
    EXPECT_GT(glm::length(drawnArm - arm->transform()->position()), 1e-3f);
    EXPECT_EQ(looseMesh->drawMatrix(), loose->transform()->localToWorldMatrix());
}

}  // namespace
}  // namespace physics_test
