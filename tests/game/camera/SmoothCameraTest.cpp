/*
 * Checks the follow camera from input to picture: controls turn keys and axes into clamped
 * distance, height and pan values, FollowTarget turns those into a position and a rotation, and
 * the bumper and a line check pull the camera in when something solid is in the way. The camera's
 * methods are called directly, so one call stands for one frame of the dt passed in. The world is
 * stepped only where a destroy, a trigger or a component's own update has to take effect. Input is
 * static state shared by the tests, so the order of presses, releases and NewFrame matters.
 */
#include "TestSupport.h"
#include "game/camera/CameraTarget.h"
#include "game/camera/DetectionTrigger.h"
#include "game/camera/SmoothCameraAdvanced.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace eng;
using game::LimitedFloat;
using game::SmoothCameraAdvanced;
using testsupport::Step;

namespace {

// The arguments are current, min and max. The constructor keeps 12 although max is 10; the sums
// are what get clamped, so 12 + 0 gives 10 and 12 - 20 gives 1.
TEST(LimitedFloatTest, ClampsOnChangeButNotAtConstruction) {
    LimitedFloat f(12, 1, 10);
    EXPECT_FLOAT_EQ(f.Current(), 12);
    EXPECT_FLOAT_EQ((f + 0).Current(), 10);
    EXPECT_FLOAT_EQ((f + -20).Current(), 1);
    // Asking for -5 leaves the range at 1 to 1, which is why setting the current value to 7 below
    // ends at 1.
    f.SetMax(-5);
    EXPECT_FLOAT_EQ(f.Max(), 1) << "max never falls below min";
    LimitedFloat open(3);
    // A float cannot hold the extra 3 at this size, so the sum is just 1e30. The point is that a
    // value built without limits is not cut down.
    EXPECT_FLOAT_EQ((open + 1e30f).Current(), 1e30f + 3);
    f.SetCurrent(7);
    EXPECT_FLOAT_EQ(f.Current(), 1);
}

// A hero at the origin and a camera already following it. The tests rely on the camera's default
// distance of 3 and height of 1, which put the wanted point at (0, 1, -3) in the hero's space.
class SmoothCameraTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        targetGo = world->CreateGameObject("Hero");
        camGo = world->CreateGameObject("Camera");
        camGo->tag = "MainCamera";
        cam = camGo->AddComponent<SmoothCameraAdvanced>();
        cam->SetTarget(targetGo);
    }
    // The wall is 0.2 thick along z, so the face turned to the hero lies 0.1 in front of the given
    // position.
    GameObject* Wall(const Vec3& at) {
        GameObject* w = world->CreateGameObject("Wall");
        w->transform()->SetPosition(at);
        w->AddComponent<BoxCollider>()->size = Vec3(6, 6, 0.2f);
        return w;
    }
    GameObject* targetGo = nullptr;
    GameObject* camGo = nullptr;
    SmoothCameraAdvanced* cam = nullptr;
};

TEST_F(SmoothCameraTest, ScrollWheelMovesDistanceHeightAndPanYTogetherWithinRanges) {
    struct Case {
        float wheel;
        int frames;
        float distance, height, panY;
    };
    // Both cases run on the same camera, so the second starts from the maxima the first one left
    // and has to travel the whole range down. Ten seconds of scrolling is far more than either
    // needs.
    const Case cases[] = {
        {-1.0f, 600, 10, 5, 2},  // negated axis: a reading below zero raises all three
        {+1.0f, 600, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheel);
        Input::SetAxis("Mouse ScrollWheel", c.wheel);
        for (int i = 0; i < c.frames; ++i) cam->ApplyControls(1.0f / 60);
        EXPECT_FLOAT_EQ(cam->distance.Current(), c.distance);
        EXPECT_FLOAT_EQ(cam->height.Current(), c.height);
        EXPECT_FLOAT_EQ(cam->panY.Current(), c.panY);
    }
    // One frame: dt × axis × step × 100.
    cam->distance.SetCurrent(3);
    Input::SetAxis("Mouse ScrollWheel", -0.1f);
    cam->ApplyControls(0.02f);
    // The reading of -0.1 raises the distance by 0.4, from 3 to 3.4, well inside the range so that
    // no clamp hides the rate.
    EXPECT_NEAR(cam->distance.Current(), 3 + 0.02f * 0.1f * 2 * 100, 1e-4);
}

