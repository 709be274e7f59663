/*
 * Checks the UI arithmetic on plain numbers, with no world or canvas: placing a rectangle in its
 * parent, scaling a canvas to the screen, cutting a bar to its fill amount and choosing the next
 * button in a direction. The first three run tables of inputs with the results wanted, and
 * navigation uses small sets of points. Y grows upwards throughout.
 */
#include "platform/ui/Layout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// The tolerance absorbs float rounding; the same check serves pixel rectangles and 0 to 1 texture
// rectangles.
void ExpectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.w, want.w, 1e-3f);
    EXPECT_NEAR(got.h, want.h, 1e-3f);
}

TEST(LayoutTest, AnchorsPivotsAndStretchResolveAgainstTheParent) {
    const UiRect parent{100, 50, 800, 400};  // bottom-left at (100, 50)
    struct Case {
        const char* what;
        // The braces give, in order, the lower and upper anchors, pivot, offset, size delta and
        // scale.
        RectLayout l;
        UiRect want;
    };
    // For the offset case the anchor point is (100 + 400, 50 + 200) = (500, 250). The offset moves
    // it to (530, 230), and half the size comes off for the pivot, giving (430, 180). Under
    // stretched anchors the size delta is added to the parent's span: 800 - 40 = 760. The top
    // centre case is wider than its parent and is not clamped.
    const Case cases[] = {
        {"centred, default pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1}},
         {400, 200, 200, 100}},
        {"centred, offset up and right",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {200, 100}, {1, 1}},
         {430, 180, 200, 100}},
        {"bottom-left corner, pivot bottom-left",
         {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 40}, {1, 1}},
         {110, 60, 50, 40}},
        {"top-right corner, pivot top-right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 40}, {1, 1}},
         {840, 400, 50, 40}},
        {"top centre, pivot centre",
         {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -70}, {900, 90}, {1, 1}},
         {50, 335, 900, 90}},
        {"full stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1}}, {100, 50, 800, 400}},
        {"stretch with margins (sizeDelta shrinks)",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {1, 1}},
         {120, 60, 760, 380}},
        {"horizontal stretch band at the bottom",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 60}, {1, 1}},
         {100, 55, 800, 60}},
        {"scaled twice around a centre pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {2, 2}},
         {400, 200, 200, 100}},
        {"scaled around a left pivot keeps the left edge",
         {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {100, 50}, {2, 1}},
         {100, 225, 200, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRect(ResolveRect(parent, c.l), c.want);
    }
}

TEST(LayoutTest, CanvasScaleFollowsTheScreenByMode) {
    const Vec2 ref{1280, 720};
    struct Case {
        Vec2 screen;
        CanvasScaleMode mode;
        float match;
        float want;
    };
    // Match 0 follows the width and 1 the height. For 1024x768 the ratios are 0.8 and about 1.067:
    // Expand takes the smaller, Shrink the larger.
    const Case cases[] = {
        {{1280, 720}, CanvasScaleMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {{2560, 1440}, CanvasScaleMode::MatchWidthOrHeight, 0.5f, 2.0f},
        {{640, 360}, CanvasScaleMode::MatchWidthOrHeight, 0.5f, 0.5f},
        // Twice as wide only: width ratio 2, height ratio 1; halfway in log space is sqrt(2).
        {{2560, 720}, CanvasScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {{2560, 720}, CanvasScaleMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {{2560, 720}, CanvasScaleMode::MatchWidthOrHeight, 1.0f, 1.0f},
        {{1024, 768}, CanvasScaleMode::Expand, 0.5f, 0.8f},  // all of the reference fits
        {{1024, 768}, CanvasScaleMode::Shrink, 0.5f, 768.0f / 720.0f},
        {{1920, 1080}, CanvasScaleMode::ConstantPixelSize, 0.5f, 1.0f},
        {{0, 0}, CanvasScaleMode::MatchWidthOrHeight, 0.5f, 1.0f},  // a minimised window keeps a sane scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode));
        EXPECT_NEAR(CanvasScaleFactor(c.screen, ref, c.mode, c.match), c.want, 1e-4f);
    }
}

TEST(LayoutTest, FillAmountIsClampedAndTheDrawnPartGrowsFromItsOrigin) {
    const UiRect bar{10, 20, 200, 40};
    struct Case {
        float amount;
        int origin;
        UiRect rect;
        UiRect uv;
    };
    // Origins 0 to 3 are left, bottom, right and top. A quarter from the right is 50 wide and
    // starts at 10 + 200 - 50 = 160, with the texture starting at 0.75, so the image is cropped
    // and not squeezed.
    const Case cases[] = {
        {0.25f, 0, {10, 20, 50, 40}, {0, 0, 0.25f, 1}}, {0.25f, 2, {160, 20, 50, 40}, {0.75f, 0, 0.25f, 1}},
        {0.5f, 1, {10, 20, 200, 20}, {0, 0, 1, 0.5f}},  {0.5f, 3, {10, 40, 200, 20}, {0, 0.5f, 1, 0.5f}},
        {1.7f, 0, {10, 20, 200, 40}, {0, 0, 1, 1}},  // clamped to full
        {-0.3f, 0, {10, 20, 0, 40}, {0, 0, 0, 1}},   // clamped to empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " origin " << c.origin);
        UiRect uv;
        ExpectRect(FillRect(bar, c.amount, c.origin, &uv), c.rect);
        ExpectRect(uv, c.uv);
    }
}

TEST(LayoutTest, NavigationPicksTheNearestCandidateInThePressedDirection) {
    //        up(0,100)
    // left(-200,0)  [from (0,0)]  nearRight(120,10)  farRight(400,0)
    //       downDiag(150,-160)
    const Vec2 c[] = {{0, 100}, {-200, 0}, {120, 10}, {400, 0}, {150, -160}, {0, 0}};
    // The last point is the one the search starts from, and its index is passed so that it cannot
    // pick itself.
    const int self = 5;
    EXPECT_EQ(NearestInDirection({0, 0}, {1, 0}, c, 6, self), 2);
    EXPECT_EQ(NearestInDirection({0, 0}, {-1, 0}, c, 6, self), 1);
    EXPECT_EQ(NearestInDirection({0, 0}, {0, 1}, c, 6, self), 0);
    EXPECT_EQ(NearestInDirection({0, 0}, {0, -1}, c, 6, self), 4);
    // The next one in the row beats a nearer one on the diagonal.
    const Vec2 row[] = {{500, 0}, {290, -220}};
    // The diagonal point is about 364 away against 500, so plain distance would choose wrongly.
    EXPECT_EQ(NearestInDirection({0, 0}, {1, 0}, row, 2), 0);
    // A button barely to the right but far above is no "right"; one far along the row is.
    const Vec2 steep[] = {{40, 320}, {840, -100}};
    // Here too the nearer point loses, at about 322 against 846, because it lies mostly upwards.
    EXPECT_EQ(NearestInDirection({0, 0}, {1, 0}, steep, 2), 1);
    EXPECT_EQ(NearestInDirection({0, 0}, {1, 0}, steep, 1), 0);  // alone, it is still reachable
    // From the far right nothing lies further right.
    EXPECT_EQ(NearestInDirection({400, 0}, {1, 0}, c, 6, 3), -1);
}

}  // namespace
