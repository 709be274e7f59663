// What the player reads when a mission fails: the HUD keeps the kills made, and the failed
// panel's score stands apart from its label.
#include "TestSupport.h"
#include "game/ai/v_AIMotor.h"
#include "game/character/vHUDController.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;

namespace {

class EndPanelReadingTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        v_AIMotor::kill = 0;
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        Audio::ResetForTests();
        v_AIMotor::kill = 0;
    }
};

TEST_F(EndPanelReadingTest, AfterTwoKillsTheFailedPanelKeepsTheHudCountAndASpacedScore) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("5. MainScene", &error)) << error;
    testsupport::Step(*world, 2);
    auto* ctl = world->FindObjectOfType<vGameController>();
    auto* hud = world->FindObjectOfType<Kestrova::vHUDController>();
    ASSERT_TRUE(ctl && hud && hud->killCounterText);
    ctl->Continue();
    v_AIMotor::kill = 2;  // two enemies down
    testsupport::Step(*world, 2);
    const std::string shown = hud->killCounterText->text;
    ASSERT_NE(shown.find('2'), std::string::npos) << shown;

    ctl->MissionFailedRoutine(0);
    testsupport::Step(*world, 3);
    ASSERT_TRUE(ctl->canvas_failed && ctl->canvas_failed->activeSelf());
    EXPECT_EQ(v_AIMotor::kill, 0) << "the count is cleared for the next attempt";
    EXPECT_EQ(hud->killCounterText->text, shown) << "the HUD behind the panel still shows the kills made";

    auto& ui = world->GetSystem<UiSystem>();
    ui.Layout();
    GameObject* label = GameObject::Find("ScoreLabel");
    GameObject* score = GameObject::Find("Score_failed");
    ASSERT_TRUE(label && score);
    const UiRect& l = label->GetComponent<RectTransform>()->screenRect();
    const UiRect& s = score->GetComponent<RectTransform>()->screenRect();
    // The label is right-aligned and the number left-aligned: the gap between their boxes is
    // the gap between the words.
    EXPECT_GE(s.x - (l.x + l.w), 12.0f) << "\"SCORE\" runs into the number";
}

}  // namespace