TEST_F(SmoothCameraTest, ArrowKeysPanOnePerSecondAndMoveCameraAndAimSideways) {
    cam->translationType = game::InterpolationType::Instant;
    cam->rotationType = game::InterpolationType::Instant;
    Input::SetButton("LeftArrow", true);
    // Thirty frames are half a second, so the pan reaches -0.5. The sixty after it would lead to
    // -1.5 and stop at the limit of -1.
    for (int i = 0; i < 30; ++i) cam->ApplyControls(1.0f / 60);
    EXPECT_NEAR(cam->panX.Current(), -0.5f, 1e-4);
    for (int i = 0; i < 60; ++i) cam->ApplyControls(1.0f / 60);
    EXPECT_FLOAT_EQ(cam->panX.Current(), -1);
    Input::SetButton("LeftArrow", false);
    // A key released in the frame it was pressed still reads as held until the next frame begins.
    // Without this call the left arrow would keep pulling against the right one.
    Input::NewFrame();
    Input::SetButton("RightArrow", true);
    for (int i = 0; i < 200; ++i) cam->ApplyControls(1.0f / 60);
    EXPECT_FLOAT_EQ(cam->panX.Current(), 1);
    Input::SetButton("RightArrow", false);
    cam->FollowTarget(1.0f / 60);
    EXPECT_NEAR(camGo->transform()->position().x, 1.0f, 1e-5);
    // The aim point moved sideways too, so the camera looks straight ahead (+z).
    Vec3 f = camGo->transform()->forward();
    EXPECT_NEAR(f.x, 0, 1e-4);
}

// A control keeps its key's input once looked up: a key changed after a read, or a copy given
// another key, must read the key it now names.
TEST(CameraControlTest, AKeyChangedAfterAReadReadsItsNewKey) {
    // There is no fixture here, so the test clears the shared input itself, before it starts and
    // again at the end.
    Input::Reset();
    Input::NewFrame();
    game::CameraControl c{game::ControlTarget::PanX, 1, game::MouseAxis::None, "LeftArrow"};
    // This read comes before the press on purpose: it makes the control look its key up, which the
    // later key changes must then undo.
    EXPECT_FALSE(c.IsPressed());
    Input::SetButton("LeftArrow", true);
    EXPECT_TRUE(c.IsPressed());
    EXPECT_FLOAT_EQ(c.Value(0.5f), 0.5f);
    c.keyCode = "PageUp";
    EXPECT_FALSE(c.IsPressed()) << "still reading the old key";
    Input::SetButton("PageUp", true);
    EXPECT_TRUE(c.IsPressed());
    // The copy is taken after the original has read PageUp, so it could carry that lookup along.
    // PageUp stays down, so a copy still bound to it would wrongly read as pressed.
    game::CameraControl copy = c;
    copy.keyCode = "RightArrow";
    EXPECT_FALSE(copy.IsPressed());
    EXPECT_TRUE(c.IsPressed()) << "the original keeps its own key";
    copy.keyCode.clear();
    EXPECT_FALSE(copy.IsPressed());
    Input::SetButton("LeftArrow", false);
    Input::SetButton("PageUp", false);
    Input::NewFrame();  // a press released in its own frame still reads held
    EXPECT_FALSE(c.IsPressed());
    // The pointer's axes, read before any device set them, follow them once set.
    game::CameraControl wheel{game::ControlTarget::Distance, 2, game::MouseAxis::ScrollWheel};
    game::CameraControl x{game::ControlTarget::PanX, 1, game::MouseAxis::X};
    game::CameraControl y{game::ControlTarget::PanY, 1, game::MouseAxis::Y};
    EXPECT_FLOAT_EQ(wheel.Value(1), 0);
    Input::SetAxis("Mouse ScrollWheel", 0.5f);
    Input::SetAxis("Mouse X", 0.25f);
    Input::SetAxis("Mouse Y", -0.75f);
    // The wheel's sign is flipped: -(0.5 × 0.01 × 2 × 100) is -1. The X and Y axes below use the
    // same scale but keep their sign.
    EXPECT_NEAR(wheel.Value(0.01f), -1.0f, 1e-5);
    EXPECT_NEAR(x.Value(0.01f), 0.25f, 1e-5);
    EXPECT_NEAR(y.Value(0.01f), -0.75f, 1e-5);
    Input::Reset();
}

