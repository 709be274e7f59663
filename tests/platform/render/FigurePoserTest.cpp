// The drawn figures' poses: a death is a fall that starts from standing, not a pose held
// from the first frame; a lift holds both arms up under the load; upper layers and cross-fades
// blend over the base, a death taking the whole body.
#include "TestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/render/FigurePoser.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using eng::PrimitiveFigurePoser;
using Stance = PrimitiveFigurePoser::Stance;

namespace {

TEST(FigurePoserTest, TheDeathPoseFallsFromStandingToLyingWithoutAJump) {
    EXPECT_EQ(PrimitiveFigurePoser::StanceFor("Dead"), Stance::Dead);
    auto hips = [](float t) { return PrimitiveFigurePoser::BoneAngles(Stance::Dead, "Hips", t).x; };
    EXPECT_NEAR(hips(0), 0.0f, 1e-4f) << "the first frame is still upright";
    EXPECT_NEAR(hips(0.7f), -90.0f, 1e-3f);
    EXPECT_NEAR(hips(1.0f), -90.0f, 1e-3f) << "lies still at the end";
    // No jump between frames of a 1.5 s state at 60 frames a second.
    float last = hips(0);
    for (int f = 1; f <= 90; ++f) {
        float now = hips(f / 90.0f);
        EXPECT_LE(std::abs(now - last), 4.0f) << "frame " << f;
        EXPECT_LE(now, last + 1e-4f) << "only ever tips further";
        last = now;
    }
    // The arms stay near the body rather than held out in a T.
    for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
        EXPECT_LT(std::abs(PrimitiveFigurePoser::BoneAngles(Stance::Dead, "LeftUpperArm", t).z), 45.0f);
        EXPECT_LT(std::abs(PrimitiveFigurePoser::BoneAngles(Stance::Dead, "RightUpperArm", t).z), 45.0f);
    }
}

}  // namespace

TEST(FigurePoserTest, TheLiftHoldsBothArmsOverheadAndIsNotTakenForFlying) {
    EXPECT_EQ(PrimitiveFigurePoser::StanceFor("Lift"), Stance::Lift);
    EXPECT_EQ(PrimitiveFigurePoser::StanceFor("Carry Heavy"), Stance::Lift);
    EXPECT_EQ(PrimitiveFigurePoser::StanceFor("Fly"), Stance::Fly);
    for (float t : {0.0f, 0.3f, 0.8f})
        for (const char* arm : {"LeftUpperArm", "RightUpperArm"})
            EXPECT_LT(PrimitiveFigurePoser::BoneAngles(Stance::Lift, arm, t).x, -150.0f) << arm << " at " << t;
}

