/*
 * Builds small worlds of cameras and renderers and compares what they report with values worked
 * out by hand. Projection is checked in both directions on a 1280 by 720 screen. The choice of
 * main camera is checked after each change that could move it, partly against a plain search that
 * keeps nothing between calls. The remaining tests cover renderer bounds, the notices sent when an
 * object enters or leaves view, and the frustum test on its own. Where a change takes effect only
 * with a frame, Step advances the world.
 */
#include "TestSupport.h"

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <functional>

using namespace eng;
using testsupport::Step;

namespace {

class CameraTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Fixes the screen centre at (640, 360) and the aspect ratio at 16:9, both of which the
        // expected values below rely on.
        Screen::SetSize(1280, 720);
    }
    // Angles are in degrees. The camera gets no tag, so it becomes main only while no enabled
    // tagged camera exists.
    Camera* MakeCamera(const std::string& name, Vec3 pos, Vec3 euler) {
        GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

void ExpectVec(const Vec3& got, const Vec3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, ScreenPointsFollowTheGamesLeftHandedConvention) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});  // looks along +z
    // The third component is the distance along the view axis in world units, not a normalised
    // depth: a point 10 ahead comes back with z = 10.
    ExpectVec(cam->WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 1e-3f);
    Vec3 right = cam->WorldToScreenPoint({1, 0, 10});
    Vec3 up = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 640);  // +x is on the right
    EXPECT_NEAR(right.y, 360, 1e-3f);
    EXPECT_GT(up.y, 360);  // +y is up (screen y grows upward)
    // The top edge of the view at 10 m is 10 * tan(30 deg) above the axis.
    ExpectVec(cam->WorldToScreenPoint({0, 10 * std::tan(30 * math::kDeg2Rad), 10}), {640, 720, 10}, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind

    // Turned to face +x (positive yaw turns +z toward +x): a point ahead on +x is centred.
    cam->transform()->SetEulerAngles({0, 90, 0});
    ExpectVec(cam->WorldToScreenPoint({7, 0, 0}), {640, 360, 7}, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({7, 0, -1}).x, 640);  // -z is now to the right
}

TEST_F(CameraTest, AScreenPointsRayPassesThroughTheWorldPointThatProjectedThere) {
    Camera* cam = MakeCamera("cam", {3, 4, -6}, {20, 35, 0});
    // All three points lie in front of the camera, and none is at the screen centre, so an error
    // in either axis would show.
    for (Vec3 p : {Vec3{2, 1, 8}, Vec3{-4, 0, 3}, Vec3{10, 6, 12}}) {
        Vec3 s = cam->WorldToScreenPoint(p);
        Ray r = cam->ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
        Vec3 toP = p - r.origin;
        // p lies on the ray: the cross product of the direction and the offset vanishes.
        EXPECT_NEAR(glm::length(glm::cross(r.direction, toP)), 0.0f, 1e-2f) << s.x << "," << s.y;
        // The cross product also vanishes for a point directly behind the origin; the positive dot
        // product rules that out.
        EXPECT_GT(glm::dot(r.direction, toP), 0);
        // The full inverse works because s still carries the distance in z; x and y alone fix only
        // the ray.
        ExpectVec(cam->ScreenToWorldPoint(s), p, 1e-2f);
    }
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirstEnabledOne) {
    Camera* a = MakeCamera("a", {0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera("b", {0, 0, 0}, {0, 0, 0});
    // Neither camera is tagged yet, so the one created first wins.
    EXPECT_EQ(Camera::main(), a);
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    // The tagged camera is disabled and the other one's object is switched off, which leaves no
    // candidate.
    EXPECT_EQ(Camera::main(), nullptr);

    // The answer is kept between calls; every change that matters is still seen at once.
    a->gameObject()->SetActive(true);
    b->SetEnabled(true);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->tag = "Untagged";  // the kept one loses its tag
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);
    Camera* c = MakeCamera("c", {0, 0, 0}, {0, 0, 0});
    c->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a) << "the first tagged one, not the newest";
    world->Destroy(a->gameObject());
    // Asked before any step has run: a requested destruction must count immediately, even though
    // the object is removed later.
    EXPECT_EQ(Camera::main(), c) << "one being destroyed is no longer main";
    Step(*world, 1);
    EXPECT_EQ(Camera::main(), c);
}