TEST_F(SmoothCameraTest, InstantModesPutTheCameraAtTheWantedPointLookingAtTheAimPoint) {
    cam->translationType = game::InterpolationType::Instant;
    cam->rotationType = game::InterpolationType::Instant;
    cam->lookAtOffset = Vec3(0, 1.5f, 0);
    targetGo->transform()->SetPosition(Vec3(4, 0, -2));
    targetGo->transform()->SetEulerAngles(Vec3(0, 90, 0));  // facing +x
    for (int frame = 0; frame < 3; ++frame) {
        cam->FollowTarget(1.0f / 60);
        // The hero faces +x, so three units behind it is towards -x: the wanted point is (1, 1,
        // -2), and the aim point is (4, 1.5, -2).
        Vec3 wanted = targetGo->transform()->TransformPoint(Vec3(0, 1, -3));
        EXPECT_NEAR(glm::length(camGo->transform()->position() - wanted), 0, 1e-4);
        Vec3 aim = targetGo->transform()->TransformPoint(Vec3(0, 1.5f, 0));
        Vec3 dir = glm::normalize(aim - camGo->transform()->position());
        EXPECT_NEAR(glm::dot(dir, camGo->transform()->forward()), 1, 1e-4);
    }
    // Already in place: neither position nor rotation changes.
    Quat before = camGo->transform()->rotation();
    cam->rotationType = game::InterpolationType::SphericalLinearInterpolation;
    // The aim point rises from 1.5 to 3 while the wanted position stays put, so any turn made in
    // this call would show up as an angle.
    cam->lookAtOffset = Vec3(0, 3, 0);
    cam->FollowTarget(1.0f / 60);
    EXPECT_NEAR(math::Angle(before, camGo->transform()->rotation()), 0, 1e-3);
}

TEST_F(SmoothCameraTest, EasedMovesApproachWithoutOvershoot) {
    targetGo->transform()->SetPosition(Vec3(0, 0, 10));
    camGo->transform()->SetPosition(Vec3(0, 1, -20));
    for (auto type :
         {game::InterpolationType::LinearInterpolation, game::InterpolationType::SphericalLinearInterpolation}) {
        cam->translationType = type;
        // Each easing type starts again 27 units from its goal; otherwise the second would begin
        // where the first arrived.
        camGo->transform()->SetPosition(Vec3(0, 1, -20));
        float last = 1e9f;
        for (int i = 0; i < 240; ++i) {
            cam->FollowTarget(1.0f / 60);
            // The goal is three behind and one above the hero at z 10. The distance to it may not
            // grow from one frame to the next, apart from rounding.
            float d = glm::length(camGo->transform()->position() - Vec3(0, 1, 7));
            EXPECT_LE(d, last + 1e-4f);
            last = d;
        }
        EXPECT_LT(last, 0.05f);
    }
}

