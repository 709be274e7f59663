// Grouping a camera's renderers into instanced draws, without a GPU: what is left out, how
// groups form, what each instance carries, and what the render system reports per frame.
#include "TestSupport.h"

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sun.h"

#include <functional>
#include <map>

using namespace eng;

namespace {

// These tests group renderers into instanced draws on the CPU and check the result, with no window
// or GPU. Make adds an object to the world and records its renderer in `all`; Build passes `all`
// and the camera's current view to BuildDrawList, which fills the shared `list`. The tests then
// walk the groups, use each group's `first` and `count` to reach its instances, and turn an
// instance back into its renderer through the id in its red channel. Build returns a reference to
// `list`, so the next build changes what an earlier reference shows. The last test swaps in a
// recording device and steps the whole world to read the per-frame counts.
class DrawListTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The pixel sizes quoted in the coarse mesh test rest on this height of 720.
        Screen::SetSize(1280, 720);
        GameObject* go = world->CreateGameObject("cam");
        go->transform()->SetPosition({0, 2, -20});
        camera = go->AddComponent<Camera>();
    }
    // A renderer ahead of the camera; `id` makes its colour unique so an instance names it.
    MeshRenderer* Make(const char* mesh, int id, Vec3 pos, float alpha = 1) {
        GameObject* go = world->CreateGameObject(std::string(mesh) + std::to_string(id));
        go->transform()->SetPosition(pos);
        // Rotation and scale follow the id, so an instance given another renderer's matrix is
        // caught. Id 3, for example, turns by (30, 21, 0) degrees and scales by (1.3, 2, 0.5).
        go->transform()->SetEulerAngles({10.0f * static_cast<float>(id), 7.0f * static_cast<float>(id), 0});
        go->transform()->SetLocalScale({1 + 0.1f * static_cast<float>(id), 2, 0.5f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        // Dividing by 256 is exact in a float, so the id survives the trip through the colour: 21
        // becomes 0.08203125 and IdOf gets 21 back. An alpha below 1 puts the renderer among the
        // transparent ones.
        r->color = {static_cast<float>(id) / 256.0f, 0.5f, 0.25f, alpha};
        all.push_back(r);
        return r;
    }
    // `full`: every mesh full whatever its size on screen, for the cases about grouping by
    // mesh, shader and blend mode alone.
    const DrawList& Build(bool full = true) {
        // The view is read from the camera at each build, so a culling mask set by a test after
        // SetUp counts.
        DrawView view = RenderSystem::ViewOf(*camera);
        if (full) view.focalPixels = 0;
        BuildDrawList(all, view, list);
        return list;
    }
    // Which renderer an instance is, by its colour.
    int IdOf(const DrawInstance& d) const { return static_cast<int>(d.color.r * 256.0f + 0.5f); }

    Camera* camera = nullptr;
    // Plain pointers to components that belong to their objects. Clearing the vector only keeps
    // them out of the next build; the objects stay in the world.
    std::vector<MeshRenderer*> all;
    DrawList list;
};

void ExpectMat(const glm::mat4& got, const glm::mat4& want) {
    // glm indexes by column first, so a failure message reads [column][row].
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << "[" << c << "][" << r << "]";
}

TEST_F(DrawListTest, RenderersOfThreeMeshesAndTwoBlendModesMakeSixGroupsWithTheirOwnMatrices) {
    // Opaque ones spread through the scene order; transparent ones placed so that each mesh
    // forms one run from far to near (spheres farthest, then boxes, then capsules).
    const char* meshes[] = {"box", "sphere", "capsule"};
    std::map<int, MeshRenderer*> byId;
    int id = 1;
    for (int i = 0; i < 12; ++i, ++id) byId[id] = Make(meshes[i % 3], id, {static_cast<float>(i % 5) - 2, 1, 5});
    const float depthOf[] = {10, 20, 0};  // box, sphere, capsule
    // The depth bands do not overlap: spheres lie at z 20.1 to 20.7, boxes at 10 to 10.6, capsules
    // at 0.2 to 0.8. The 0.1 steps also give each transparent renderer a depth of its own, so the
    // sorted order has no ties.
    for (int i = 0; i < 9; ++i, ++id)
        byId[id] = Make(meshes[i % 3], id, {static_cast<float>(i) - 4, 1, depthOf[i % 3] + 0.1f * i}, 0.5f);

    const DrawList& l = Build();
    struct Want {
        PrimitiveKind mesh;
        bool transparent;
        uint32_t count;
    };
    const Want want[] = {
        {PrimitiveKind::Box, false, 4},   {PrimitiveKind::Sphere, false, 4}, {PrimitiveKind::Capsule, false, 4},
        {PrimitiveKind::Sphere, true, 3}, {PrimitiveKind::Box, true, 3},     {PrimitiveKind::Capsule, true, 3},
    };
    // Stops the test here on a mismatch, because the loop below indexes `want` by group number and
    // an extra group would read past its end.
    ASSERT_EQ(l.groups.size(), std::size(want));
    ASSERT_EQ(l.instances.size(), 21u);
    uint32_t next = 0;
    std::map<int, int> seen;
    for (size_t g = 0; g < l.groups.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        const DrawGroup& grp = l.groups[g];
        EXPECT_EQ(grp.mesh, want[g].mesh);
        EXPECT_EQ(grp.transparent, want[g].transparent);
        EXPECT_EQ(grp.count, want[g].count);
        // `next` is the sum of the counts so far, so the groups must start at 0, 4, 8, 12, 15 and
        // 18, with no gap or overlap.
        EXPECT_EQ(grp.first, next) << "groups tile the instance list";
        next += grp.count;
        // Both trackers start afresh in each group, from values that the first instance passes:
        // ids begin at 1 and depths stay far below 1e9.
        int lastId = 0;
        float lastDepth = 1e9f;
        for (uint32_t i = grp.first; i < grp.first + grp.count; ++i) {
            const DrawInstance& d = l.instances[i];
            int who = IdOf(d);
            ASSERT_TRUE(byId.count(who)) << who;
            MeshRenderer* r = byId[who];
            ++seen[who];
            EXPECT_EQ(r->kind(), grp.mesh);
            EXPECT_EQ(r->color.a < 1, grp.transparent);
            ExpectMat(d.model, r->transform()->localToWorldMatrix());
            EXPECT_EQ(d.color, r->color);
            if (grp.transparent) {
                // World z serves as depth because the camera looks straight along +z.
                float depth = r->transform()->position().z;
                EXPECT_LE(depth, lastDepth) << "back to front";
                lastDepth = depth;
            } else {
                EXPECT_GT(who, lastId) << "scene order inside an opaque group";
                lastId = who;
            }
        }
    }
    // Together with the loop below, this shows that no renderer is lost and none is drawn twice.
    EXPECT_EQ(seen.size(), byId.size());
    for (auto& [who, n] : seen) EXPECT_EQ(n, 1) << "renderer " << who << " drawn once";
}

TEST_F(DrawListTest, TransparentRenderersKeepTheirBackToFrontOrderAcrossMeshes) {
    // Far to near: box, sphere, box. Merging the two boxes would draw the near one first.
    Make("box", 1, {0, 1, 30}, 0.5f);
    Make("box", 2, {0, 1, 5}, 0.5f);
    Make("sphere", 3, {0, 1, 15}, 0.5f);
    Make("sphere", 4, {3, 1, 10});  // opaque: drawn before every transparent one
    const DrawList& l = Build();
    ASSERT_EQ(l.groups.size(), 4u);
    EXPECT_FALSE(l.groups[0].transparent);
    std::vector<int> order;
    for (size_t g = 1; g < l.groups.size(); ++g) {
        EXPECT_TRUE(l.groups[g].transparent);
        for (uint32_t i = l.groups[g].first; i < l.groups[g].first + l.groups[g].count; ++i)
            order.push_back(IdOf(l.instances[i]));
    }
    // The depths are 30, 15 and 5 for ids 1, 3 and 2. One group for both boxes would have given 1,
    // 2, 3.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

TEST_F(DrawListTest, PlainRenderersAndSceneryDrawInGroupsOfTheirOwnShaderThePlainOnesFirst) {
    // Boxes of both kinds interleaved in the scene: scenery (big, standing still) is patterned.
    auto sized = [&](int id, float size, Vec3 pos, float alpha = 1) {
        MeshRenderer* r = Make("box", id, pos, alpha);
        r->transform()->SetEulerAngles({0, 0, 0});
        // Replaces the scale Make derives from the id, since size is what separates the two kinds
        // here: 0.5 comes out plain, 3 patterned.
        r->transform()->SetLocalScale(Vec3(size));
        return r;
    };
    for (int i = 0; i < 6; ++i) sized(i + 1, i % 2 ? 3.0f : 0.5f, {static_cast<float>(i) - 3, 1, 5});
    // Glass far to near: plain, scenery, scenery, plain.
    sized(11, 0.5f, {0, 1, 30}, 0.5f);
    sized(12, 3.0f, {0, 1, 25}, 0.5f);
    sized(13, 3.0f, {0, 1, 20}, 0.5f);
    sized(14, 0.5f, {0, 1, 15}, 0.5f);
    const DrawList& l = Build();
    struct Want {
        bool transparent, patterned;
        std::vector<int> ids;
    };
    // Opaque boxes may be reordered, so the interleaved ids split into one plain and one patterned
    // group. Glass has to keep its depth order: 12 and 13 are neighbours and share a draw, while
    // 14 cannot join 11 across them.
    const Want want[] = {
        {false, false, {1, 3, 5}}, {false, true, {2, 4, 6}}, {true, false, {11}},
        {true, true, {12, 13}},    {true, false, {14}},
    };
    ASSERT_EQ(l.groups.size(), std::size(want));
    for (size_t g = 0; g < l.groups.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        EXPECT_EQ(l.groups[g].transparent, want[g].transparent);
        EXPECT_EQ(l.groups[g].patterned, want[g].patterned);
        std::vector<int> ids;
        for (uint32_t i = l.groups[g].first; i < l.groups[g].first + l.groups[g].count; ++i) {
            ids.push_back(IdOf(l.instances[i]));
            EXPECT_EQ(l.instances[i].pattern > 0.5f, want[g].patterned) << "the shader the instance needs";
        }
        EXPECT_EQ(ids, want[g].ids);
    }
}

TEST_F(DrawListTest, RoundMeshesThatCoverFewPixelsUseTheirCoarseMeshAndTheShadowMapAlwaysDoes) {
    // At 1280 x 720 and 60 degrees, one metre at 10 m spans 62 pixels.
    struct Case {
        const char* mesh;
        float size;   // metres across
        float ahead;  // metres in front of the camera
        bool coarse;
    };
    // The pixel figures match the diagonal of the mesh's bounds. The focal length is 360 / tan
    // 30°, about 623.5 pixels, so a 1 m sphere at 5 m gives 1.732 * 623.5 / 5 = 216. A capsule is
    // twice as tall as it is wide, which makes its diagonal 2.449 times its size: 0.12 m at 3 m
    // gives 61.
    const Case cases[] = {
        {"sphere", 1.0f, 5, false},    // 216 pixels
        {"sphere", 1.0f, 40, true},    // 27
        {"capsule", 0.12f, 3, true},   // a limb near by: 61
        {"capsule", 0.3f, 3, false},   // 152
        {"cylinder", 0.5f, 60, true},  // 13
        {"box", 0.1f, 60, false},      // a box is a box at any size
        {"plane", 0.05f, 60, false},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + " " + std::to_string(c.size) + " m at " + std::to_string(c.ahead));
        all.clear();
        // Placed at the camera's own height and straight ahead, so `ahead` is the true distance.
        MeshRenderer* r = Make(c.mesh, id++, {0, 2, -20 + c.ahead});
        r->transform()->SetEulerAngles({0, 0, 0});
        r->transform()->SetLocalScale(Vec3(c.size));
        const DrawList& l = Build(false);
        ASSERT_EQ(l.groups.size(), 1u);
        EXPECT_EQ(l.groups[0].coarse, c.coarse);
        DrawView sun = RenderSystem::ViewOf(*camera);
        sun.coarseOnly = true;
        // This refills the list that `l` refers to, so the check of the camera's own choice has to
        // come before it.
        BuildDrawList(all, sun, list, nullptr, true);
        ASSERT_EQ(list.groups.size(), 1u);
        // Boxes and planes have no coarse mesh and stay full even here, while the sphere 5 m away,
        // full for the camera, turns coarse.
        EXPECT_EQ(list.groups[0].coarse, HasCoarseMesh(r->kind())) << "in the shadow map";
    }
    // Coarse and full renderers of one mesh draw in groups of their own.
    all.clear();
    Make("sphere", 50, {0, 2, -15})->transform()->SetLocalScale(Vec3(1));
    Make("sphere", 51, {0, 2, 30})->transform()->SetLocalScale(Vec3(1));
    Make("sphere", 52, {1, 2, -14})->transform()->SetLocalScale(Vec3(1));
    const DrawList& l = Build(false);
    // Spheres 50 and 52, at 5 and about 6 m, share a group although 51, 50 m away, stands between
    // them in scene order.
    ASSERT_EQ(l.groups.size(), 2u);
    EXPECT_FALSE(l.groups[0].coarse);
    EXPECT_EQ(l.groups[0].count, 2u);
    EXPECT_TRUE(l.groups[1].coarse);
    EXPECT_EQ(IdOf(l.instances[l.groups[1].first]), 51);
}

TEST_F(DrawListTest, TheShadowMapLeavesOutCastersWhoseShadowCannotFallInTheCamerasView) {
    // The camera stands at (0, 2, -20) looking along +z; the sun comes down ahead and to the right.
    struct Case {
        const char* what;
        Vec3 at;
        float height;
        bool drawn;
    };
    // Each box is centred on `at`, so a figure at 0.9 with height 1.8 stands on the ground, and
    // the tower reaches from 0 to 24.
    const Case cases[] = {
        {"a figure in view", {0, 0.9f, -10}, 1.8f, true},
        {"a figure behind the camera", {0, 0.9f, -28}, 1.8f, false},
        {"a figure beside the camera, out of view, its shadow away from it", {-14, 0.9f, -19}, 1.8f, false},
        {"a ledge high above the view whose shadow falls in it", {0, 14, -18}, 0.5f, true},
        {"a tall tower behind the camera whose shadow reaches into the view", {-3, 12, -27}, 24, true},
    };
    const Frustum view = Frustum::FromMatrix(camera->viewProjection());
    const ShadowBox box = SunShadowBox(ShadowFocus(*camera), 1024);
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        all.clear();
        MeshRenderer* r = Make("box", id++, c.at);
        r->transform()->SetEulerAngles({0, 0, 0});
        r->transform()->SetLocalScale({0.5f, c.height, 0.5f});
        DrawView sun;
        sun.frustum = Frustum::FromMatrix(box.viewProjection);
        sun.forward = Sun::direction();
        // Without receivers each caster must pass, which proves that a zero further down comes
        // from the receiver test and not from the shadow box. The inner parentheses keep the comma
        // expression a single macro argument; it builds first and then reads the size.
        ASSERT_EQ((BuildDrawList(all, sun, list, nullptr, true), list.instances.size()), 1u) << "in the shadow box";
        // The view is borrowed by pointer, so `view` has to outlive the builds that use it.
        sun.receivers = &view;
        sun.shadowDrop = 10;
        BuildDrawList(all, sun, list, nullptr, true);
        EXPECT_EQ(list.instances.size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(DrawListTest, RenderersTheCameraMustNotShowAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer*)> hide;
    };
    GameObject* closedParent = world->CreateGameObject("closed");
    const Case cases[] = {
        {"renderer disabled", [](MeshRenderer* r) { r->SetEnabled(false); }},
        {"object inactive", [](MeshRenderer* r) { r->gameObject()->SetActive(false); }},
        {"parent inactive",
         [&](MeshRenderer* r) {
             r->transform()->SetParent(closedParent->transform());
             // The renderer's own object stays switched on; only its parent hides it.
             closedParent->SetActive(false);
         }},
        {"object being destroyed", [&](MeshRenderer* r) { world->Destroy(r->gameObject()); }},
        {"fully transparent", [](MeshRenderer* r) { r->color.a = 0; }},
        {"layer outside the culling mask", [](MeshRenderer* r) { r->gameObject()->layer = 5; }},
        {"behind the camera",
         [](MeshRenderer* r) {
             // The camera stands at z -20 and looks toward +z, so this is 20 m behind it.
             r->transform()->SetPosition({0, 1, -40});
         }},
    };
    camera->cullingMask = ~(1 << 5);
    // A sphere among boxes, so both the id and the mesh of the surviving group tell it from the
    // hidden renderer.
    MeshRenderer* control = Make("sphere", 99, {0, 1, 0});
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* r = Make("box", id, {1, 1, 0});
        ASSERT_EQ(Build().instances.size(), 2u) << "shown before it is hidden";
        c.hide(r);
        // No world step runs between hiding and building, so each change has to take effect at
        // once, even for an object whose destruction has only been asked for.
        const DrawList& l = Build();
        ASSERT_EQ(l.instances.size(), 1u);
        EXPECT_EQ(IdOf(l.instances[0]), 99);
        ASSERT_EQ(l.groups.size(), 1u);
        EXPECT_EQ(l.groups[0].mesh, PrimitiveKind::Sphere);
        // Make appended the hidden renderer last, so this removes exactly that one, including the
        // pointer to the object being destroyed.
        all.pop_back();  // the next case starts from the control alone
        ++id;
    }
    EXPECT_TRUE(control->isActiveAndEnabled());
    // A layer in the mask is drawn.
    control->gameObject()->layer = 4;
    EXPECT_EQ(Build().instances.size(), 1u);
}

