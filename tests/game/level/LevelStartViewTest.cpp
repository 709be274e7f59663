// Every level starts with the camera looking toward the action: the middle of the level's
// enemies lies ahead of the camera, however its start marker was turned.
#include "PlaySceneFixture.h"

using namespace eng;
using Kestrova::vGameController;

namespace {

class LevelStartViewTest : public testsupport::PlaySceneFixture {};

TEST_F(LevelStartViewTest, EveryLevelStartsLookingTowardItsEnemies) {
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        vGameController* ctl = Play(n);
        ASSERT_NE(ctl, nullptr);
        testsupport::Step(*world, 88);  // the camera eases onto its spot, 90 frames in all
        GameObject* level = ctl->level[static_cast<size_t>(n - 1)].Get();
        GameObject* cam = GameObject::FindWithTag("MainCamera");
        ASSERT_TRUE(level && cam);
        Vec3 sum{0};
        int count = 0;
        for (GameObject* e : GameObject::FindGameObjectsWithTag("Enemy"))
            if (e->activeInHierarchy() && e->transform()->IsChildOf(level->transform())) {
                sum += e->transform()->position();
                ++count;
            }
        ASSERT_GT(count, 0);
        Vec3 to = sum / static_cast<float>(count) - cam->transform()->position();
        Vec3 f = cam->transform()->forward();
        to.y = f.y = 0;
        float angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(f)), -1.0f, 1.0f)));
        EXPECT_LT(angle, 30.0f) << "the camera looks " << angle << " degrees away from the enemies";
    }
}

}  // namespace
