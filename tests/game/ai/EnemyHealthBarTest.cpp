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

    // It keeps facing the camera whatever moved: the camera, the enemy under it, or the bar
    // itself turned by a script.
    auto facing = [&] {
        Vec3 to = cam->transform()->position() - e.bar->transform()->position();
        to.y = 0;
        Vec3 fwd = e.bar->transform()->forward();
        fwd.y = 0;
        return glm::dot(glm::normalize(to), glm::normalize(fwd));
    };
    cam->transform()->SetPosition({0, 2.3f, 5});
    Tick();
    EXPECT_NEAR(facing(), 1, 1e-3) << "after the camera moved";
    e.go->transform()->SetRotation(math::Euler(0, 90, 0));
    Tick();
    EXPECT_NEAR(facing(), 1, 1e-3) << "after the enemy turned";
    e.bar->transform()->SetRotation(math::Euler(0, 180, 0));
    Tick();
    EXPECT_NEAR(facing(), 1, 1e-3) << "after a script turned the bar";
}

TEST_F(EnemyHealthBarTest, TheBarTurnsAgainAfterEveryChangeThatMovesWhatItFaces) {
    // Two cameras on one rig, so their change counts can come from the rig alone.
    struct Scene {
        GameObject *rig, *left, *right;
        Enemy e;
    };
    struct Case {
        const char* name;
        std::function<void(World&, Scene&)> change;
    };
    const Case cases[] = {
        {"the main camera becomes the other one on the rig",
         [](World&, Scene& s) { s.left->tag = "Untagged", s.right->tag = "MainCamera"; }},
        {"the rig moves",
         [](World&, Scene& s) {
             s.rig->transform()->SetPosition({3, 2.3f, 6});
         }},
        {"the camera moves on the rig",
         [](World&, Scene& s) {
             s.left->transform()->SetLocalPosition({0, 0, -5});
         }},
        {"the enemy moves",
         [](World&, Scene& s) {
             s.e.go->transform()->SetPosition({2, 0, -3});
         }},
        {"a script turns the bar", [](World&, Scene& s) { s.e.bar->transform()->SetRotation(math::Euler(0, 70, 0)); }},
        {"the main camera is replaced by a new one elsewhere",
         [](World& w, Scene& s) {
             w.Destroy(s.left);
             GameObject* go = w.CreateGameObject("new", s.rig->transform());
             go->tag = "MainCamera";
             go->AddComponent<Camera>();
             go->transform()->SetLocalPosition({0, 0, 7});
         }},
    };
    for (const Case& c : cases) {
        world->DestroyScene();
        Tick();
        MakeGround();
        Scene s{world->CreateGameObject("Rig"), nullptr, nullptr, MakeEnemy()};
        s.e.go->GetComponent<Rigidbody>()->isKinematic = true;  // only the cases move it
        s.left = world->CreateGameObject("Left", s.rig->transform());
        s.right = world->CreateGameObject("Right", s.rig->transform());
        s.left->transform()->SetLocalPosition({-4, 0, 0});
        s.right->transform()->SetLocalPosition({4, 0, 0});
        s.rig->transform()->SetPosition({0, 2.3f, 0});  // last: the rig's stamp is both cameras' count
        s.left->AddComponent<Camera>();
        s.right->AddComponent<Camera>();
        s.left->tag = "MainCamera";
        Tick(2);
        c.change(*world, s);
        Tick(2);
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr) << c.name;
        Vec3 to = cam->transform()->position() - s.e.bar->transform()->position();
        Vec3 fwd = s.e.bar->transform()->forward();
        to.y = fwd.y = 0;
        EXPECT_NEAR(glm::dot(glm::normalize(to), glm::normalize(fwd)), 1, 1e-3) << c.name;
    }
}

TEST_F(EnemyHealthBarTest, ABarNearTheCameraKeepsItsOnScreenSizeAndOneFartherOffShrinksAsBefore) {
    Enemy e = MakeEnemy();
    GameObject* cam = world->CreateGameObject("Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    const float nearDistance = e.bar->nearDistance;
    ASSERT_GT(nearDistance, 1);
    // The bar's width on screen, its ends 0.8 m apart at full size, seen from `d` metres in front.
    auto widthOnScreen = [&](float d) {
        const Vec3 bar = e.bar->transform()->position();
        cam->transform()->SetPosition(bar + Vec3(0, 0, d));
        cam->transform()->SetRotation(math::LookRotation({0, 0, -1}, math::Up()));
        Tick();
        const Transform* t = e.bar->transform();
        return std::abs(camera->WorldToScreenPoint(t->TransformPoint({0.4f, 0, 0})).x -
                        camera->WorldToScreenPoint(t->TransformPoint({-0.4f, 0, 0})).x);
    };
    const float atNear = widthOnScreen(nearDistance);
    ASSERT_GT(atNear, 1);
    struct Case {
        float distance;
        float share;  // of the width at nearDistance
    };
    const Case cases[] = {
        {0.4f, 1},
        {1, 1},
        {2, 1},
        {nearDistance, 1},  // held
        {nearDistance * 1.5f, 1 / 1.5f},
        {nearDistance * 4, 0.25f},
        {40, nearDistance / 40},  // as the view has it
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(widthOnScreen(c.distance) / atNear, c.share, 0.02f) << c.distance << " m";
        const float scale = e.bar->transform()->localScale().x;
        EXPECT_FLOAT_EQ(scale, std::min(1.0f, c.distance / nearDistance)) << c.distance << " m";
    }
    // The scene may switch the hold off: then the bar is its own size however near.
    e.bar->nearDistance = 0;
    EXPECT_NEAR(widthOnScreen(1) / atNear, nearDistance, 0.05f);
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