TEST(NormalMatrixTest, TurnsNormalsAsTheInverseTransposeDoesIncludingMirroredObjects) {
    const glm::mat4 cases[] = {
        glm::mat4(1),
        glm::scale(glm::mat4(1), {3, 0.5f, 2}),
        glm::rotate(glm::scale(glm::translate(glm::mat4(1), {4, 5, 6}), {1, 4, 0.25f}), 0.7f,
                    glm::normalize(Vec3(1, 2, 3))),
        glm::scale(glm::rotate(glm::mat4(1), 1.2f, Vec3(0, 1, 0)), {-1, 1, 1}),  // mirrored
        glm::scale(glm::mat4(1), {-2, -3, -4}),
    };
    const Vec3 normals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, glm::normalize(Vec3(1, -1, 2))};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Cutting down to 3 x 3 drops the translation, which must not affect a direction.
        glm::mat3 want = glm::transpose(glm::inverse(glm::mat3(cases[i])));
        glm::mat3 got = NormalMatrix(cases[i]);
        for (Vec3 n : normals) {
            Vec3 w = glm::normalize(want * n), g = glm::normalize(got * n);
            // Lengths are normalized away, so only direction counts, and a flipped normal gives
            // -1. The sign matters for mirrored cases: scaling by (-2, -3, -4) has cofactors 12, 8
            // and 6, yet the inverse transpose holds -1/2, -1/3 and -1/4, pointing the other way.
            EXPECT_NEAR(glm::dot(w, g), 1.0f, 1e-5f) << "case " << i;
        }
    }
}

