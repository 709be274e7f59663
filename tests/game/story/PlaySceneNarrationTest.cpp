// The narration of the shipped play scene: every level's statement, its stories and rescues,
// and level 2 played to the end with its story in the middle. Enemies are defeated by lowering
// their health, which the enemy motor counts like any other death.
#include "PlaySceneFixture.h"
#include "TestSupport.h"
#include "game/ai/v_AIMotor.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/mission_goal.h"
#include "game/level/vGameController.h"
#include "game/objectives/rescue_thing.h"
#include "game/story/MissonStatements.h"
#include "game/story/Rescue_Complete.h"
#include "game/story/Story.h"
#include "game/story/story_can_enem_contr.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using game::MissonStatements;
using game::Rescue_Complete;
using game::Story;
using Kestrova::level_setting;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;

namespace {

using testsupport::kLevels;

class PlaySceneNarrationTest : public testsupport::PlaySceneFixture {
protected:
    // An unset reference counts as not shown, and so does an object that is active itself but has
    // an inactive parent.
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    // A failed ASSERT leaves only this helper, not the test that called it. The calling test goes
    // on, so a missing button can be followed by further failures that merely result from it.
    static void Click(const std::string& nameOrLabel) {
        Button* b = FindClickableButton(nameOrLabel);
        ASSERT_NE(b, nullptr) << nameOrLabel;
        b->Click();
    }
    // Lowers the health of every active enemy of the level; returns how many it felled.
    int DefeatActiveEnemies(GameObject* levelRoot) {
        int n = 0;
        // Without the true argument the search skips inactive objects, so a group still waiting
        // for its story is left alone. Enemies already at zero are not counted again, which lets a
        // test call this once for each group.
        for (v_AIMotor* m : levelRoot->GetComponentsInChildren<v_AIMotor>())
            if (m->currentHealth > 0) m->currentHealth = 0, ++n;
        return n;
    }
};

TEST_F(PlaySceneNarrationTest, EveryLevelSaysWhatToDoAndTheStoriesAndRescuesAreWiredToTheirLevel) {
    int storyLevels = 0, rescueLevels = 0;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        vGameController* ctl = Play(n);
        ASSERT_NE(ctl, nullptr);
        // Levels are numbered from 1 but stored from 0, so level 1 is entry 0; the mission
        // statements below use the same shift.
        GameObject* root = ctl->level[n - 1].Get();
        const int target = root->GetComponent<level_setting>()->enemies;

        auto* display = world->FindObjectOfType<MissonStatements>();
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(display->missionStatements.size(), static_cast<size_t>(kLevels));
        const std::string& said = display->missionStatements[n - 1];
        // The leading blank makes the number start a word: a target of 5 is not satisfied by a
        // text that says 15.
        EXPECT_NE(said.find(" " + std::to_string(target)), std::string::npos) << said << ": says the target";
        // Holds both ways: a key level has to mention the key, and a level without one must not.
        EXPECT_EQ(said.find("key") != std::string::npos, vGameController::NeedsKey(n)) << said;
        EXPECT_LE(said.size(), 140u) << "short enough to read while playing";
        EXPECT_TRUE(display->statementText) << "types onto the instructions";

        // The true argument includes inactive objects, since a story or beacon may be switched off
        // until its moment in the level.
        auto stories = root->GetComponentsInChildren<Story>(true);
        auto rescues = root->GetComponentsInChildren<Rescue_Complete>(true);
        EXPECT_EQ(said.find("beacon") != std::string::npos, !rescues.empty()) << said;
        if (!stories.empty()) {
            ++storyLevels;
            EXPECT_FALSE(root->GetComponentsInChildren<game::story_can_enem_contr>(true).empty())
                << "a level with a story needs its continue button's flags reset";
            for (Story* s : stories) {
                EXPECT_FALSE(s->storyStarted);
                EXPECT_LT(s->story_start_on_enemies, target);
                ASSERT_TRUE(s->new_enemies_on);
                EXPECT_FALSE(s->new_enemies_on->activeSelf());
                const size_t wave = s->new_enemies_on->GetComponentsInChildren<v_AIMotor>(true).size();
                EXPECT_GE(wave, 1u);
                // With a target of 8 and a story after 3 defeats, for example, the released group
                // must be exactly 5. Fewer would leave the level impossible to finish by defeating
                // enemies, and more would end it with some still standing.
                EXPECT_EQ(static_cast<size_t>(s->story_start_on_enemies) + wave, static_cast<size_t>(target))
                    << "the first enemies bring on the story, the group finishes the level";
                ASSERT_TRUE(s->story_canvas && s->story_statement_text);
                // The text has to sit inside the canvas that is shown and hidden, otherwise the
                // story would stay on screen after the canvas is gone or not appear with it.
                EXPECT_TRUE(s->story_statement_text->transform()->IsChildOf(s->story_canvas->transform()));
                EXPECT_FALSE(s->missionStatements.empty());
            }
        }
        if (!rescues.empty()) {
            ++rescueLevels;
            // A rescue may wait behind a clue (rescue_thing): then the hostage and the beacon
            // come out when the hero finds it, and the beacon finds the hero then.
            auto clues = root->GetComponentsInChildren<game::rescue_thing>();
            for (Rescue_Complete* r : rescues) {
                ASSERT_TRUE(r->rescue_person);
                EXPECT_TRUE(r->canvas_MC && r->mobile_control && r->win_sound);
                const bool hidden = !r->gameObject()->activeInHierarchy();
                // A beacon may be hidden only where a clue exists to bring it out, and where there
                // is a clue the beacon must start hidden.
                EXPECT_EQ(hidden, !clues.empty());
                EXPECT_EQ(Shown(r->rescue_person), !hidden);
                if (hidden) {
                    EXPECT_EQ(clues[0]->rescue_Destination.Get(), r->gameObject());
                    EXPECT_EQ(clues[0]->rescue_Maal.Get(), r->rescue_person.Get());
                    // Switches on by hand the two objects the clue refers to, in place of walking
                    // the hero to it. The step after it gives the beacon a frame in which to look
                    // for the player.
                    clues[0]->rescue_Maal->SetActive(true);
                    clues[0]->rescue_Destination->SetActive(true);
                    testsupport::Step(*world, 1);
                    EXPECT_TRUE(Shown(r->rescue_person));
                }
                EXPECT_EQ(r->Player.Get(), GameObject::FindWithTag("Player"));
            }
        }
    }
    // The story and rescue checks above run only where such objects are found. Without these
    // minimum counts the test would still pass if the objects vanished from the scene altogether.
    EXPECT_GE(storyLevels, 8);
    EXPECT_GE(rescueLevels, 3);
}

