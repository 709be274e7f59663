// Parts that disappear in the middle of a fight: the fighter during its attack window, the
// attack object under an armed hit box, the whole hero. Nothing may fail, and nothing may hit.
#include "CharacterTestSupport.h"

#include "game/combat/vCharacter.h"
#include "game/combat/vHitBox.h"
#include "game/combat/vMeleeAttackObject.h"

using namespace eng;
using chartest::CharacterTest;

namespace {

class BrokenFighterTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        Ground();
        hero = ShippedHero();
        ASSERT_NE(hero, nullptr);
        // A punching bag: a body tagged as an enemy with plain character health.
        dummy = world->CreateGameObject("Dummy");
        dummy->tag = "Enemy";
        dummy->SetActive(false);
        dummy->transform()->SetPosition({0, 0, 1.0f});
        auto* rb = dummy->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        auto* cap = dummy->AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        cap->center = {0, 0.9f, 0};
        bag = dummy->AddComponent<Kestrova::vCharacter>();
        dummy->SetActive(true);
        Frames(5);
        fist = hero->transform()->Find("Hips/RightFist")->gameObject()->GetComponent<Kestrova::vMeleeAttackObject>();
        ASSERT_NE(fist, nullptr);
    }
    // Presses the attack and runs until the first punch's damage window is open.
    bool OpenWindow() {
        eng::Input::NewFrame();
        eng::Input::SetButton("Fire1", true);
        world->Frame(kFrame);
        eng::Input::SetButton("Fire1", false);
        return Until([&] { return fist->canApplyDamage; }, 1.0);
    }
    GameObject* hero = nullptr;
    GameObject* dummy = nullptr;
    Kestrova::vCharacter* bag = nullptr;
    Kestrova::vMeleeAttackObject* fist = nullptr;
};

TEST_F(BrokenFighterTest, ThePunchLandsWhenNothingIsBroken) {
    ASSERT_TRUE(OpenWindow());
    Seconds(1);
    EXPECT_FLOAT_EQ(bag->currentHealth, 90) << "the fixture's punch reaches the bag";
}

TEST_F(BrokenFighterTest, AFighterDestroyedDuringItsAttackWindowLeavesTheAttackToCloseQuietly) {
    // The bag steps away so the open window touches nothing, then the fighter goes.
    dummy->transform()->SetPosition({0, 0, 5});
    ASSERT_TRUE(OpenWindow());
    Destroy(hero->GetComponent<Kestrova::vMeleeCombatInput>());
    Frames(1);
    ASSERT_EQ(hero->GetComponent<Kestrova::vMeleeCombatInput>(), nullptr);
    dummy->transform()->SetPosition({0, 0, 1});
    Seconds(1.5);
    EXPECT_FALSE(fist->canApplyDamage) << "the state still closes its window";
    // The window was still open when the bag stepped back in: a manager without its fighter
    // still deals the damage, once.
    EXPECT_FLOAT_EQ(bag->currentHealth, 90);
    // Nobody reads the controls any more: another press starts nothing.
    Press("Fire1");
    Seconds(1);
    EXPECT_FALSE(fist->canApplyDamage);
    EXPECT_FLOAT_EQ(bag->currentHealth, 90);
}

TEST_F(BrokenFighterTest, AnArmedHitBoxWhoseAttackObjectIsGoneHitsNothing) {
    dummy->transform()->SetPosition({0, 0, 5});
    ASSERT_TRUE(OpenWindow());
    auto* box = fist->hitBoxes.front().Get();
    ASSERT_NE(box, nullptr);
    Destroy(fist);
    Frames(1);
    ASSERT_EQ(box->attackObject.Get(), nullptr);
    dummy->transform()->SetPosition({0, 0, 1});  // into the still-open box
    Seconds(1.5);
    EXPECT_FLOAT_EQ(bag->currentHealth, 100);
    // Later punches find a member without its attack object and do nothing either.
    Press("Fire1");
    Seconds(1.5);
    EXPECT_FLOAT_EQ(bag->currentHealth, 100);
}

TEST_F(BrokenFighterTest, TheWholeHeroDestroyedMidWindowTakesItsAttackWithIt) {
    dummy->transform()->SetPosition({0, 0, 5});
    ASSERT_TRUE(OpenWindow());
    Destroy(hero);
    dummy->transform()->SetPosition({0, 0, 1});
    Seconds(1);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_FLOAT_EQ(bag->currentHealth, 100);
}

}  // namespace
