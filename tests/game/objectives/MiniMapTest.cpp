// The radar in the HUD corner: where a point shows, and on the shipped play scene the dots of
// the enemies still standing and of the level's objective.
#include "TestSupport.h"
#include "game/ai/v_AIMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/vGameController.h"
#include "game/objectives/MarkerShapes.h"
#include "game/objectives/MiniMap.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using game::MiniMap;

namespace {

// Checks the radar from its arithmetic up to the picture on screen. The first two tests feed
// tables of points to the placement and shape functions without a scene. The scene test then loads
// level one and counts visible dots as enemies are beaten, spawned and destroyed, letting half a
// second pass after each change so that the radar can catch up. It also compares the drawn sprites
// pixel by pixel.
TEST(MiniMapPlaceTest, AheadIsUpAndFarObjectivesArePinnedToTheRim) {
    struct Case {
        Vec3 world;
        float yaw;  // the follow target's facing
        bool pin;
        bool shown;
        Vec2 at;
    };
    // With a range of 30 m across 90 units, a metre is 3 units, so a point 15 m ahead lands at 45.
    const Vec2 half(90, 90);
    // The last row is 50 m away, since 40 and 30 are the sides of a right triangle with that long
    // side. Scaling by 90 / 50 = 1.8 gives (-72, 54), on the rim in the same direction.
    const Case cases[] = {
        {Vec3(0, 0, 15), 0, false, true, Vec2(0, 45)},     // ahead, half the range
        {Vec3(15, 0, 0), 0, false, true, Vec2(45, 0)},     // to the right
        {Vec3(15, 7, 0), 90, false, true, Vec2(0, 45)},    // facing +x: that is ahead (height ignored)
        {Vec3(0, 0, -60), 0, false, false, Vec2(0)},       // out of range
        {Vec3(0, 0, -60), 0, true, true, Vec2(0, -90)},    // pinned to the rim behind
        {Vec3(-40, 0, 30), 0, true, true, Vec2(-72, 54)},  // pinned along its bearing
    };
    for (const Case& c : cases) {
        // Packs x, z and yaw into one number for the failure message: (15, 7, 0) at yaw 90 reads
        // 15090.
        SCOPED_TRACE(c.world.x * 1000 + c.world.z + c.yaw);
        Vec2 at(-1);
        EXPECT_EQ(MiniMap::Place(c.world, Vec3(0), math::Euler(Vec3(0, c.yaw, 0)), 30, half, c.pin, at), c.shown);
        // The position of a point that isn't shown is left unchecked.
        if (c.shown) {
            EXPECT_NEAR(at.x, c.at.x, 0.01f);
            EXPECT_NEAR(at.y, c.at.y, 0.01f);
        }
    }
}

TEST(MarkerShapesTest, TheCrossTheDiamondAndTheArrowCoverDifferentParts) {
    using game::MarkerShape;
    struct Case {
        MarkerShape shape;
        float x, y;
        bool covered;
    };
    // Coordinates are fractions of the picture. The point near the corner (0.12, 0.12) is in the
    // cross but not the diamond, and (0.5, 0.9) is the other way round, so the two shapes can't be
    // swapped unnoticed.
    const Case cases[] = {
        {MarkerShape::Cross, 0.5f, 0.5f, true},   {MarkerShape::Cross, 0.12f, 0.12f, true},
        {MarkerShape::Cross, 0.5f, 0.9f, false},  {MarkerShape::Diamond, 0.5f, 0.5f, true},
        {MarkerShape::Diamond, 0.5f, 0.9f, true}, {MarkerShape::Diamond, 0.12f, 0.12f, false},
        {MarkerShape::Arrow, 0.5f, 0.9f, true},   {MarkerShape::Arrow, 0.1f, 0.12f, true},
        {MarkerShape::Arrow, 0.5f, 0.1f, false},  {MarkerShape::Arrow, 0.12f, 0.9f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::MarkerCovers(c.shape, c.x, c.y), c.covered)
            << static_cast<int>(c.shape) << " at " << c.x << ", " << c.y;
}

class MiniMapSceneTest : public testsupport::GameWorldTest {};

TEST_F(MiniMapSceneTest, OnLevelOneTheRadarShowsTheStandingEnemiesAndTheKey) {
    Audio::ResetForTests();
    Random::Seed(1);
    // The item and level are stored before the scene loads, so that they are in place when its
    // objects start.
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainScene, &error)) << error;
    testsupport::Step(*world, 2);
    auto* ctl = world->FindObjectOfType<Kestrova::vGameController>();
    ASSERT_NE(ctl, nullptr);
    ctl->Continue();
    testsupport::StepSeconds(*world, 0.5);
    auto* map = world->FindObjectOfType<MiniMap>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->gameObject()->activeInHierarchy());
    // Counts dots that exist and are visible, because the list may hold more dots than are in use.
    auto shown = [](const std::vector<Ref<RectTransform>>& dots) {
        int n = 0;
        for (auto& d : dots) n += d && d->gameObject()->activeInHierarchy();
        return n;
    };
    auto enemies = ctl->level[0]->GetComponentsInChildren<Kestrova::v_AIMotor>();
    // Two are needed: the first is beaten below, and the second marks where the new one is
    // spawned.
    ASSERT_GE(enemies.size(), 2u);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size()));
    EXPECT_EQ(shown(map->objectiveDots), 1) << "the key";
    ASSERT_TRUE(map->heroDot && map->heroDot->gameObject()->activeInHierarchy());
    // The enemies stand ahead of the start: their dots are in the upper half.
    for (auto& d : map->enemyDots) {
        if (d->gameObject()->activeInHierarchy()) {
            EXPECT_GT(d->anchoredPosition.y, 0);
        }
    }

    // Drawn as three shapes, not three colours of one square: the pictures' outlines differ.
    UiDrawList list;
    world->GetSystem<UiSystem>().BuildDrawList(list);
    // Finds the quad that the dot's own object put in the draw list. When there is none, the
    // returned text shows up in the failure message.
    auto drawnSprite = [&list](const RectTransform* dot) -> std::string {
        for (const UiDrawCmd& c : list)
            if (c.kind == UiDrawCmd::Kind::Quad && c.source == dot->gameObject()) return c.sprite;
        return "not drawn";
    };
    std::string enemy, goal;
    for (auto& d : map->enemyDots)
        if (d->gameObject()->activeInHierarchy()) enemy = drawnSprite(d.Get());
    for (auto& d : map->objectiveDots)
        if (d->gameObject()->activeInHierarchy()) goal = drawnSprite(d.Get());
    const std::string hero = drawnSprite(map->heroDot.Get());
    const std::string sprites[] = {enemy, goal, hero};
    for (const std::string& s : sprites) ASSERT_NE(Pictures::Get(s), nullptr) << s;
    // Each pixel has four bytes with alpha last. Testing alpha alone ignores colour, so one shape
    // in two colours would count as no difference.
    auto solid = [](const Picture* p, int i) { return p->rgba[static_cast<size_t>(i) * 4 + 3] > 127; };
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            const Picture *pa = Pictures::Get(sprites[a]), *pb = Pictures::Get(sprites[b]);
            ASSERT_EQ(pa->width * pa->height, pb->width * pb->height);
            int differ = 0;
            for (int i = 0; i < pa->width * pa->height; ++i) differ += solid(pa, i) != solid(pb, i);
            // Over a sixth of the pixels must differ: a 64 by 64 picture has 4096, so at least
            // 683.
            EXPECT_GT(differ, pa->width * pa->height / 6) << sprites[a] << " and " << sprites[b] << " look alike";
        }

    enemies[0]->currentHealth = 0;
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size()) - 1) << "a defeated enemy leaves the radar";
    // One made during play is on the radar at the next look-up, and off it once destroyed.
    Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
    // The template directory has to be set before Find. The copy stands 1.5 m from an enemy that
    // is still up, and brings the count back from size - 1 to size.
    GameObject* spawned = Instantiate(Templates::Get().Find("enemy"),
                                      enemies[1]->transform()->position() + Vec3(1.5f, 0, 0), math::Identity());
    ASSERT_NE(spawned, nullptr);
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size())) << "a spawned enemy joins the radar";
    Destroy(spawned);
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(shown(map->enemyDots), static_cast<int>(enemies.size()) - 1) << "a destroyed enemy leaves it";
    Audio::ResetForTests();
}

}  // namespace
