/*
 * These tests run the drawing helpers without a window: font lookup, picture files and their
 * cache, screenshots, and the poser that turns a figure's limbs. File tests work in a temporary
 * directory, so each one decides exactly which files exist. Poser tests call static functions for
 * stances and angles, or build a small tree of named objects, pose it and read the local rotations
 * back. A pose is judged by turning a limb's hanging direction (0, -1, 0) with its rotation and
 * looking at where it points.
 */
#include "TestSupport.h"

#include "platform/media/PictureFile.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Widgets.h"

#include <fstream>

using namespace eng;

namespace {

TEST(FontsTest, AMissingFontIsAClearErrorNamingTheFileAndThePackage) {
    testsupport::TempDir dir;
    FontFiles f;
    std::string error;
    EXPECT_FALSE(LocateFonts(dir.path(), f, error));
    EXPECT_NE(error.find((dir.path() / "DejaVuSans.ttf").string()), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    // Only the bold face missing: the message names that one.
    std::ofstream(dir.path() / "DejaVuSans.ttf") << "x";
    // The regular face now exists, so the lookup gets past it and the error has to move on to the
    // bold one. One byte of text is enough for success here: the lookup is tested on presence, not
    // on font contents.
    EXPECT_FALSE(LocateFonts(dir.path(), f, error));
    EXPECT_NE(error.find("DejaVuSans-Bold.ttf"), std::string::npos) << error;
    std::ofstream(dir.path() / "DejaVuSans-Bold.ttf") << "x";
    EXPECT_TRUE(LocateFonts(dir.path(), f, error));
    EXPECT_EQ(f.bold, dir.path() / "DejaVuSans-Bold.ttf");
}

TEST(PictureFileTest, RgbWrittenAsPngReadsBackPixelForPixel) {
    testsupport::TempDir dir;
    const int w = 5, h = 3;
    std::vector<uint8_t> rgb(w * h * 3);
    // The 45 bytes wrap at 256 (the last is 44 * 17 = 748, stored as 236) yet all differ, because
    // 17 is odd. A swapped channel, row or column therefore cannot go unnoticed.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 17);
    auto path = dir.path() / "p.png";
    ASSERT_TRUE(PictureFile::SaveRgb(path, w, h, rgb.data()));
    int rw = 0, rh = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(PictureFile::Load(path, rw, rh, rgba, error)) << error;
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // Loading widens three bytes per pixel to four, hence the two strides; the added alpha must be
    // opaque.
    for (int i = 0; i < w * h; ++i) {
        EXPECT_EQ(rgba[i * 4 + 0], rgb[i * 3 + 0]);
        EXPECT_EQ(rgba[i * 4 + 1], rgb[i * 3 + 1]);
        EXPECT_EQ(rgba[i * 4 + 2], rgb[i * 3 + 2]);
        EXPECT_EQ(rgba[i * 4 + 3], 255);
    }
    EXPECT_FALSE(PictureFile::Load(dir.path() / "none.png", rw, rh, rgba, error));
}

class PicturesTest : public testsupport::WorldTest {};

TEST_F(PicturesTest, AMissingPictureIsReportedOnceNamingTheFileAndTheImageKeepsItsColour) {
    testsupport::TempDir content;
    std::filesystem::create_directories(content.path() / "ui");
    SceneManager::Configure(world.get(), content.path(), {});
    // The cache is reached through static calls and outlives a single test, so answers from an
    // earlier content folder are dropped first.
    Pictures::ClearCache();
    LogCapture log;
    GameObject* a = world->CreateGameObject("Badge");
    Image* img = a->AddComponent<Image>();
    EXPECT_EQ(log.Count("ui: picture"), 0);  // no picture named: nothing to report
    img->sprite = "hero_face";
    GameObject* b = world->CreateGameObject("Badge2");
    // Switched off before the Image is added, so that the sprite name is already set when the
    // component wakes. The first badge woke with an empty name instead.
    b->SetActive(false);
    b->AddComponent<Image>()->sprite = "hero_face";
    b->SetActive(true);  // wakes now
    EXPECT_EQ(log.Count("hero_face"), 1);
    EXPECT_TRUE(log.Contains((content.path() / "ui" / "hero_face.png").string()));
    EXPECT_EQ(Pictures::Get("hero_face"), nullptr);
    EXPECT_EQ(log.Count("hero_face"), 1);  // still once

    // A name not asked for before, so the remembered miss of the other picture plays no part. Byte
    // 2 of the only pixel is its blue, 30.
    const uint8_t px[3] = {10, 20, 30};
    ASSERT_TRUE(PictureFile::SaveRgb(content.path() / "ui" / "dot.png", 1, 1, px));
    const Picture* p = Pictures::Get("dot");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 1);
    EXPECT_EQ(p->rgba[2], 30);
    Pictures::ClearCache();
}

TEST(ScreenshotTest, HeadlessThereIsNothingToCaptureAndNoFileIsWritten) {
    testsupport::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(CaptureScreenshot(dir.path() / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
    EXPECT_TRUE(log.Contains("without a window"));
}

TEST(FigurePoserTest, StateNamesPickStancesByKeyword) {
    using S = PrimitiveFigurePoser::Stance;
    // Names match by a keyword anywhere in them, as in "AttackStrong". A name without one, or an
    // empty name, gives Rest, which is a different stance from Idle.
    const std::pair<const char*, S> cases[] = {
        {"Idle", S::Idle},         {"Locomotion", S::Walk},     {"Walk_Forward", S::Walk}, {"Run", S::Run},
        {"Punch_Left", S::Attack}, {"AttackStrong", S::Attack}, {"Kick", S::Kick},         {"Block", S::Block},
        {"Jump", S::Jump},         {"Roll", S::Roll},           {"FlyForward", S::Fly},    {"Victory", S::Victory},
        {"Dead", S::Dead},         {"DeathFall", S::Dead},      {"Taunt", S::Rest},        {"", S::Rest},
    };
    for (auto& [name, want] : cases) EXPECT_EQ(PrimitiveFigurePoser::StanceFor(name), want) << name;
}

TEST(FigurePoserTest, LocomotionRunsWhenFastAndAStrafeStepsSideways) {
    using S = PrimitiveFigurePoser::Stance;
    EXPECT_EQ(PrimitiveFigurePoser::StanceFor("Strafe Locomotion"), S::Strafe);
    EXPECT_EQ(PrimitiveFigurePoser::StanceFor("Strafe_Left"), S::Strafe);
    // A quarter into the stride the legs are furthest apart.
    const float walk = PrimitiveFigurePoser::BoneAngles(S::Walk, "LeftUpperLeg", 0.25f).x;
    const float run = PrimitiveFigurePoser::BoneAngles(S::Run, "LeftUpperLeg", 0.25f).x;
    // A negative x angle swings a hanging leg toward +z: at -30 degrees its z is 0.5. Further
    // forward therefore means a smaller number.
    EXPECT_LT(run, walk - 10) << "a run swings the leg further forward";
    const float slow = PrimitiveFigurePoser::BoneAngles(S::Walk, "LeftUpperLeg", 0.25f, 0.3f).x;
    EXPECT_NEAR(slow, walk * 0.3f, 1e-3f) << "a slow step is a short one";
    // Strafing right, the right leg opens toward +x; left, the left leg toward -x.
    EXPECT_GT(PrimitiveFigurePoser::BoneAngles(S::Strafe, "RightUpperLeg", 0.25f, 1, 1).z, 10);
    EXPECT_LT(PrimitiveFigurePoser::BoneAngles(S::Strafe, "LeftUpperLeg", 0.25f, 1, -1).z, -10);
}

class PosedFigureTest : public testsupport::WorldTest {};

TEST_F(PosedFigureTest, TheMagnitudeTurnsALocomotionIntoARun) {
    GameObject* root = world->CreateGameObject("Enemy");
    GameObject* leg = world->CreateGameObject("LeftUpperLeg", root->transform());
    PrimitiveFigurePoser poser;
    auto legForward = [&](float magnitude) {
        FigureLayer l{"Locomotion", 0.25f, 1};
        l.magnitude = magnitude;
        poser.Pose(*root->transform(), {l});
        return (leg->transform()->localRotation() * Vec3(0, -1, 0)).z;  // how far the foot swings forward
    };
    // One poser and one leg serve all three calls, so each pose must start from the rest rotation;
    // if turns added up, the later results would depend on the earlier ones.
    const float walking = legForward(0.5f), running = legForward(1.0f), creeping = legForward(0.1f);
    EXPECT_GT(running, walking + 0.1f);
    EXPECT_LT(creeping, walking * 0.6f);
    EXPECT_GT(creeping, 0.0f);
}

class FigureTest : public testsupport::WorldTest {};

TEST_F(FigureTest, ThePoserTurnsNamedLimbsRelativeToTheirRestAndLeavesOthersAlone) {
    GameObject* root = world->CreateGameObject("Hero");
    GameObject* hips = world->CreateGameObject("Hips", root->transform());
    GameObject* arm = world->CreateGameObject("RightUpperArm", hips->transform());
    GameObject* cape = world->CreateGameObject("Cape", hips->transform());
    // Set before the first Pose, since the poser is given only the transforms and has to learn the
    // rest rotation from them.
    arm->transform()->SetLocalEulerAngles({0, 0, 10});  // its own rest pose
    PrimitiveFigurePoser poser;
    poser.Pose(*root->transform(), {{"Punch", 0.5f, 1}});
    // Mid-punch the right arm swings forward: its hanging direction points along +z.
    Vec3 hang = arm->transform()->localRotation() * Vec3(0, -1, 0);
    // Above 0.9 means within about 26 degrees of straight ahead.
    EXPECT_GT(hang.z, 0.9f);
    EXPECT_EQ(cape->transform()->localRotation(), math::Identity());
    // Back to idle: the arm returns near its own rest, not to identity.
    poser.Pose(*root->transform(), {{"Idle", 0.0f, 1}});
    // The 7 degrees leave room for idle movement but still tell the two outcomes apart: an arm
    // reset to identity would be 10 degrees away.
    EXPECT_LT(math::Angle(arm->transform()->localRotation(), math::Euler(0, 0, 10)), 7.0f);
    // Flying tips the whole body forward.
    poser.Pose(*root->transform(), {{"Fly", 0.0f, 1}});
    EXPECT_GT((hips->transform()->localRotation() * Vec3(0, 1, 0)).z, 0.9f);
}

TEST_F(FigureTest, AFigureBuiltWhereADestroyedOneWasKeepsItsOwnRestPose) {
    // Figures come and go (enemies die and spawn); a new limb may get a dead one's address,
    // and must still be posed relative to its own rest rotation.
    PrimitiveFigurePoser poser;
    std::vector<std::pair<GameObject*, Quat>> standing;  // kept alive: the table holds live and dead limbs
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("figure " + std::to_string(i));
        GameObject* root = world->CreateGameObject("Enemy");
        GameObject* hips = world->CreateGameObject("Hips", root->transform());
        GameObject* arm = world->CreateGameObject("LeftUpperArm", hips->transform());
        // Neighbouring figures differ by at least one degree, far above the 0.01 tolerance, so a
        // rest rotation taken over from the previous figure fails the check.
        const Quat rest = math::Euler(0, 0, static_cast<float>(i % 80));
        arm->transform()->SetLocalRotation(rest);
        poser.Pose(*root->transform(), {{"Nothing", 0, 1}});  // the rest stance: every limb at rest
        ASSERT_LT(math::Angle(arm->transform()->localRotation(), rest), 0.01f);
        poser.Pose(*root->transform(), {{"Punch", 0.5f, 1}});
        poser.Pose(*root->transform(), {{"Nothing", 0, 1}});
        ASSERT_LT(math::Angle(arm->transform()->localRotation(), rest), 0.01f) << "back to its own rest";
        // Every tenth figure stays, 30 in all, and the other 270 are destroyed among them.
        if (i % 10 == 0) {
            poser.Pose(*root->transform(), {{"Punch", 0.5f, 1}});  // left mid-swing
            standing.push_back({root, rest});
        } else {
            world->Destroy(root);
            // Stepping the world after Destroy lets the removal finish before the next figure is
            // built, which is what makes reuse of an address possible.
            testsupport::Step(*world, 1);
        }
    }
    for (auto& [g, rest] : standing) {
        Transform* arm = g->transform()->GetChild(0)->GetChild(0);
        // Confirms the arm is still mid-swing; otherwise the check after the next pose could pass
        // without the poser restoring anything.
        ASSERT_GT(math::Angle(arm->localRotation(), rest), 10.0f);
        poser.Pose(*g->transform(), {{"Nothing", 0, 1}});
        EXPECT_LT(math::Angle(arm->localRotation(), rest), 0.01f) << "a standing figure's rest is still known";
    }
}

}  // namespace
