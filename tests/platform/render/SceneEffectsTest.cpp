// The window's looks that reach the draw list, without a GPU: the hit flash on a struck figure,
// the dust of a landing, the pattern that marks scenery, and the sun's shadow box. Headless
// (no device) none of it happens.
#include "TestSupport.h"

#include "platform/core/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneEffects.h"
#include "platform/render/Sun.h"

using namespace eng;

namespace {

// Keeps the first camera's list of the last frame.
class KeepingDevice final : public GraphicsDevice {
public:
    void BeginFrame(int, int, Color) override { kept = false; }
    int DrawScene(const Camera&, const DrawList& list, bool) override {
        if (!kept) last = list;
        kept = true;
        return static_cast<int>(list.groups.size());
    }
    void DrawUi(const UiDrawList&, int, int) override {}
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    DrawList last;
    bool kept = false;
};

class SceneEffectsTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetSize(1280, 720);
        GameObject* cam = world->CreateGameObject("cam");
        cam->transform()->SetPosition({0, 3, -10});
        cam->transform()->SetEulerAngles({10, 0, 0});
        cam->AddComponent<Camera>();
        effects = &world->GetSystem<RenderSystem>().effects();
    }
    void TearDown() override {
        GraphicsDevice::SetCurrent(nullptr);
        WorldTest::TearDown();
    }
    MeshRenderer* Add(const char* name, Vec3 pos, Vec3 scale, Color c, Transform* parent = nullptr) {
        GameObject* go = world->CreateGameObject(name, parent);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->color = c;
        return r;
    }
    // The instance whose colour's red is `red` in the last drawn list (null: none).
    const DrawInstance* Find(float red) const {
        for (const DrawInstance& d : dev.last.instances)
            if (std::abs(d.color.r - red) < 1e-4f) return &d;
        return nullptr;
    }
    size_t Puffs() const {
        size_t n = 0;
        for (const DrawGroup& g : dev.last.groups)
            if (g.transparent && g.mesh == PrimitiveKind::Sphere) n += g.count;
        return n;
    }
    KeepingDevice dev;
    SceneEffects* effects = nullptr;
};

TEST_F(SceneEffectsTest, HeadlessAStrikeAndALandingLeaveNothingBehind) {
    GameObject* figure = world->CreateGameObject("figure");
    Add("arm", {0, 1, 0}, Vec3(0.3f), {0.1f, 0.2f, 0.3f, 1}, figure->transform());
    SceneEffects::HitFlash(*figure);
    SceneEffects::LandingDust({0, 0, 0}, 8);
    EXPECT_FALSE(effects->anyFlash());
    for (const SceneEffects::Puff& p : effects->puffs()) EXPECT_LT(p.age, 0);
}

TEST_F(SceneEffectsTest, AStruckFigureFlashesWhiteInAllItsPartsThenFadesBack) {
    GraphicsDevice::SetCurrent(&dev);
    GameObject* figure = world->CreateGameObject("figure");
    figure->AddComponent<Rigidbody>();
    MeshRenderer* torso = Add("torso", {0, 1, 0}, {0.4f, 0.6f, 0.3f}, {0.11f, 0.2f, 0.3f, 1}, figure->transform());
    Add("hand", {0.4f, 1, 0}, Vec3(0.15f), {0.12f, 0.2f, 0.3f, 1}, torso->transform());
    Add("bystander", {2, 1, 0}, Vec3(0.5f), {0.13f, 0.2f, 0.3f, 1});

    testsupport::Step(*world, 1);
    ASSERT_TRUE(Find(0.11f) && Find(0.12f) && Find(0.13f));
    EXPECT_EQ(Find(0.11f)->flash, 0);

    SceneEffects::HitFlash(*figure);
    testsupport::Step(*world, 1);
    // A frame into the flash: both parts (the hand two levels down) glow, the bystander not.
    EXPECT_GT(Find(0.11f)->flash, 0.7f);
    EXPECT_FLOAT_EQ(Find(0.12f)->flash, Find(0.11f)->flash);
    EXPECT_EQ(Find(0.13f)->flash, 0);
    const float early = Find(0.11f)->flash;
    testsupport::Step(*world, 3);
    EXPECT_LT(Find(0.11f)->flash, early) << "it fades";
    EXPECT_GT(Find(0.11f)->flash, 0);
    // Struck again: full strength again; then gone after its time.
    SceneEffects::HitFlash(*figure);
    testsupport::Step(*world, 1);
    EXPECT_FLOAT_EQ(Find(0.11f)->flash, early);
    testsupport::StepSeconds(*world, SceneEffects::kFlashSeconds + 0.05);
    EXPECT_EQ(Find(0.11f)->flash, 0);
    EXPECT_FALSE(effects->anyFlash());

    // A destroyed figure's flash ends with it.
    SceneEffects::HitFlash(*figure);
    Destroy(figure);
    testsupport::Step(*world, 2);
    EXPECT_FALSE(effects->anyFlash());
}

