// Typed narration on small scenes built here: the mission statement, story moments with their
// kill thresholds and enemy groups, and the level controller's clock while a story is shown.
#include "TestSupport.h"
#include "game/ai/v_AIMotor.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "game/story/MissonStatements.h"
#include "game/story/Story.h"
#include "game/story/TypeLetters.h"
#include "game/story/story_can_enem_contr.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using game::MissonStatements;
using game::Story;
using game::story_can_enem_contr;
using Kestrova::level_setting;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;

namespace {

constexpr double kStoryFrame = 1.0 / 60.0;

// Build appends to the joystick and story lists, so a test that builds twice must clear them
// first. The kill count, the release flags, the clock flag and the time scale are shared by the
// whole program, which is why SetUp gives each a known value.
class StoryTest : public testsupport::GameWorldTest {
public:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        // One of the tests slows time down, and the scale is not tied to the world.
        Time::SetTimeScale(1);
        v_AIMotor::kill = 0;
        // What an earlier level may have left behind.
        story_can_enem_contr::active_enemies = story_can_enem_contr::continuehogya = true;
        vGameController::time_run = true;
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        Audio::ResetForTests();
    }
    GameObject* Obj(const std::string& name, bool active = true, GameObject* parent = nullptr) {
        GameObject* go = world->CreateGameObject(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->SetActive(active);
        return go;
    }
    // The source does not play on awake, so a playing source means that a letter ticked.
    AudioSource* Tick(GameObject* go) {
        auto* s = go->AddComponent<AudioSource>();
        s->clip = AudioClipRef("click");
        s->playOnAwake = false;
        return s;
    }
    // A level with its continue button and one story per threshold; each story's panel, label
    // and waiting group are its own.
    void Build(std::vector<int> thresholds, const std::string& text = "Wave two is coming.") {
        controls = Obj("Controls");
        // No story is handed these images; they only carry the tags. Their visibility is read from
        // the component's enabled flag, not from the object's active state.
        for (const char* tag : {"joy1", "joy2"}) {
            GameObject* j = Obj(tag);
            j->tag = tag;
            joysticks.push_back(j->AddComponent<Image>());
        }
        GameObject* levelRoot = Obj("Level");
        for (size_t i = 0; i < thresholds.size(); ++i) {
            // The panel starts hidden and the story sits on an object of its own, so hiding the
            // panel does not deactivate the story.
            GameObject* canvas = Obj("Story Panel " + std::to_string(i), false, levelRoot);
            auto* s = Obj("Story " + std::to_string(i), true, levelRoot)->AddComponent<Story>();
            s->story_canvas = canvas;
            s->mobile_control = controls;
            // As a child of the panel, the label is shown and hidden along with it.
            s->story_statement_text = Obj("Story Text", true, canvas)->AddComponent<Text>();
            s->tik = Tick(s->gameObject());
            s->missionStatements = text;
            s->story_start_on_enemies = thresholds[i];
            s->new_enemies_on = Obj("Wave " + std::to_string(i), false, levelRoot);
            stories.push_back(s);
        }
        button = Obj("Continue", true, levelRoot)->AddComponent<story_can_enem_contr>();
        // One button serves the level and is given the first story's panel only, so story_continue
        // is checked against that panel.
        if (!stories.empty()) button->story_canvas = stories[0]->story_canvas;
    }
    void Frames(int n) { testsupport::Step(*world, n, kStoryFrame); }
    void Seconds(double s) { testsupport::StepSeconds(*world, s, kStoryFrame); }
    bool Shown(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }
    bool JoysticksShown() const {
        for (Image* j : joysticks)
            if (!j->enabled()) return false;
        return true;
    }
    // Seconds until `p` holds, checked after each frame; -1 when not within `max`.
    double Until(const std::function<bool()>& p, double max) {
        for (int f = 1; f <= static_cast<int>(max / kStoryFrame); ++f) {
            Frames(1);
            if (p()) return f * kStoryFrame;
        }
        return -1;
    }

    GameObject* controls = nullptr;
    std::vector<Image*> joysticks;
    std::vector<Story*> stories;
    story_can_enem_contr* button = nullptr;
};

TEST(TypeLettersTest, CountsAUtf8SequenceAsOneLetter) {
    // The last string has 12 bytes: é takes two and the dash three. That makes 4 letters for the
    // word, 1 dash, 2 spaces and 2 for "ok", nine in all.
    EXPECT_EQ(game::LetterCount(""), 0u);
    EXPECT_EQ(game::LetterCount("Go!"), 3u);
    EXPECT_EQ(game::LetterCount("caf\xc3\xa9 \xe2\x80\x94 ok"), 9u);  // é and an em dash
}

TEST_F(StoryTest, AThresholdOfZeroStartsTheStoryOnTheFirstFrameAndOpensThePanelTwoSecondsLater) {
    // The kill count is 0 after SetUp, which already equals the threshold.
    Build({0});
    Frames(1);
    EXPECT_FALSE(story_can_enem_contr::active_enemies || story_can_enem_contr::continuehogya)
        << "the button's start clears what the last level left";
    EXPECT_TRUE(stories[0]->storyStarted);
    EXPECT_FALSE(vGameController::time_run);
    EXPECT_FALSE(Shown(controls));
    EXPECT_FALSE(JoysticksShown());
    EXPECT_FALSE(Shown(stories[0]->story_canvas));
    EXPECT_NEAR(Until([&] { return Shown(stories[0]->story_canvas); }, 3), 2.0, 1.5 * kStoryFrame);
}

// Equality is tested once a frame. With threshold 2, counts of 1 and then 3 pass it unseen, and
// the story does not start later either.
TEST_F(StoryTest, TheStoryStartsOnlyWhenTheCountEqualsTheThresholdAtACheck) {
    struct Case {
        const char* name;
        std::vector<int> counts;  // kill count before each frame
        bool started;
    };
    const Case cases[] = {
        {"counted up to it one by one", {0, 1, 2}, true},
        {"jumping past it between two checks", {0, 1, 3, 4}, false},
        {"never reaching it", {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh world. Tearing down first and then setting up keeps the calls
        // paired with the ones the test framework makes around the test.
        TearDown();
        SetUp();
        // These still point into the world just torn down. Without clearing, stories[0] would be
        // the story of the previous case.
        stories.clear();
        joysticks.clear();
        Build({2});
        for (int k : c.counts) {
            v_AIMotor::kill = k;
            Frames(1);
        }
        EXPECT_EQ(stories[0]->storyStarted, c.started);
        EXPECT_EQ(vGameController::time_run, !c.started);
        // Just past the two-second wait, when a started story has its panel open.
        Seconds(2.1);
        EXPECT_EQ(Shown(stories[0]->story_canvas), c.started);
    }
}

// At 0.1 s a letter, the first comes at 2.0 s and the fortieth 39 pauses later, at 5.9 s. The
// pause after the last letter brings the typing to 4 s.
TEST_F(StoryTest, FortyLettersTypeInFourSecondsAfterTheTwoSecondWaitAndContinueReleasesTheGroup) {
    const std::string text = "The boss ran to the docks. Chase him!!!!";
    ASSERT_EQ(text.size(), 40u);
    Build({0}, text);
    Text* label = stories[0]->story_statement_text.Get();
    label->text = "> ";  // typed onto what is there, not over it
    Frames(1);
    const double opened = Until([&] { return Shown(stories[0]->story_canvas); }, 3);
    ASSERT_GT(opened, 0);
    EXPECT_EQ(label->text, "> T") << "the first letter comes with the panel";
    EXPECT_TRUE(stories[0]->tik->isPlaying());
    // Counted from the opening of the panel, so the two times are added below.
    const double typed = Until([&] { return label->text == "> " + text; }, 5);
    EXPECT_NEAR(opened + typed, 2.0 + 3.9, 1.5 * kStoryFrame) << "the last letter; its pause ends the 4 s";
    // The end of the typing releases nothing; the group waits for the button.
    EXPECT_FALSE(Shown(stories[0]->new_enemies_on));
    EXPECT_FALSE(vGameController::time_run) << "the clock waits for the player";

    // The panel closes within this call, while the waiting group, the clock and the controls are
    // checked a frame later.
    button->story_continue();
    EXPECT_FALSE(Shown(stories[0]->story_canvas));
    Frames(1);
    EXPECT_TRUE(Shown(stories[0]->new_enemies_on));
    EXPECT_TRUE(vGameController::time_run);
    EXPECT_TRUE(Shown(controls));
    EXPECT_TRUE(JoysticksShown());
    EXPECT_FALSE(stories[0]->waitingForRelease);
}

TEST_F(StoryTest, ContinuingBeforeTheTypingEndsTypesTheRestSilentlyIntoTheHiddenPanel) {
    const std::string text = "Twenty letters here.";
    Build({0}, text);
    Text* label = stories[0]->story_statement_text.Get();
    Frames(1);
    // About half a second into the typing, so some six of the twenty letters are there and the
    // rest are still to come.
    Seconds(2.5);
    ASSERT_TRUE(Shown(stories[0]->story_canvas));
    button->story_continue();
    // Silences a tick that may still be sounding, so that a playing source below could only be a
    // new one.
    stories[0]->tik->Stop();
    const size_t before = label->text.size();
    // Long enough for three more letters at 0.1 s each.
    Seconds(0.35);
    EXPECT_GT(label->text.size(), before) << "typing goes on";
    EXPECT_FALSE(stories[0]->tik->isPlaying()) << "without ticks";
    Seconds(2);
    EXPECT_EQ(label->text, text);
}

TEST_F(StoryTest, DismissingTheFirstOfTwoStoriesReleasesBothGroupsAtOnce) {
    Build({1, 3});
    // Runs a frame at zero kills, below both thresholds, so that the button's start clears the
    // release flags SetUp left true before any story begins.
    Frames(1);
    v_AIMotor::kill = 1;
    Frames(1);
    Seconds(2.5);
    ASSERT_TRUE(Shown(stories[0]->story_canvas));
    // The release flags are static and name no story, so each waiting group answers to them.
    button->story_continue();
    Frames(1);
    EXPECT_TRUE(Shown(stories[0]->new_enemies_on));
    EXPECT_TRUE(Shown(stories[1]->new_enemies_on)) << "the second story's group comes though it was never told";
    EXPECT_FALSE(stories[1]->storyStarted);
    // The second story still starts at its own threshold later, and stops the clock.
    v_AIMotor::kill = 3;
    Frames(1);
    EXPECT_TRUE(stories[1]->storyStarted);
    EXPECT_FALSE(vGameController::time_run);
}

TEST_F(StoryTest, TheMissionClockStandsStillWhileTheStoryIsShownAndRunsOnAfterContinue) {
    GameObject* c = Obj("GameController");
    auto* ctl = c->AddComponent<vGameController>();
    Build({2});
    level_setting::missiontime = 100;
    level_setting::enemies_count = 9;
    Frames(1);
    // The clock is measured only from here on, after the controller has had its first frame.
    ctl->Continue();
    Seconds(1);
    EXPECT_NEAR(level_setting::missiontime, 99, 0.02);
    v_AIMotor::kill = 2;
    // The story starts and stops the clock within this frame, so the time is read after it.
    Frames(1);
    const float stopped = level_setting::missiontime;
    // Covers the two-second wait, the 1.9 s of typing for the 19 letters of the default text, and
    // a while with the finished panel.
    Seconds(5);
    EXPECT_FLOAT_EQ(level_setting::missiontime, stopped);
    button->story_continue();
    Frames(1);
    Seconds(2);
    // The release frame may also count, which adds about 0.017 s; the tolerance allows for it.
    EXPECT_NEAR(level_setting::missiontime, stopped - 2, 0.05);
}

TEST_F(StoryTest, AMissionThatHasEndedStartsNoStoryAndAReleaseDoesNotRestartItsClock) {
    GameObject* c = Obj("GameController");
    auto* ctl = c->AddComponent<vGameController>();
    Build({2, 4});
    level_setting::missiontime = 100;
    Frames(1);
    ctl->Continue();
    v_AIMotor::kill = 2;
    Frames(1);
    ASSERT_TRUE(stories[0]->storyStarted);
    // The hero falls while the story is up; the player then reads on.
    ASSERT_TRUE(ctl->ClaimEnding(vGameController::Ending::Failed));
    button->story_continue();
    Frames(1);
    // The release still brings the group in; only the clock and the controls stay as the ending
    // left them.
    EXPECT_TRUE(Shown(stories[0]->new_enemies_on));
    EXPECT_FALSE(vGameController::time_run) << "a failed mission's clock stays stopped";
    EXPECT_FALSE(Shown(controls));
    // Equals the second story's threshold, so only the ended mission can hold it back.
    v_AIMotor::kill = 4;
    Frames(1);
    EXPECT_FALSE(stories[1]->storyStarted);
}

// Uses the world and helpers of StoryTest but not its Build: Display makes the whole scene.
class MissionStatementTest : public StoryTest {
public:
    // The label is made as a child and never assigned, since the display has to find it by itself.
    // Without a label, the label member keeps its earlier value.
    MissonStatements* Display(std::vector<std::string> statements, bool withLabel = true) {
        GameObject* go = Obj("Statement");
        if (withLabel) label = Obj("Label", true, go)->AddComponent<Text>();
        auto* m = go->AddComponent<MissonStatements>();
        m->missionStatements = std::move(statements);
        m->tik = Tick(go);
        return m;
    }
    Text* label = nullptr;
};

TEST_F(MissionStatementTest, TypesTheCurrentLevelsStatementWithATickPerLetter) {
    // Levels count from one, so level 3 takes the third statement.
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 3);
    MissonStatements* m = Display({"one", "two", "Take down 4."});
    Frames(1);
    EXPECT_EQ(m->currentLevel, 3);
    EXPECT_EQ(m->statementText.Get(), label) << "the label below the display";
    EXPECT_EQ(label->text, "T");
    EXPECT_TRUE(m->tik->isPlaying());
    // Game time: a paused game almost stops the typing.
    Time::SetTimeScale(vGameController::kPausedSpeed);
    // Two seconds of frames at the paused speed amount to less than one letter's pause of game
    // time.
    Seconds(2);
    EXPECT_EQ(label->text, "T");
    Time::SetTimeScale(1);
    // Five more pauses of 0.1 s fit in, giving six characters with the space counted.
    Seconds(0.55);
    EXPECT_EQ(label->text, "Take d");
    m->tik->Stop();
    bool ticked = false;
    // Eight frames last 0.13 s, longer than one pause, so at least one letter falls among them.
    // Looking after each frame catches a short click.
    for (int f = 0; f < 8; ++f) Frames(1), ticked = ticked || m->tik->isPlaying();
    EXPECT_TRUE(ticked) << "every letter ticks";
    Seconds(1);
    EXPECT_EQ(label->text, "Take down 4.");
}

TEST_F(MissionStatementTest, TheTextSpeedSettingSetsLettersPerSecondAndAppliesWhileTyping) {
    // letterPause 0.1 s: ten letters a second at normal speed.
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    struct Case {
        TextSpeed speed;
        size_t atLeast, atMost;  // letters shown one second after the first
    };
    // The counts include the first letter: at normal speed that is 1 + 10 = 11, or 10 if the last
    // one falls a frame late. Sixty letters are enough that Fast does not run out.
    const Case cases[] = {{TextSpeed::Slow, 5, 6},
                          {TextSpeed::Normal, 10, 11},
                          {TextSpeed::Fast, 25, 26},
                          {TextSpeed::Instant, 60, 60}};
    const std::string text(60, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(TextSpeedName(c.speed));
        SettingsValues v;
        v.textSpeed = c.speed;
        Settings::Set(v);
        MissonStatements* m = Display({text});
        Frames(1);
        Seconds(1);
        EXPECT_GE(label->text.size(), c.atLeast);
        EXPECT_LE(label->text.size(), c.atMost);
        // Removes the display with its label, and the next frame completes this before another is
        // made.
        Destroy(m->gameObject());
        Frames(1);
    }
    // A change in the settings shows from the next letter on (the wait under way keeps its length).
    SettingsValues v;
    v.textSpeed = TextSpeed::Slow;
    Settings::Set(v);
    Display({text});
    Frames(1);
    Seconds(1);
    const size_t slow = label->text.size();
    v.textSpeed = TextSpeed::Fast;
    Settings::Set(v);
    Seconds(1);
    // The slow wait under way can last up to 0.2 s. The remaining 0.8 s at 25 letters a second
    // gives 20.
    EXPECT_GE(label->text.size() - slow, 20u) << "from " << slow;
    v.textSpeed = TextSpeed::Instant;
    Settings::Set(v);
    // Three frames outlast the 0.04 s wait left over from Fast, after which the rest appears at
    // once.
    Seconds(0.05);
    EXPECT_EQ(label->text, text);
    // The settings are shared by later tests, so the defaults are put back.
    Settings::Set(SettingsValues{});
}

TEST_F(MissionStatementTest, AMissingStatementOrLabelTypesNothingAndSaysWhy) {
    // Level 5 lies beyond the two statements given.
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 5);
    LogCapture log;
    Display({"one", "two"});
    Frames(30);
    EXPECT_EQ(label->text, "");
    EXPECT_TRUE(log.Contains("no statement for level 5"));
    // This level has its statement, so the label is the only thing wanting.
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
    Display({"one"}, false);
    Frames(2);
    EXPECT_TRUE(log.Contains("no text label"));
}

}  // namespace
