// The health bar above an enemy: sliders, the trailing bar and its damage label, facing the
// camera, and removal.
#include "AITestSupport.h"
#include "platform/render/Camera.h"

#include <functional>

using namespace eng;
using namespace Kestrova;
using aitest::AITest;
using aitest::Enemy;

namespace {

class EnemyHealthBarTest : public AITest {};

TEST_F(EnemyHealthBarTest, BurstLabelIsAWholeNumberOfAtLeastTwoDigits) {
    const std::pair<float, const char*> cases[] = {{0, "00"}, {5, "05"}, {30, "30"}, {150, "150"}, {-5, "-05"}};
    for (auto [v, text] : cases) EXPECT_EQ(v_SpriteHealth::FormatBurst(v), text) << v;
}

TEST_F(EnemyHealthBarTest, SlidersStartFullAtTheCharactersMaximumAndFollowItsHealth) {
    Enemy e = MakeEnemy();
    e.ai->maxHealth = 150;
    e.healthBar->fullWidth = 2;
    Tick();
    EXPECT_FLOAT_EQ(e.healthBar->maxValue, 150);
    EXPECT_FLOAT_EQ(e.healthBar->value, 150);
    EXPECT_FLOAT_EQ(e.delayBar->value, 150);
    EXPECT_EQ(e.label->text, "");
    e.ai->TakeDamage(Damage(75), true);
    Tick();
    const Transform* fill = e.healthBar->fill.Get();
    EXPECT_FLOAT_EQ(fill->localScale().x, 1) << "half of the 2 m bar";
    EXPECT_FLOAT_EQ(fill->localPosition().x, -0.5f) << "shrinks toward its left end";
    e.ai->currentHealth = 120;  // changed without a hit
    Tick();
    EXPECT_FLOAT_EQ(e.healthBar->value, 120);
}

TEST_F(EnemyHealthBarTest, HitsDuringTheTrailAddUpAndTheLabelClearsAfterTheTimer) {
    Enemy e = MakeEnemy();
    e.bar->smoothDamageDelay = 1;  // health points per frame
    Tick();
    for (int i = 0; i < 3; ++i) {
        e.ai->TakeDamage(Damage(10), true);
        Tick(2);
    }
    EXPECT_EQ(e.label->text, "30");
    EXPECT_TRUE(e.bar->inDelayNow());
    int frames = 0;
    while (e.bar->inDelayNow() && frames < 100) {
        Tick();
        ++frames;
    }
    EXPECT_FLOAT_EQ(e.delayBar->value, 70);
    EXPECT_NEAR(frames, 30 - 6, 2) << "one health point per frame from 100 down to 70";
    EXPECT_EQ(e.label->text, "30");

    // A hit in the final wait starts a new burst; the old wait still clears the label.
    Tick(25);  // 0.5 s into the 1.5 s wait
    e.ai->TakeDamage(Damage(5), true);
    EXPECT_EQ(e.label->text, "05");
    Tick(48);  // 1.46 s
    EXPECT_EQ(e.label->text, "05");
    Tick(4);
    EXPECT_EQ(e.label->text, "") << "cleared by the first burst's wait";
}

TEST_F(EnemyHealthBarTest, BarTurnsToTheMainCamera) {
    Enemy e = MakeEnemy();
    GameObject* cam = world->CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({-4, 2.3f, 0});
    Tick(2);
    const Vec3 f = e.bar->transform()->forward();
    EXPECT_NEAR(glm::length(f - Vec3(-1, 0, 0)), 0, 1e-3);
    // A bar that stood still keeps its turn; whatever moves, it turns again.
    struct Change {
        const char* what;
        std::function<void()> apply;
        Vec3 facing;
    };
    const Change changes[] = {
        {"nothing moved", [] {}, Vec3(-1, 0, 0)},
        {"the camera moved",
         [&] {
             cam->transform()->SetPosition({0, 2.3f, 4});
         },
         Vec3(0, 0, 1)},
        {"the enemy turned where it stands",
         [&] {
             e.ai->transform()->SetRotation(eng::math::Euler({0, 90, 0}));
         },
         Vec3(0, 0, 1)},
        {"a script turned the bar",
         [&] {
             e.bar->transform()->SetLocalRotation(eng::math::Euler({0, 45, 0}));
         },
         Vec3(0, 0, 1)},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        Tick();
        EXPECT_NEAR(glm::length(e.bar->transform()->forward() - c.facing), 0, 1e-3);
    }
}

TEST_F(EnemyHealthBarTest, BarGoesWithItsCharacterOrRemovesItselfWhenBroken) {
    // Dead enemy: the bar's object goes, the enemy stays.
    Enemy e = MakeEnemy();
    Ref<GameObject> bar = e.bar->gameObject();
    Tick();
    e.ai->currentHealth = 0;
    Tick();
    EXPECT_FALSE(bar);
    EXPECT_TRUE(Ref<GameObject>(e.go));

    // No character above it: a warning and the bar's object goes.
    {
        LogCapture log;
        GameObject* stray = world->CreateGameObject("StrayBar");
        stray->AddComponent<v_SpriteHealth>();
        Ref<GameObject> s = stray;
        Tick();
        EXPECT_FALSE(s);
        EXPECT_TRUE(log.Contains("The character must have a ICharacter Interface"));
    }

    // A bar without its label or slider: the component removes itself on the first hit and the
    // enemy takes the hit all the same.
    for (int broken = 0; broken < 3; ++broken) {
        SCOPED_TRACE(broken);
        Enemy b = MakeEnemy({3.0f + broken * 2, 0, 0});
        if (broken == 0) b.bar->damageCounter = nullptr;
        if (broken == 1) b.bar->healthSlider = nullptr;
        if (broken == 2) b.bar->damageDelay = nullptr;
        Ref<v_SpriteHealth> component = b.bar;
        Tick();
        b.ai->TakeDamage(Damage(10), true);
        Tick();
        EXPECT_FALSE(component);
        EXPECT_FLOAT_EQ(b.ai->currentHealth, 90);
    }
}

}  // namespace