TEST_F(SceneEffectsTest, ALandingThrowsARingOfDustThatSpreadsFadesAndIsGone) {
    GraphicsDevice::SetCurrent(&dev);
    const Vec3 feet{1, 0, 2};
    SceneEffects::LandingDust(feet, 1);
    testsupport::Step(*world, 1);
    const size_t soft = Puffs();
    EXPECT_GE(soft, 8u);
    // Every puff starts near the feet, low, and moves away from them along the ground.
    float firstSpread = 0;
    for (const SceneEffects::Puff& p : effects->puffs()) {
        if (p.age < 0) continue;
        const Vec3 off = p.position - feet;
        EXPECT_LT(glm::length(Vec3(off.x, 0, off.z)), 0.6f);
        EXPECT_GT(glm::dot(Vec3(off.x, 0, off.z), Vec3(p.velocity.x, 0, p.velocity.z)), 0);
        EXPECT_LT(off.y, 0.3f);
        firstSpread += glm::length(Vec3(off.x, 0, off.z));
    }
    float firstAlpha = dev.last.instances.back().color.a;
    testsupport::StepSeconds(*world, 0.3);
    float spread = 0;
    for (const SceneEffects::Puff& p : effects->puffs())
        if (p.age >= 0) spread += glm::length(Vec3(p.position.x - feet.x, 0, p.position.z - feet.z));
    EXPECT_GT(spread, firstSpread * 1.5f) << "the ring widens";
    EXPECT_LT(dev.last.instances.back().color.a, firstAlpha) << "and fades";
    testsupport::StepSeconds(*world, SceneEffects::kDustSeconds);
    EXPECT_EQ(Puffs(), 0u);

    // A hard fall throws more.
    SceneEffects::LandingDust(feet, 12);
    testsupport::Step(*world, 1);
    EXPECT_GT(Puffs(), soft);
    // Many landings at once never hold more than the pool.
    for (int i = 0; i < 40; ++i) SceneEffects::LandingDust(feet, 12);
    testsupport::Step(*world, 1);
    EXPECT_EQ(Puffs(), SceneEffects::kMaxDust);
}

TEST_F(SceneEffectsTest, OnlyLargeStillRenderersArePatternedAsScenery) {
    GraphicsDevice::SetCurrent(&dev);
    struct Case {
        const char* name;
        Vec3 scale;
        bool onBody;
        bool scenery;
    } cases[] = {
        {"ground", {40, 1, 40}, false, true}, {"wall", {10, 2, 0.5f}, false, true},
        {"pillar", {1, 3, 1}, false, true},   {"crate", {1.2f, 1.2f, 1.2f}, false, false},
        {"car body", {2, 1, 4}, true, false}, {"limb", {0.2f, 0.6f, 0.2f}, true, false},
    };
    float red = 0.3f;
    for (const Case& c : cases) {
        GameObject* holder = world->CreateGameObject(c.name);
        if (c.onBody) holder->AddComponent<Rigidbody>()->isKinematic = true;
        Add(c.name, {0, 0, 5}, c.scale, {red, 0.5f, 0.5f, 1}, holder->transform());
        red += 0.05f;
    }
    testsupport::Step(*world, 1);
    red = 0.3f;
    for (const Case& c : cases) {
        const DrawInstance* d = Find(red);
        red += 0.05f;
        ASSERT_TRUE(d) << c.name;
        EXPECT_EQ(d->pattern, c.scenery ? 1.0f : 0.0f) << c.name;
    }
}

TEST(SunShadowBoxTest, TheFocusLandsMidMapAndASmallMoveDoesNotShiftTheShadowsByPartOfATexel) {
    const Vec3 focus{3, 0, 7};
    ShadowBox box = SunShadowBox(focus, 1024);
    EXPECT_NEAR(box.texel, 2 * kShadowReach / 1024, 1e-6f);
    Vec4 c = box.viewProjection * Vec4(focus, 1);
    EXPECT_NEAR(c.x, 0, 2.0f / 1024);
    EXPECT_NEAR(c.y, 0, 2.0f / 1024);
    EXPECT_GT(c.z, -1);
    EXPECT_LT(c.z, 1);
    // A point along the light from the focus falls on the same texel: the map looks along it.
    Vec4 below = box.viewProjection * Vec4(focus + Sun::direction() * 20.0f, 1);
    EXPECT_NEAR(below.x, c.x, 1e-4f);
    EXPECT_NEAR(below.y, c.y, 1e-4f);
    EXPECT_GT(below.z, c.z) << "farther from the sun is deeper";
    // Moving the focus by a little: a fixed world point moves in the map by whole texels only.
    const Vec3 probe{0, 0, 0};
    Vec4 a = SunShadowBox(focus, 1024).viewProjection * Vec4(probe, 1);
    for (float dx : {0.003f, 0.011f, 0.02f, 0.037f}) {
        Vec4 b = SunShadowBox(focus + Vec3(dx, 0, dx * 0.7f), 1024).viewProjection * Vec4(probe, 1);
        for (float shift : {(b.x - a.x) * 512.0f, (b.y - a.y) * 512.0f})
            EXPECT_NEAR(shift, std::round(shift), 1e-2f) << dx;
    }
}

}  // namespace