namespace {

class FigureLayersTest : public testsupport::WorldTest {
protected:
    // A figure with every bone the poser knows, hanging one below the other, standing at rest.
    void SetUp() override {
        WorldTest::SetUp();
        root = world->CreateGameObject("Figure")->transform();
        for (const char* b : {"Hips", "Spine", "Chest", "Head", "LeftUpperArm", "LeftLowerArm", "RightUpperArm",
                              "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg"}) {
            eng::GameObject* g = world->CreateGameObject(b, root);
            if (std::string(b) == "Hips") g->transform()->SetLocalPosition({0, 1, 0});
            bones[b] = g->transform();
        }
    }
    std::map<std::string, eng::Transform*> Pose(const std::vector<eng::FigureLayer>& layers) {
        poser.Pose(*root, layers);
        return bones;
    }
    static eng::FigureLayer Layer(const char* state, float t, const char* next = "", float blend = 0) {
        eng::FigureLayer l{state, t, 1};
        l.next = next;
        l.nextTime = 0;
        l.blend = blend;
        return l;
    }
    eng::Transform* root = nullptr;
    std::map<std::string, eng::Transform*> bones;
    PrimitiveFigurePoser poser;
};

TEST_F(FigureLayersTest, ADeathOnTheUpperLayerMovesTheWholeBodyWhateverTheBaseLayerIsDoing) {
    // The finished fall: lying on the back with the hips near the ground, whether the figure
    // stood, ran or struck when it died.
    std::map<std::string, eng::Quat> lying;
    for (const char* base : {"Idle", "Locomotion", "WeakAttack1", "Block"}) {
        SCOPED_TRACE(base);
        Pose({Layer(base, 0.3f), Layer("Dead", 1)});
        EXPECT_LT((bones["Hips"]->localRotation() * eng::Vec3(0, 1, 0)).y, 0.1f) << "the body lies flat";
        EXPECT_LT(bones["Hips"]->localPosition().y, 0.2f) << "on the ground, not at standing height";
        for (auto& [name, t] : bones) {
            if (lying.count(name) == 0) lying[name] = t->localRotation();
            EXPECT_LT(eng::math::Angle(t->localRotation(), lying[name]), 0.01f) << name << " shows the base layer";
        }
    }
    // Back on its feet (a hero after a restart): the hips stand where they stood.
    Pose({Layer("Idle", 0), Layer("Empty", 0)});
    EXPECT_NEAR(bones["Hips"]->localPosition().y, 1.0f, 1e-5f);
    EXPECT_GT((bones["Hips"]->localRotation() * eng::Vec3(0, 1, 0)).y, 0.99f);
}

TEST_F(FigureLayersTest, ACrossFadeShowsAsABlendSoAFallBeginsWithTheFade) {
    struct Case {
        const char* upper;
        float time;
        const char* next;  // begun just now (its time is 0)
        float blend;
        float minTip, maxTip;  // degrees the hips have tipped back from upright
    };
    const Case cases[] = {
        {"Empty", 0, "", 0, 0, 0.01f},              // nothing of its own: the standing base shows
        {"Empty", 0, "Dead", 0.5f, 0, 0.01f},       // fading into a fall that has not begun yet
        {"Dead", 0.3f, "", 0, 20, 70},              // on the way down
        {"Dead", 1, "", 0, 89.9f, 90.01f},          // lying
        {"Reaction Front", 0.5f, "", 0, 0, 0.01f},  // a flinch leaves the hips alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " -> " + c.next);
        Pose({Layer("Idle", 0), Layer(c.upper, c.time, c.next, c.blend)});
        const float tip = eng::math::Angle(bones["Hips"]->localRotation(), eng::math::Identity());
        EXPECT_GE(tip, c.minTip);
        EXPECT_LE(tip, c.maxTip);
    }
    // Half-way through a fade into a fall under way, the body is half-way between.
    eng::FigureLayer l = Layer("Empty", 0, "Dead", 0.5f);
    l.nextTime = 1;
    Pose({Layer("Idle", 0), l});
    EXPECT_NEAR(eng::math::Angle(bones["Hips"]->localRotation(), eng::math::Identity()), 45, 1);
    EXPECT_NEAR(bones["Hips"]->localPosition().y, 1 - 0.5f * 0.88f, 0.01f);
}

TEST_F(FigureLayersTest, HitReactionsAreAFlinchOfTheUpperBodyNotAStrike) {
    for (const char* state : {"Reaction Front", "Reaction Heavy", "Recoil Light", "HitReaction"})
        EXPECT_EQ(PrimitiveFigurePoser::StanceFor(state), Stance::Flinch) << state;
    Pose({Layer("Locomotion", 0.25f), Layer("Reaction Front", 0.5f)});
    EXPECT_GT(eng::math::Angle(bones["Spine"]->localRotation(), eng::math::Identity()), 10) << "the back bends";
    // The legs go on with the base layer's step.
    const eng::Quat step = bones["LeftUpperLeg"]->localRotation();
    Pose({Layer("Locomotion", 0.25f), Layer("Empty", 0)});
    EXPECT_LT(eng::math::Angle(bones["LeftUpperLeg"]->localRotation(), step), 0.01f);
}

}  // namespace