// Records what the render system hands a device; draws one call per group as the GL one does.
class RecordingDevice final : public GraphicsDevice {
public:
    void BeginFrame(int, int, Color) override { ++frames; }
    int DrawScene(const Camera&, const DrawList& list, bool) override {
        groups.push_back(list.groups.size());
        // The render system adds this return value to the frame's drawCalls, which is how the
        // counts below come about.
        return static_cast<int>(list.groups.size());
    }
    void DrawUi(const UiDrawList&, int, int) override {}
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    int frames = 0;
    std::vector<size_t> groups;
};

TEST_F(DrawListTest, TheRenderSystemCountsDrawCallsAndInstancesOfEachFrame) {
    for (int i = 0; i < 30; ++i) Make(i % 2 ? "box" : "cylinder", i + 1, {static_cast<float>(i % 6) - 3, 1, 5});
    Make("box", 40, {0, 1, 8}, 0.5f);
    auto& rs = world->GetSystem<RenderSystem>();
    testsupport::Step(*world, 1);
    EXPECT_EQ(rs.stats().drawCalls, 0) << "headless: nothing is drawn";

    RecordingDevice dev;
    struct Installed {
        explicit Installed(GraphicsDevice* d) { GraphicsDevice::SetCurrent(d); }
        // Clears the global device pointer when the scope ends. `dev` is declared earlier and so
        // destroyed later, which means the pointer never outlives it.
        ~Installed() { GraphicsDevice::SetCurrent(nullptr); }
    };
    // Held by pointer so that the device can be taken out before the test ends.
    auto installed = std::make_unique<Installed>(&dev);
    testsupport::Step(*world, 1);
    EXPECT_EQ(dev.frames, 1);
    EXPECT_EQ(rs.stats().drawCalls, 3);  // box, cylinder, and the transparent box
    EXPECT_EQ(rs.stats().groups, 3);
    // 15 cylinders, 15 opaque boxes and one transparent box.
    EXPECT_EQ(rs.stats().instances, 31);

    // A second camera draws the scene again: its draws add up in the same frame.
    GameObject* second = world->CreateGameObject("cam2");
    // The same spot as the first camera, so it sees the same 31 renderers and the totals double
    // exactly to 6 and 62.
    second->transform()->SetPosition({0, 2, -20});
    second->AddComponent<Camera>()->depth = 1;
    testsupport::Step(*world, 1);
    EXPECT_EQ(rs.stats().drawCalls, 6);
    EXPECT_EQ(rs.stats().instances, 62);
    installed.reset();
    testsupport::Step(*world, 1);
    // The counts start over with each frame; without a device they fall to zero instead of keeping
    // the last 6.
    EXPECT_EQ(rs.stats().drawCalls, 0);
}

}  // namespace
