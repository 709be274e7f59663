// A fallen enemy's body stays where it fell when the hero walks across it. (Before, the hero's
// capsule shoved the limbs about, a bone turned half a turn and the body slid two metres; left
// alone, the trembling hinges still crept it some 8 degrees in four seconds.)
#include "CharacterTestSupport.h"

#include "game/ai/v_AIMotor.h"
#include "game/character/vRagdoll.h"
#include "platform/anim/HumanBodyBones.h"

using namespace eng;
using chartest::CharacterTest;

namespace {

class DeadBodyTest : public CharacterTest {
protected:
    static Transform* FindBelow(Transform* t, std::string_view name) {
        for (Transform* c : t->children()) {
            if (c->gameObject()->name == name) return c;
            if (Transform* f = FindBelow(c, name)) return f;
        }
        return nullptr;
    }
};

TEST_F(DeadBodyTest, TheHeroWalkingAcrossAFallenEnemyLeavesItsPoseAsItLay) {
    Ground();
    Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
    GameObject* enemy = Instantiate(Templates::Get().Find("enemy"), Vec3(0, 0, 3), math::Euler(Vec3(0, 90, 0)));
    ASSERT_NE(enemy, nullptr);
    Frames(5);
    auto* motor = enemy->GetComponent<Kestrova::v_AIMotor>();
    auto* ragdoll = enemy->GetComponent<Kestrova::vRagdoll>();
    ASSERT_TRUE(motor && ragdoll);
    motor->currentHealth = 0;
    ASSERT_TRUE(Until([&] { return ragdoll->isActive; }, 5.0)) << "the death hands the body to the ragdoll";
    Seconds(3);  // it settles
    EXPECT_TRUE(ragdoll->frozen()) << "still for good";

    std::vector<Transform*> bones;
    std::vector<Quat> lay;
    std::vector<Vec3> at;
    for (int b = 0; b < kHumanBoneCount; ++b)
        if (Transform* t = FindBelow(enemy->transform(), BoneName(static_cast<HumanBodyBones>(b)))) {
            bones.push_back(t);
            lay.push_back(t->rotation());
            at.push_back(t->position());
        }
    ASSERT_EQ(bones.size(), 16u);

    GameObject* hero = ShippedHero();
    ASSERT_NE(hero, nullptr);
    Frames(10);
    Axes(0, 1);
    float turned = 0, moved = 0;
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        for (size_t i = 0; i < bones.size(); ++i) {
            const float dot = std::min(1.0f, std::abs(glm::dot(bones[i]->rotation(), lay[i])));
            turned = std::max(turned, 2.0f * std::acos(dot) * math::kRad2Deg);
            moved = std::max(moved, glm::length(bones[i]->position() - at[i]));
        }
    }
    Axes(0, 0);
    EXPECT_GT(hero->transform()->position().z, 5.0f) << "the hero got across";
    EXPECT_LT(turned, 5.0f) << "degrees a bone turned";
    EXPECT_LT(moved, 0.05f) << "metres a bone moved";
}

}  // namespace