TEST_F(PlaySceneNarrationTest, TheStatementTypesInOnTheInstructionsAtTheStartOfTheLevel) {
    vGameController* ctl = Play(5);
    ASSERT_NE(ctl, nullptr);
    auto* display = world->FindObjectOfType<MissonStatements>();
    ASSERT_NE(display, nullptr);
    const std::string& full = display->missionStatements[4];
    Text* label = display->statementText.Get();
    EXPECT_TRUE(Shown(ctl->Instruction_Pannel));
    EXPECT_TRUE(label->gameObject()->activeInHierarchy());
    // Typing has barely begun, so at most two letters may be there; a label that still held
    // leftover text or the full statement would fail.
    EXPECT_LT(label->text.size(), 3u);
    Seconds(1);
    // Compares with the beginning of the statement at whatever length has been reached, so the
    // test does not depend on the exact number of letters typed in a second.
    EXPECT_EQ(label->text, full.substr(0, label->text.size())) << "letters in order";
    EXPECT_GT(label->text.size(), 8u);
    EXPECT_LT(label->text.size(), full.size());
    // Allows a tenth of a second for each letter on top of the second already spent, so a
    // statement of 80 letters gets 8 more seconds.
    Seconds(0.1 * static_cast<double>(full.size()));
    EXPECT_EQ(label->text, full);
}