// The rule main() keeps an answer for, searched afresh.
Camera* SearchMain(const World& w) {
    // Fallback for a world without a tagged camera. A tagged one returns at once from the loop,
    // even when an untagged one came earlier.
    Camera* first = nullptr;
    for (auto& go : w.objects()) {
        if (!go->activeInHierarchy() || go->DestroyRequested()) continue;
        for (Camera* c : go->GetComponents<Camera>()) {
            if (!c->isActiveAndEnabled()) continue;
            if (c->CompareTag("MainCamera")) return c;
            if (!first) first = c;
        }
    }
    return first;
}

TEST_F(CameraTest, TheKeptMainCameraGivesWayToEveryChangeThatMovesTheAnswer) {
    // Named after their part in the cases and created in this order: off is tagged but disabled,
    // plain is untagged, a is the expected answer, and b is the tagged runner-up.
    struct Cams {
        Camera *off, *plain, *a, *b;
    };
    struct Case {
        const char* name;
        std::function<void(World&, Cams&)> change;
        const char* expected;  // object name of the answer
    };
    const Case cases[] = {
        {"nothing changed", [](World&, Cams&) {}, "a"},
        {"an untagged camera found before it takes the tag",
         [](World&, Cams& c) { c.plain->gameObject()->tag = "MainCamera"; }, "plain"},
        {"it loses its tag", [](World&, Cams& c) { c.a->gameObject()->tag = "Untagged"; }, "b"},
        {"it is disabled", [](World&, Cams& c) { c.a->SetEnabled(false); }, "b"},
        {"its object is switched off", [](World&, Cams& c) { c.a->gameObject()->SetActive(false); }, "b"},
        {"its object is destroyed", [](World& w, Cams& c) { w.Destroy(c.a->gameObject()); }, "b"},
        {"an earlier tagged camera is enabled", [](World&, Cams& c) { c.off->SetEnabled(true); }, "off"},
        {"a camera before it is destroyed", [](World& w, Cams& c) { w.Destroy(c.plain->gameObject()); }, "a"},
        {"a later tagged camera is added",
         [](World& w, Cams&) {
             GameObject* go = w.CreateGameObject("late");
             go->tag = "MainCamera";
             go->AddComponent<Camera>();
         },
         "a"},
    };
    for (const Case& c : cases) {
        // Clears out the previous case. The step lets the destruction finish, so that old cameras
        // cannot take part in the next search.
        world->DestroyScene();
        Step(*world, 1);
        // Braced initialisers are evaluated from left to right, so the cameras are created in the
        // listed order, on which the expected names depend.
        Cams cams{MakeCamera("off", {}, {}), MakeCamera("plain", {}, {}), MakeCamera("a", {}, {}),
                  MakeCamera("b", {}, {})};
        for (const char* n : {"off", "a", "b"}) world->Find(n)->tag = "MainCamera";
        cams.off->SetEnabled(false);
        // Asking before the change makes sure there is a kept answer that could go stale.
        ASSERT_EQ(Camera::main(), cams.a) << c.name;
        ASSERT_EQ(Camera::main(), cams.a) << c.name;  // kept from the first ask
        c.change(*world, cams);
        Camera* got = Camera::main();
        // Two independent checks: the fresh search confirms the rule, and the name below confirms
        // that the case moved the answer where it was meant to.
        EXPECT_EQ(got, SearchMain(*world)) << c.name;
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_EQ(got->gameObject()->name, c.expected) << c.name;
        Step(*world, 1);
        EXPECT_EQ(Camera::main(), SearchMain(*world)) << c.name << ", a frame later";
    }
}

