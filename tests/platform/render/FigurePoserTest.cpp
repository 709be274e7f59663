// The drawn figures' poses: a death is a fall that starts from standing, not a pose held
// from the first frame; a lift holds both arms up under the load.
#include "platform/render/FigurePoser.h"

#include <gtest/gtest.h>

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