TEST_F(PlaySceneNarrationTest, LevelTwoPlayedToTheEndTellsItsStoryReleasesTheGroupAndUnlocksLevelThree) {
    vGameController* ctl = Play(2);
    ASSERT_NE(ctl, nullptr);
    GameObject* root = ctl->level[1].Get();
    auto stories = root->GetComponentsInChildren<Story>(true);
    ASSERT_EQ(stories.size(), 1u);
    Story* story = stories[0];
    const int target = level_setting::enemies_count;
    // Closes the instructions and starts the mission clock; time_run would otherwise stay false.
    Click("Continue");
    ASSERT_TRUE(vGameController::time_run);
    Seconds(1);

    // The first enemies go down: the story starts at its threshold.
    EXPECT_EQ(DefeatActiveEnemies(root), story->story_start_on_enemies);
    // Setting the health to zero does not count the kill by itself. The enemy motors notice it in
    // their own updates, so some frames have to pass before the counter is read.
    Seconds(0.1);
    EXPECT_EQ(v_AIMotor::kill, story->story_start_on_enemies);
    EXPECT_TRUE(story->storyStarted);
    EXPECT_FALSE(vGameController::time_run);
    EXPECT_FALSE(Shown(ctl->mobile_control));
    // Read after the story has stopped the clock, to be compared once the whole text has been
    // typed.
    const float left = level_setting::missiontime;
    // The canvas does not come up together with storyStarted but some time later; this wait covers
    // that delay.
    Seconds(2.1);
    EXPECT_TRUE(Shown(story->story_canvas));
    Seconds(0.1 * static_cast<double>(story->missionStatements.size()));
    EXPECT_EQ(story->story_statement_text->text, story->missionStatements);
    EXPECT_FLOAT_EQ(level_setting::missiontime, left) << "the clock stood still while the story was up";
    // The text being complete is not enough to bring out the group. It stays hidden until the
    // player presses the button.
    EXPECT_FALSE(Shown(story->new_enemies_on));
    EXPECT_FALSE(ctl->over());

    Click("StoryContinue");
    Seconds(0.1);
    EXPECT_FALSE(Shown(story->story_canvas));
    EXPECT_TRUE(Shown(story->new_enemies_on));
    EXPECT_TRUE(vGameController::time_run);
    EXPECT_TRUE(Shown(ctl->mobile_control));

    // The group that came out finishes the level.
    Seconds(1);
    // Enemies from the first group are at zero health and are skipped, so the result is the size
    // of the released group alone. Together the two groups make up the target.
    EXPECT_EQ(DefeatActiveEnemies(root), target - story->story_start_on_enemies);
    Seconds(0.1);
    EXPECT_EQ(ctl->ending(), vGameController::Ending::Complete);
    // The ending is decided at once, but the result canvas follows only after a delay.
    Seconds(6.1);
    ASSERT_TRUE(Shown(ctl->canvas_MC)) << "mission complete";
    EXPECT_FALSE(Shown(ctl->canvas_failed));
    // Each defeated enemy is worth 100 points, so a target of 8 would show 800.
    EXPECT_EQ(ctl->Score_Gain->text, std::to_string(100 * target));

    Click("Next");
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(2), 0), 1) << "the level is recorded";
    // The map scene is loaded and set up over the next frames; before that the level map could not
    // be found.
    testsupport::Step(*world, 3);
    ASSERT_EQ(SceneManager::ActiveSceneName(), game::scenes::SelectLevel);
    auto* map = world->FindObjectOfType<game::LevelManager>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->NextLevel, 3) << "level 3 is the one to play next";
    ASSERT_GE(map->MadIcons.size(), 3u);
    // Icons are stored from 0, so entry 2 is level 3. The second child of an icon is its lock, and
    // an inactive lock means the level is open.
    EXPECT_FALSE(map->MadIcons[2]->transform()->GetChild(1)->gameObject()->activeSelf()) << "level 3 unlocked";
    EXPECT_TRUE(map->MadIcons[3]->transform()->GetChild(1)->gameObject()->activeSelf()) << "level 4 still locked";
}

