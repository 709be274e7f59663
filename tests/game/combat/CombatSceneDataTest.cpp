// Fighters written as template files: every reference lands inside each spawned copy.
#include "CombatTestSupport.h"
#include "platform/scene/SceneLoader.h"

using namespace combattest;
using eng::GameObject;

namespace {

// Writes a fighter as a JSON template into a temporary folder, spawns two copies 10 m apart and
// checks that the links from manager to arm to hit box stay inside each copy. SetUp points the
// shared template registry at that folder, and TearDown resets it so that later tests do not see
// it. The final proof is a fight: only the copy standing at the victim may hurt it.
class CombatSceneDataTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        std::filesystem::create_directories(dir.path() / "templates");
        eng::Templates::Get().SetDirectory(dir.path() / "templates");
        // Templates kept from an earlier test would otherwise be found instead of the file written
        // by this one.
        eng::Templates::Get().Clear();
    }
    void TearDown() override {
        eng::Templates::Get().Clear();
        eng::Templates::Get().SetDirectory({});
        CombatTest::TearDown();
    }
};

TEST_F(CombatSceneDataTest, SpawnedFightersHitWithTheirOwnBoxes) {
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Find reads it.
    std::ofstream(dir.path() / "templates" / "brawler.json") << R"({"objects": [
        {"id": "root", "name": "Brawler", "components": [
            {"type": "vMeleeManager", "fields": {
                "Members": [{"transform": {"ref": "arm"}, "bodyPart": "RightLowerArm",
                             "attackObject": {"ref": "arm", "type": "vMeleeAttackObject"}, "isHuman": true}],
                "defaultDamage": {"value": 12},
                "hitProperties": {"hitDamageTags": ["Enemy"], "recoilRange": 45, "hitRecoilLayer": 1},
                "defaultDefenseRate": 25}}]},
        {"id": "arm", "name": "RightLowerArm", "parent": "root", "components": [
            {"type": "vMeleeAttackObject", "fields": {"hitBoxes": [{"ref": "box", "type": "vHitBox"}],
                                                      "damage": {"attackName": "hook", "staminaBlockCost": 3}}}]},
        {"id": "box", "name": "Box", "parent": "arm", "position": [0, 1, 1], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}},
            {"type": "vHitBox", "fields": {"damagePercentage": 50, "triggerType": 3}}]}]})";
    std::vector<std::string> errors;
    GameObject* tpl = eng::Templates::Get().Find("brawler", &errors);
    ASSERT_NE(tpl, nullptr) << (errors.empty() ? "" : errors[0]);

    // The box sits at (0, 1, 1) inside the template, so this copy's box is right at the victim and
    // the other's is at (10, 1, 1).
    GameObject* near = eng::Instantiate(tpl, {0, 0, 0}, eng::math::Identity());
    GameObject* far = eng::Instantiate(tpl, {10, 0, 0}, eng::math::Identity());
    GameObject* victim = MakeBody(*world, {0, 1, 1});
    auto* health = victim->AddComponent<vCharacter>();
    Step(1);

    auto* m1 = near->GetComponent<vMeleeManager>();
    auto* m2 = far->GetComponent<vMeleeManager>();
    ASSERT_TRUE(m1 && m2);
    ASSERT_EQ(m1->Members.size(), 1u);
    vMeleeAttackObject* arm1 = m1->Members[0].attackObject;
    ASSERT_NE(arm1, nullptr);
    EXPECT_EQ(arm1->gameObject()->transform()->parent(), near->transform()) << "the copy's own arm";
    EXPECT_EQ(arm1->meleeManager.Get(), m1);
    EXPECT_EQ(m2->Members[0].attackObject->meleeManager.Get(), m2);
    EXPECT_EQ(m1->hitProperties.recoilRange, 45);
    EXPECT_EQ(m1->GetDefenseRate(), 25);

    // The far copy attacks first, while the victim still has full health, so a box linked to the
    // wrong copy would show at once.
    OpenWindow(m2);
    Step(4);
    EXPECT_EQ(health->currentHealth, 100) << "the far copy's box is 10 m away";
    OpenWindow(m1);
    Step(4);
    // 12 * 50 / 100 = 6, and 100 - 6 = 94. A second hit in the same window would leave 88.
    EXPECT_EQ(health->currentHealth, 94) << "12 at 50 %";
}

}  // namespace
