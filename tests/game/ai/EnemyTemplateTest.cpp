// An enemy described in a template file, as the levels carry them: the registered fields reach
// the components, copies are independent, and a stripped copy keeps its looks.
#include "AITestSupport.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneLoader.h"

using namespace eng;
using namespace Kestrova;
using aitest::AITest;

namespace {

// Feeds one enemy template through the whole spawn path: the JSON is written to the fixture's
// directory, found by name through the shared Templates registry, and instantiated twice. Entries
// point at each other by id, so the health bar's sliders and label are wired by reference and each
// copy needs its own set. The test then reads the copies' values after a few ticks, kills one
// copy, and checks that the other is untouched. Because the registry is reached through a static
// accessor, the fixture clears it on both sides of each test.
const char* kEnemyTemplate = R"({"objects": [
  {"id": "root", "name": "Thug", "tag": "Enemy", "components": [
    {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.4, "height": 2}},
    {"type": "Rigidbody", "fields": {"mass": 70, "constraints": 112}},
    {"type": "Animator", "fields": {"controller": "enemy_test"}},
    {"type": "MeshRenderer", "fields": {"mesh": "capsule"}},
    {"type": "vMeleeManager"},
    {"type": "v_AIController", "fields": {
       "maxHealth": 40, "chanceToRoll": 0, "chanceToBlockAttack": 0, "raiseShield": 2.5,
       "deathBy": 2, "passiveToDamage": true, "agressiveAtFirstSight": false,
       "tagsToDetect": ["Player", "Ally"], "currentState": 0, "maxDetectDistance": 7}}]},
  {"id": "bar", "name": "HealthBar", "parent": "root", "position": [0, 2.3, 0], "components": [
    {"type": "v_SpriteHealth", "fields": {"healthSlider": {"ref": "health"}, "damageDelay": {"ref": "delay"},
                                          "damageCounter": {"ref": "label"}, "smoothDamageDelay": 2,
                                          "damageCounterTimer": 1}}]},
  {"id": "delay", "name": "Delay", "parent": "bar", "components": [
    {"type": "v_BarSlider", "fields": {"fill": {"ref": "delayFill"}, "fullWidth": 0.8}}]},
  {"id": "delayFill", "name": "Fill", "parent": "delay", "scale": [0.8, 0.08, 0.02],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": [1, 0.9, 0.5, 1]}}]},
  {"id": "health", "name": "Health", "parent": "bar", "components": [
    {"type": "v_BarSlider", "fields": {"fill": {"ref": "healthFill"}, "fullWidth": 0.8}}]},
  {"id": "healthFill", "name": "Fill", "parent": "health", "scale": [0.8, 0.08, 0.02],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": [0.9, 0.1, 0.1, 1]}}]},
  {"id": "label", "name": "DamageCounter", "parent": "bar", "components": [{"type": "Text"}]}]})";

class EnemyTemplateTest : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the registry can read the file.
        std::ofstream(dir.path() / "thug.json") << kEnemyTemplate;
        Templates::Get().SetDirectory(dir.path());
        Templates::Get().Clear();
    }
    void TearDown() override {
        // Emptied while the fixture still stands, so no template from this directory is left for a
        // later test.
        Templates::Get().Clear();
        AITest::TearDown();
    }
};

TEST_F(EnemyTemplateTest, SpawnedEnemiesCarryTheirSceneValuesAndDieOnTheirOwn) {
    std::vector<std::string> errors;
    GameObject* tmpl = Templates::Get().Find("thug", &errors);
    ASSERT_NE(tmpl, nullptr) << (errors.empty() ? "" : errors.front());
    int listened = 0;
    // Added before the copies are made, so a listener carried over by Instantiate would show up
    // both in the copy's count and in `listened`.
    tmpl->GetComponent<v_AIController>()->onSetAgressive.AddListener([&](bool) { ++listened; });

    GameObject* a = Instantiate(tmpl, Vec3(0, 0, 0), math::Identity());
    GameObject* b = Instantiate(tmpl, Vec3(4, 0, 0), math::Identity());
    auto* ai = a->GetComponent<v_AIController>();
    auto* other = b->GetComponent<v_AIController>();
    Tick(2);
    // The template sets maxHealth and no currentHealth, so 40 here means the health was filled
    // from the maximum.
    EXPECT_FLOAT_EQ(ai->currentHealth, 40);
    EXPECT_FLOAT_EQ(ai->raiseShield, 2.5f);
    EXPECT_EQ(ai->deathBy, vCharacter::DeathBy::Ragdoll);
    EXPECT_TRUE(ai->passiveToDamage);
    EXPECT_EQ(ai->currentState, AIStates::Idle);
    EXPECT_EQ(ai->tagsToDetect, (std::vector<std::string>{"Player", "Ally"}));
    EXPECT_EQ(ai->onSetAgressive.Count(), 0u) << "listeners stay with the template";
    auto* bar = a->GetComponentInChildren<v_SpriteHealth>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ai->healthSlider.Get(), bar);
    ASSERT_TRUE(bar->healthSlider);
    EXPECT_TRUE(bar->healthSlider->transform()->IsChildOf(a->transform())) << "the copy's own slider";
    // The file gives this slider no maximum; 40 has to come from the enemy's maxHealth.
    EXPECT_FLOAT_EQ(bar->healthSlider->maxValue, 40);

    ai->SetAgressive(true);
    EXPECT_EQ(listened, 0);
    // 50 against 40 health kills in one blow.
    ai->TakeDamage(Damage(50), true);
    Tick(3);
    // The counter is static, shared by both enemies, so 1 means one death was counted once over
    // the three ticks.
    EXPECT_EQ(v_AIMotor::kill, 1);
    EXPECT_FALSE(other->isDead);
    EXPECT_FLOAT_EQ(other->currentHealth, 40);
    // Stripped at once (deathBy Ragdoll); its looks stay.
    EXPECT_EQ(a->GetComponent<v_AIController>(), nullptr);
    EXPECT_NE(a->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(b->GetComponent<v_AIController>(), nullptr);
}

}  // namespace
