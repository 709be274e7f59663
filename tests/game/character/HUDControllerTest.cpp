// The HUD template: bars follow the hero, kills and coins follow their counters, and ShowText
// shows a line for its time.
#include "CharacterTestSupport.h"

#include "game/ai/v_AIMotor.h"
#include "game/character/vHUDController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using chartest::CharacterTest;
using Kestrova::vHUDController;

namespace {

// Runs the HUD template in a test world and compares its widgets with the state they show. SetUp
// points PlayerPrefs at a store in a temporary folder before the template is instantiated, and
// TearDown runs the base teardown first and detaches the store last. The tests write hero fields,
// the kill counter and the stored score directly, let a frame pass and then read the widgets.
class HUDControllerTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        prefs = std::make_unique<Prefs>(dir.path() / "prefs.json");
        PlayerPrefs::Use(prefs.get());
        Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
        GameObject* root = Instantiate(Templates::Get().Find("hud"));
        ASSERT_NE(root, nullptr);
        hud = root->GetComponent<vHUDController>();
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        CharacterTest::TearDown();
        PlayerPrefs::Use(nullptr);
    }
    bool MessageShown() const { return hud->messageText->gameObject()->activeInHierarchy(); }
    // Declared before prefs, so it is destroyed after it: the folder outlives the store whose file
    // lies in it.
    testsupport::TempDir dir;
    std::unique_ptr<Prefs> prefs;
    vHUDController* hud = nullptr;
};

// Full bars stand for 100 health and 200 stamina here, so 25 health and 50 stamina both read 0.25.
TEST_F(HUDControllerTest, BarsAndCountersFollowTheHeroAndTheGame) {
    Ground();
    Hero h = MakeHero();
    Frames(2);
    EXPECT_FLOAT_EQ(hud->healthSlider->fillAmount, 1);
    EXPECT_FLOAT_EQ(hud->staminaSlider->fillAmount, 1);
    h.motor->currentHealth = 25;
    h.motor->currentStamina = 50;
    // A pending delay keeps recovery from adding to the 50 stamina before the bar is read.
    h.motor->currentStaminaRecoveryDelay = 5;
    // The kill counter is static and outlives this test, so its value is put back at the end.
    int32_t kills = Kestrova::v_AIMotor::kill;
    Kestrova::v_AIMotor::kill = 3;
    PlayerPrefs::SetInt("Score", 1250);
    Frames(1);
    EXPECT_FLOAT_EQ(hud->healthSlider->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(hud->staminaSlider->fillAmount, 0.25f);
    EXPECT_EQ(hud->killCounterText->text, "KILLS  3");
    EXPECT_EQ(hud->coinText->text, "1250");
    h.motor->currentHealth = -20;  // below zero and above the ceiling both stay inside the bar
    h.motor->currentStamina = 500;
    Frames(1);
    EXPECT_FLOAT_EQ(hud->healthSlider->fillAmount, 0);
    EXPECT_FLOAT_EQ(hud->staminaSlider->fillAmount, 1);
    Kestrova::v_AIMotor::kill = kills;
}

TEST_F(HUDControllerTest, ShowTextShowsALineForItsTimeAndANewLineRestartsIt) {
    Frames(1);
    EXPECT_FALSE(MessageShown()) << "hidden until there is something to say";
    // Scene bindings call it by name, as a button or a trigger would.
    ASSERT_TRUE(Registry::Get().Call(*hud, "ShowText", std::string("Enemy down")));
    Frames(1);
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(hud->messageText->text, "Enemy down");
    Seconds(2);
    hud->ShowText("Two left");
    EXPECT_EQ(hud->messageText->text, "Two left");
    // The line lasts between 2.5 and 3.1 s. Had the first line's time kept running, the message
    // would be gone by now, 4.5 s after it.
    Seconds(2.5);
    EXPECT_TRUE(MessageShown()) << "4.5 s after the first line, 2.5 s after the second";
    Seconds(0.6);
    EXPECT_FALSE(MessageShown());
    EXPECT_EQ(hud->messageText->text, "");
}

TEST_F(HUDControllerTest, AHudWithoutAHeroOrWidgetsShowsNothingAndDoesNotFail) {
    hud->healthSlider.Reset();
    hud->messageText.Reset();
    hud->ShowText("nobody hears this");
    Frames(3);
    EXPECT_FLOAT_EQ(hud->staminaSlider->fillAmount, 1) << "no hero: the bars stay as they were";
}

}  // namespace