TEST_F(CameraTest, RendererBoundsFollowScaleAndRotation) {
    GameObject* go = world->CreateGameObject("pillar");
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "cylinder";  // 1 across, 2 tall
    go->transform()->SetPosition({5, 1, 2});
    go->transform()->SetLocalScale({2, 3, 2});
    Bounds b = r->bounds();
    ExpectVec(b.center, {5, 1, 2}, 1e-4f);
    // Extents are half sizes. The cylinder's 0.5, 1, 0.5 times the scale 2, 3, 2 gives 1, 3, 1,
    // and a quarter turn about z swaps x and y.
    ExpectVec(b.extents, {1, 3, 1}, 1e-4f);
    go->transform()->SetEulerAngles({0, 0, 90});  // lying on its side along x
    ExpectVec(r->bounds().extents, {3, 1, 1}, 1e-4f);
}

// Only counts the notices. It sits on the same object as the renderer, so it hears about that
// renderer's visibility.
struct Watcher : Behaviour, VisibilityListener {
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

TEST_F(CameraTest, VisibilityNoticesFollowTheCameraPassFrustumTest) {
    MakeCamera("cam", {0, 1, -10}, {0, 0, 0});
    GameObject* box = world->CreateGameObject("box");
    auto* r = box->AddComponent<MeshRenderer>();
    auto* w = box->AddComponent<Watcher>();
    auto& rs = world->GetSystem<RenderSystem>();

    Step(*world, 3);  // headless: no device and no camera pass, so never seen
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(w->visible, 0);

    struct Move {
        const char* what;
        Vec3 pos;
        bool seen;
    };
    const Move moves[] = {
        {"ahead", {0, 1, 0}, true},
        {"still ahead", {1, 1, 5}, true},
        {"behind the camera", {0, 1, -20}, false},
        {"far off to the side", {200, 1, 0}, false},
        {"beyond the far plane", {0, 1, 1200}, false},
        {"straddling the left edge", {-10.5f, 1, 0}, true},
    };
    // Expected totals change only on a transition. The moves produce one appearance at the start,
    // one disappearance behind the camera and a second appearance at the left edge, ending at 2
    // and 1.
    int expectVisible = 0, expectInvisible = 0;
    bool was = false;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        // At distance 10 the view is about 10.26 wide to each side. The last position, -10.5,
        // therefore puts the box's centre outside while part of it still reaches in.
        box->transform()->SetPosition(m.pos);
        rs.UpdateVisibility();
        rs.UpdateVisibility();  // no change: no second notice
        if (m.seen && !was) ++expectVisible;
        if (!m.seen && was) ++expectInvisible;
        was = m.seen;
        EXPECT_EQ(r->isVisible(), m.seen);
        EXPECT_EQ(w->visible, expectVisible);
        EXPECT_EQ(w->invisible, expectInvisible);
    }
    // Switching the renderer off while seen is becoming invisible; so is losing the camera.
    r->SetEnabled(false);
    // This notice arrives from disabling alone, with no visibility update or step in between.
    EXPECT_EQ(w->invisible, expectInvisible + 1);
    r->SetEnabled(true);
    rs.cameraPass = true;  // the same test inside the frame's draw step
    Step(*world, 1);
    EXPECT_EQ(w->visible, expectVisible + 1);
    // With no camera left, the next frame's pass must count the object as unseen rather than keep
    // its last state.
    Camera::main()->SetEnabled(false);
    Step(*world, 1);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(w->invisible, expectInvisible + 2);
}

TEST(FrustumTest, BoxesAreInsideOutsideOrStraddling) {
    // An identity matrix puts the side planes at -1 and 1. The box centred at 1.05 spans 0.95 to
    // 1.15 and crosses the plane, while the one at 1.2 starts at 1.1 and misses it.
    glm::mat4 ortho(1);  // clip space itself: the cube -1..1
    Frustum f = Frustum::FromMatrix(ortho);
    EXPECT_TRUE(f.Intersects({{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));
    EXPECT_TRUE(f.Intersects({{1.05f, 0, 0}, {0.1f, 0.1f, 0.1f}}));
    EXPECT_FALSE(f.Intersects({{1.2f, 0, 0}, {0.1f, 0.1f, 0.1f}}));
    EXPECT_FALSE(f.Intersects({{0, 0, -3}, {1, 1, 1}}));
    EXPECT_TRUE(f.Contains({0.99f, -0.99f, 0.5f}));
    EXPECT_FALSE(f.Contains({0, 1.01f, 0}));
}

}  // namespace