TEST_F(PlaySceneNarrationTest, TheHudShowsDefeatedAgainstTargetAndOnKeyLevelsTheKey) {
    struct Case {
        int level;
        bool keyShown;
    };
    // One level that needs the key and one that does not; both go through the same counts, and
    // only the visibility of the key line differs.
    for (const Case& c : {Case{4, true}, Case{2, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        vGameController* ctl = Play(c.level);
        ASSERT_NE(ctl, nullptr);
        auto* goal = world->FindObjectOfType<game::mission_goal>();
        ASSERT_NE(goal, nullptr);
        GameObject* kills = GameObject::Find("Kills");
        EXPECT_TRUE(kills == nullptr || !kills->activeInHierarchy()) << "the goal line replaces the kill counter";
        const std::string target = std::to_string(level_setting::enemies_count);
        EXPECT_EQ(goal->goalText->text, "CRIMINALS  0 / " + target);
        EXPECT_TRUE(goal->goalText->gameObject()->activeInHierarchy());
        EXPECT_EQ(Shown(goal->keyRoot), c.keyShown);
        // The key text is kept up to date even on a level where its line is hidden, so it can be
        // checked in both cases.
        EXPECT_EQ(goal->keyText->text, "KEY  MISSING");
        Click("Continue");
        // Sets the static counters directly instead of defeating enemies. The score is kept in
        // step at 100 for each kill, as it would be in play.
        v_AIMotor::kill = 2, v_AIMotor::enemyscore = 200;
        vGameController::key = true;
        testsupport::Step(*world, 1);
        EXPECT_EQ(goal->goalText->text, "CRIMINALS  2 / " + target);
        EXPECT_EQ(goal->keyText->text, "KEY  FOUND");
        // Won: the win check sets the count back to 0, the line keeps the figures of the win.
        v_AIMotor::kill = level_setting::enemies_count, v_AIMotor::enemyscore = 100 * v_AIMotor::kill;
        // Two frames leave room for the win check to run and for the goal line to update after it,
        // whichever of them comes first in a frame.
        testsupport::Step(*world, 2);
        ASSERT_TRUE(ctl->over());
        EXPECT_EQ(goal->goalText->text, "CRIMINALS  " + target + " / " + target);
    }
}

TEST_F(PlaySceneNarrationTest, OnARescueLevelTheHeroReachingTheBeaconCompletesTheMissionWithNoKills) {
    vGameController* ctl = Play(7);
    ASSERT_NE(ctl, nullptr);
    // Searches active objects only, so this also shows that the beacon of level 7 is out from the
    // start and needs no clue.
    auto rescues = ctl->level[6]->GetComponentsInChildren<Rescue_Complete>();
    ASSERT_EQ(rescues.size(), 1u);
    Rescue_Complete* beacon = rescues[0];
    Click("Continue");
    Seconds(0.5);
    // Put the hero beside the beacon, just touching its side; the physics reports the contact.
    GameObject* hero = ctl->currentPlayer.Get();
    const Vec3 at = beacon->transform()->position();
    hero->transform()->SetPosition(Vec3(at.x - 0.58f, 0, at.z));
    // Set up after the hero is moved but before time runs on, so the message logged on contact
    // falls inside the capture.
    LogCapture log;
    Seconds(0.5);
    EXPECT_FALSE(beacon->condition_checker);
    EXPECT_TRUE(log.Contains("Mission Complete Level Set"));
    EXPECT_FALSE(Shown(beacon->rescue_person));
    // The mission is won by the rescue alone; the kill target was not reached by another route.
    EXPECT_EQ(v_AIMotor::kill, 0);
    // As with a win by kills, the result canvas comes up some time after the deciding moment.
    Seconds(4);
    EXPECT_TRUE(Shown(ctl->canvas_MC));
    EXPECT_FALSE(vGameController::time_run);
    EXPECT_EQ(ctl->ending(), vGameController::Ending::Complete);
    Click("Next");
    // A rescue is recorded under the level's key in the same way as a win by kills, so it also
    // counts towards progress.
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(7), 0), 1);
}

}  // namespace
