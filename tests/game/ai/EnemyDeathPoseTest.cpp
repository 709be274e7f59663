// What a player sees of an enemy's death: the game's own enemy, killed by a blow and posed each
// frame the way the renderer poses it, goes down from the blow on and lies on the ground by the
// time its ragdoll takes over, instead of standing upright with its arms spread.
#include "AITestSupport.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneLoader.h"

using namespace eng;
using namespace Kestrova;

namespace {

class EnemyDeathPoseTest : public aitest::AITest {
protected:
    void TearDown() override {
        Templates::Get().Clear();
        Templates::Get().SetDirectory({});
        AITest::TearDown();
    }
};

Transform* Bone(Transform* t, const std::string& name) {
    for (Transform* c : t->children()) {
        if (c->gameObject()->name == name) return c;
        if (Transform* f = Bone(c, name)) return f;
    }
    return nullptr;
}

TEST_F(EnemyDeathPoseTest, AKilledEnemyFallsFromTheBlowAndLiesDownBeforeItsRagdollTakesOver) {
    Templates::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "templates");
    AnimatorControllers::Get().SetDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "animators");
    GameObject* tmpl = Templates::Get().Find("enemy");
    ASSERT_NE(tmpl, nullptr);
    GameObject* enemy = Instantiate(tmpl, Vec3(0, 0, 0), math::Identity());
    aitest::Hero hero = MakeHero({0, 0, 1.2f});
    // Its working parts go with the ragdoll: held weakly.
    Ref<v_AIController> ai = enemy->GetComponent<v_AIController>();
    Ref<Animator> anim = enemy->GetComponent<Animator>();
    auto posed = [&] { return anim && anim->isActiveAndEnabled(); };
    ASSERT_NE(ai, nullptr);
    ai->chanceToRoll = 0;
    ai->chanceToBlockAttack = 0;
    RenderSystem& render = world->GetSystem<RenderSystem>();
    Transform* head = Bone(enemy->transform(), "Head");
    Transform* hips = Bone(enemy->transform(), "Hips");
    ASSERT_TRUE(head && hips);
    Tick(40);
    render.PoseFigures();
    const float standingHead = head->position().y;
    ASSERT_GT(standingHead, 1.4f);

    ai->TakeDamage(aitest::AITest::HitFrom(hero, aitest::Enemy{enemy, ai.Get()}, 500), true);
    int frame = 0;
    float lowestHead = standingHead;
    int rose = -1, upright = -1;  // the first frame that shows either, if any
    bool dead = false;
    while (posed() && frame < 200) {
        Tick();
        ++frame;
        if (!posed()) break;  // the ragdoll has it now
        dead = dead || (ai && ai->isDead);
        render.PoseFigures();
        const float y = head->position().y;
        // Never back up once it has started down (a few millimetres of wobble allowed).
        if (y > lowestHead + 0.01f && rose < 0) rose = frame;
        lowestHead = std::min(lowestHead, y);
        const bool standing = y > standingHead - 0.15f || hips->up().y > 0.9f;
        if (frame * 0.02 >= 0.5 && standing && upright < 0) upright = frame;
    }
    EXPECT_EQ(rose, -1) << "the head rose again on frame " << rose;
    EXPECT_EQ(upright, -1) << "still upright " << upright * 0.02 << " s after the blow";
    EXPECT_TRUE(dead);
    EXPECT_GT(frame, 30) << "the ragdoll came at once: the fall was never seen";
    EXPECT_LT(lowestHead, 0.5f) << "lying down by the time the ragdoll takes over";
}

}  // namespace