// A solid between the point looked at and the camera pulls the camera in front of it, also one
// the head already brushes (a wall running past the hero's ear and across the line behind it,
// as when the hero jumps past a crate): the camera never films the solid instead of the hero.
TEST_F(SmoothCameraTest, TheCameraKeepsInFrontOfASolidBetweenItAndTheHero) {
    cam->translationType = game::InterpolationType::Instant;
    cam->bumper.collisionType = game::BumperCollision::None;  // the look-back ray alone misses these
    cam->lookAtOffset = Vec3(0, 1.4f, 0);
    const Vec3 aim(0, 1.4f, 0);
    struct Case {
        const char* what;
        Vec3 at;
        float yaw;  // degrees
        Vec3 size;
    };
    // The crate spans z -1.6 to -2.6 with its top at 1.2. The sight line drops from 1.4 to 1 over
    // three units and is at about 1.19 when it reaches the crate, so it only just enters it. The
    // wall's slight yaw puts its middle 0.15 beside the aim point at z 0 and on the line at z
    // -2.2.
    const Case cases[] = {
        {"a crate 1.6 m behind", Vec3(0, 0.6f, -2.1f), 0, Vec3(1, 1.2f, 1)},
        {"a wall brushing the head", Vec3(0, 1.5f, -2.2f), -3.9f, Vec3(0.1f, 3, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* solid = world->CreateGameObject("Solid");
        solid->transform()->SetPosition(c.at);
        solid->transform()->SetEulerAngles(Vec3(0, c.yaw, 0));
        solid->AddComponent<BoxCollider>()->size = c.size;
        ASSERT_TRUE(Physics::Linecast(aim, Vec3(0, 1, -3))) << "the solid stands in the way";
        // The camera starts beyond the solid, so it has to be brought across to the hero's side in
        // a single call.
        camGo->transform()->SetPosition(Vec3(0, 5, -9));
        cam->FollowTarget(1.0f / 60);
        const Vec3 at = camGo->transform()->position();
        RaycastHit h;
        EXPECT_FALSE(Physics::Linecast(aim, at, h))
            << "filmed through " << (h.gameObject() ? h.gameObject()->name : "");
        EXPECT_GE(glm::length(at - aim), game::SmoothCameraAdvanced::kMinDistance - 1e-3f);
        world->Destroy(solid);
        // The step clears the destroyed solid out of the world, so it cannot block the next case's
        // line.
        Step(*world, 1);
    }
}

TEST_F(SmoothCameraTest, RaycastBumperFindsAWallTwoUnitsBehindButNotThree) {
    cam->translationType = game::InterpolationType::Instant;
    struct Case {
        float wallZ;
        bool bumped;
    };
    // The near faces lie 1.9 and 2.9 behind the hero. Both are closer than the wanted point at 3,
    // yet only the first is within the ray's reach.
    for (const Case& c : {Case{-2.0f, true}, Case{-3.0f, false}}) {
        SCOPED_TRACE(c.wallZ);
        GameObject* wall = Wall(Vec3(0, 0, c.wallZ));
        Vec3 wanted = targetGo->transform()->TransformPoint(Vec3(0, 1, -3));
        float t = 0.25f;
        Vec3 got = cam->bumper.AdjustPosition(targetGo->transform(), camGo->transform(), wanted, t);
        if (c.bumped) {
            float hitZ = c.wallZ + 0.1f;  // the wall's near face
            EXPECT_NEAR(got.z, hitZ, 1e-3);
            EXPECT_NEAR(got.x, 0, 1e-3);
            // Height does not snap to the hit as z does: with t at 0.25 it is three quarters of
            // the hit's height plus one, and one quarter of the wanted height.
            EXPECT_NEAR(got.y, math::Lerp(cam->bumper.hit.point.y + 1.0f, wanted.y, t), 1e-4);
        } else {
            EXPECT_EQ(got, wanted);
        }
        world->Destroy(wall);
        Step(*world, 1);
    }
    // A ray that meets only the target itself is no obstacle.
    auto* body = targetGo->AddComponent<BoxCollider>();
    body->size = Vec3(1, 1, 6);
    // The box reaches from 0.5 to 6.5 behind the hero's pivot, across the stretch where the wall
    // was found.
    body->center = Vec3(0, 0, -3.5f);
    Vec3 wanted(0, 1, -3);
    EXPECT_EQ(cam->bumper.AdjustPosition(targetGo->transform(), camGo->transform(), wanted, 0.5f), wanted);
}

TEST_F(SmoothCameraTest, InstanceIsFoundOrAddedToTheMainCamera) {
    // The fixture's camera goes first, so that no tagged object is left and Instance has to return
    // null. From here on camGo and cam must not be used.
    world->Destroy(camGo);
    Step(*world, 1);
    EXPECT_EQ(SmoothCameraAdvanced::Instance(), nullptr);
    GameObject* main = world->CreateGameObject("Main");
    main->tag = "MainCamera";
    SmoothCameraAdvanced* made = SmoothCameraAdvanced::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject(), main);
    EXPECT_EQ(SmoothCameraAdvanced::Instance(), made);
    // FocusOn parents the camera to the target and keeps the ignore list in step.
    SmoothCameraAdvanced::FocusOn(targetGo);
    EXPECT_EQ(main->transform()->parent(), targetGo->transform());
    GameObject* other = world->CreateGameObject("Other");
    made->SetTarget(other);
    // Changing the target must swap the entry in the ignore list: the old target gone, the new one
    // there exactly once.
    int targets = 0, others = 0;
    for (auto& r : made->bumper.ourIgnores) {
        targets += r.Get() == targetGo;
        others += r.Get() == other;
    }
    EXPECT_EQ(targets, 0);
    EXPECT_EQ(others, 1);
}

TEST_F(SmoothCameraTest, DetectionTriggerTripsOnBodiesNotIgnored) {
    GameObject* vol = world->CreateGameObject("Bumper");
    auto* trig = vol->AddComponent<game::DetectionTrigger>();
    EXPECT_NE(vol->GetComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(vol->GetComponent<SphereCollider>()->isTrigger);
    GameObject* crate = world->CreateGameObject("Crate");
    crate->transform()->SetPosition(Vec3(0, 5, 0));
    crate->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // The crate waits five units up, outside the volume. Steps are needed after each move because
    // entering and leaving are noticed as the world runs.
    Step(*world, 3);
    EXPECT_FALSE(trig->IsTripped());
    // The capture has to exist before the crate moves in, since the message with its id and name
    // is written on entry.
    LogCapture log;
    crate->transform()->SetPosition(Vec3(0, 0, 0));
    Step(*world, 3);
    EXPECT_TRUE(trig->IsTripped());
    EXPECT_TRUE(log.Contains(std::to_string(crate->GetInstanceID()) + " Crate"));
    // Ignoring works at once, without a step, while the crate is still inside. The list is cleared
    // again so that the last checks depend on the crate leaving and not on it being ignored.
    trig->Ignores.push_back(crate);
    EXPECT_FALSE(trig->IsTripped());
    trig->Ignores.clear();
    crate->transform()->SetPosition(Vec3(0, 5, 0));
    Step(*world, 3);
    EXPECT_FALSE(trig->IsTripped());
    EXPECT_TRUE(trig->Inside.empty());
}

TEST_F(SmoothCameraTest, CameraTargetLooksAtItsTargetEveryFrame) {
    GameObject* looker = world->CreateGameObject("Looker");
    auto* ct = looker->AddComponent<game::CameraTarget>();
    ct->m_TargetOffset = targetGo->transform();
    targetGo->transform()->SetPosition(Vec3(5, 0, 5));
    Step(*world, 2);
    // From the origin, a target at (5, 0, 5) is equally far along x and z, which makes the yaw 45
    // degrees.
    EXPECT_NEAR(looker->transform()->eulerAngles().y, 45.0f, 1e-3);
}

}  // namespace
