// The level controller on a small play scene built here: two heroes, three levels, the panels,
// labels and joysticks it drives. Kills are counted through the enemy motor's process-wide
// counters, which is what the win checks read.
#include "TestSupport.h"
#include "game/ads/Implementation.h"
#include "game/ai/v_AIMotor.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "game/story/Rescue_Complete.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Bindings.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using Kestrova::level_setting;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;

namespace {

// A fixed step, so frame counts convert to seconds: 60 frames are one second.
constexpr double kFrame = 1.0 / 60.0;

// Puts the captured log into one text for the failure messages, one entry to a line.
std::string Joined(const LogCapture& log) {
    std::string all;
    for (const std::string& l : log.Lines()) all += l + "\n";
    return all;
}

// A test stores its preferences, calls Build, runs one frame so the controller starts, and calls
// Continue to begin play; the controller reads hero, level and score from the store at start-up,
// so they must be there first. The helpers are public because the case tables hold lambdas that
// reach them through a LevelControllerTest reference, which protected access would not allow.
class LevelControllerTest : public testsupport::GameWorldTest {
public:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        v_AIMotor::kill = v_AIMotor::enemyscore = v_AIMotor::enemy_kill = 0;
        // What an earlier level may have left behind.
        vGameController::time_run = vGameController::failed = vGameController::Mission = vGameController::key = true;
        // Zero seconds left would count as a time-out, and 99 is a target that no test here
        // reaches, so a start-up that used these instead of the level's own numbers would show at
        // once.
        level_setting::missiontime = 0;
        level_setting::enemies_count = 99;
    }
    void TearDown() override {
        // A test may end while paused, and the slowed time scale would carry over into the next
        // one.
        Time::SetTimeScale(1);
        GameWorldTest::TearDown();
        Audio::ResetForTests();
    }

    GameObject* Obj(const std::string& name, bool active = true) {
        GameObject* go = world->CreateGameObject(name);
        go->SetActive(active);
        return go;
    }
    Text* Label(const std::string& name) { return Obj(name)->AddComponent<Text>(); }

    // Builds the scene; levels[i] = {kill target, mission time}. Nothing has started yet.
    void Build(std::vector<std::pair<int, float>> levels = {{5, 10}, {5, 120}, {3, 30}, {5, 60}}) {
        GameObject* heroTemplate = Templates::Get().Find("hero");
        ASSERT_NE(heroTemplate, nullptr);
        ctl = Obj("GameController")->AddComponent<vGameController>();
        for (int i = 0; i < 2; ++i) {
            // The heroes are made inactive at the origin, so being switched on and being moved to
            // the level's start are both visible as the controller's work.
            GameObject* h = Instantiate(heroTemplate, Vec3(0), Quat(1, 0, 0, 0));
            h->name = "Hero " + std::to_string(i);
            h->SetActive(false);
            ctl->Players.push_back(h);
        }
        for (size_t i = 0; i < levels.size(); ++i) {
            GameObject* root = Obj("Level " + std::to_string(i + 1), false);
            GameObject* start = Obj("Start");
            start->transform()->SetParent(root->transform(), false);
            // The starts lie 3 apart along x, level 1 at (3, 0, 2) and level 3 at (9, 0, 2), so
            // the hero's position tells which level placed it. It is set after SetParent and as a
            // world position.
            start->transform()->SetPosition(Vec3(3.0f * static_cast<float>(i + 1), 0, 2));
            auto* ls = root->AddComponent<level_setting>();
            ls->enemies = levels[i].first;
            ls->mission_time = levels[i].second;
            ls->Position = start;
            ctl->level.push_back(root);
        }
        // Panels start hidden while the controls and buttons start shown, the opposite of what the
        // endings and the instructions produce, so a switch by the controller can be seen.
        ctl->Instruction_Pannel = Obj("Instructions", false);
        ctl->canvas_MC = Obj("Complete", false);
        ctl->canvas_failed = Obj("Failed", false);
        ctl->canvas_Pause = Obj("Pause", false);
        ctl->rate_pannel = Obj("Rate", false);
        ctl->particles = Obj("Particles", false);
        ctl->mobile_control = Obj("Controls");
        ctl->pause_bttn = Obj("PauseButton");
        ctl->shoot_btn = Obj("Shoot");
        ctl->Fly = Obj("Fly");
        ctl->Sprint = Obj("Sprint");
        ctl->power1 = Obj("Power1");
        ctl->power2 = Obj("Power2");
        ctl->Timer = Label("Timer");
        ctl->Score = Label("Score");
        ctl->Score_Gain = Label("Gain");
        ctl->Score_failed = Label("FailedScore");
        // The controller is given no reference to the joysticks; they carry tags instead. Their
        // images are kept here because the tests look at whether the image is enabled, not whether
        // the object is active.
        for (const char* tag : {"joy1", "joy2"}) {
            GameObject* j = Obj(tag);
            j->tag = tag;
            joysticks.push_back(j->AddComponent<Image>());
        }
        GameObject* sounds = Obj("Sounds");
        ctl->win_sound = Sound(sounds, "victory");
        ctl->fail_sound = Sound(sounds, "defeat");
        ctl->background_sound = Sound(sounds, "music_mission");
    }
    AudioSource* Sound(GameObject* go, const std::string& clip) {
        auto* s = go->AddComponent<AudioSource>();
        s->clip = AudioClipRef(clip);
        // With this off, isPlaying() becomes true only when something has started the sound on
        // purpose.
        s->playOnAwake = false;
        return s;
    }
    void Frames(int n) { testsupport::Step(*world, n, kFrame); }
    void Seconds(double s) { testsupport::StepSeconds(*world, s, kFrame); }
    // Takes the parents into account, so an active object below a hidden root counts as hidden. An
    // empty reference counts as not active.
    bool Active(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }
    bool JoysticksShown() const {
        for (Image* j : joysticks)
            if (!j->enabled()) return false;
        return true;
    }
    // Enemies defeated, as the enemy motor counts them.
    static void Defeat(int n) {
        for (int i = 0; i < n; ++i) {
            ++v_AIMotor::kill;
            v_AIMotor::enemyscore = v_AIMotor::kill * 100;
            v_AIMotor::enemy_kill += 100;
        }
    }
    // Tests the condition before stepping, so it returns 0 when it already holds, and otherwise
    // the number of frames run. If the time passes without it, -1 comes back, about -0.017 s after
    // conversion, which fails the callers' checks for 2 s.
    int FramesUntil(const std::function<bool()>& p, double maxSeconds) {
        for (int f = 0; f < static_cast<int>(maxSeconds / kFrame); ++f) {
            if (p()) return f;
            Frames(1);
        }
        return -1;
    }

    // Points into the world, which owns the controller. After a TearDown and SetUp inside a test
    // it must not be used until Build has set it again.
    vGameController* ctl = nullptr;
    std::vector<Image*> joysticks;
};

TEST(ClockTextTest, SplitsIntoHoursMinutesAndWholeSeconds) {
    struct Case {
        float t;
        const char* text;
    };
    // 3725 s is 1 * 3600 + 2 * 60 + 5, hence 01:02:05; the hours appear from 3600 s on. Fractions
    // are cut, not rounded, so 59.9 stays 00:59, and a negative time shows as zero.
    const Case cases[] = {{125.7f, "02:05"},  {59.9f, "00:59"},   {0.5f, "00:00"},     {0, "00:00"},
                          {3725, "01:02:05"}, {3600, "01:00:00"}, {36000, "10:00:00"}, {60, "01:00"},
                          {9.99f, "00:09"},   {-3, "00:00"}};
    vGameController::time_run = false;
    // A controller on the stack with no scene around it is enough here, since the conversion works
    // on its argument alone.
    vGameController c;
    for (const Case& k : cases) EXPECT_EQ(c.convertToHHMMSS(k.t), k.text) << k.t;
    EXPECT_EQ(vGameController::TwoDigits(7), "07");
    EXPECT_EQ(vGameController::TwoDigits(10), "10");
    EXPECT_EQ(vGameController::TwoDigits(100), "100");  // not cut
}

TEST_F(LevelControllerTest, StartUpSwitchesOnTheStoredHeroAndLevelAndWaitsForTheInstructions) {
    // The stored hero counts from 0 and the stored level from 1, so these values select Players[1]
    // and level[2].
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 1);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 3);
    PlayerPrefs::SetInt(game::keys::Score, 750);
    Build();
    Frames(1);
    // SetUp left all four flags true, so finding them false shows that start-up clears them.
    EXPECT_FALSE(vGameController::time_run || vGameController::failed || vGameController::Mission ||
                 vGameController::key);
    EXPECT_FALSE(Active(ctl->Players[0]));
    EXPECT_TRUE(Active(ctl->Players[1]));
    EXPECT_EQ(ctl->player22.Get(), ctl->Players[1].Get());
    EXPECT_EQ(ctl->currentPlayer.Get(), ctl->Players[1].Get());
    EXPECT_NE(ctl->anim.Get(), nullptr);
    EXPECT_TRUE(Active(ctl->level[2]));
    EXPECT_FALSE(Active(ctl->level[0]) || Active(ctl->level[1]) || Active(ctl->level[3]));
    // The level's set-up ran before the first time-out check: the old 0 s did not fail it.
    EXPECT_EQ(level_setting::enemies_count, 3);
    EXPECT_FLOAT_EQ(level_setting::missiontime, 30);
    EXPECT_EQ(ctl->Players[1]->transform()->position(), Vec3(9, 0, 2)) << "placed on the level's start";
    EXPECT_EQ(ctl->Score->text, "750");
    EXPECT_TRUE(Active(ctl->Instruction_Pannel));
    EXPECT_FALSE(Active(ctl->mobile_control));
    EXPECT_FALSE(JoysticksShown());
    EXPECT_EQ(ctl->Timer->text, "00:30");

    // The clock stands while the instructions are up.
    Seconds(2);
    EXPECT_FLOAT_EQ(level_setting::missiontime, 30);
    EXPECT_FALSE(Active(ctl->canvas_failed));
    ctl->Continue();
    EXPECT_FALSE(Active(ctl->Instruction_Pannel));
    EXPECT_TRUE(Active(ctl->mobile_control));
    EXPECT_TRUE(JoysticksShown());
    EXPECT_TRUE(ctl->background_sound->isPlaying());
    Seconds(2);
    // 30 s less the 2 s just played; the tolerance of 0.05 s is three frames.
    EXPECT_NEAR(level_setting::missiontime, 28, 0.05);
}

TEST_F(LevelControllerTest, StoredIndicesOutsideTheScenesListsPlayTheFirstHeroAndLevelOne) {
    // The scene has two heroes and four levels, so both stored values point past the end of their
    // lists.
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 7);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 25);
    Build();
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(Active(ctl->Players[0]));
    EXPECT_TRUE(Active(ctl->level[0]));
    EXPECT_TRUE(log.Contains("stored hero 7")) << Joined(log);
    EXPECT_TRUE(log.Contains("stored level 25")) << Joined(log);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentLevel, 0), 25) << "the stored value is left alone";
    // Level 1's rule applies (kills and the key), so the mission can still be won.
    ctl->Continue();
    Defeat(5);
    // The key is a process-wide flag, so setting it stands in for picking the key up in the level.
    vGameController::key = true;
    Frames(1);
    EXPECT_TRUE(vGameController::Mission);
}

TEST_F(LevelControllerTest, TheClockCountsDownAndATimeOutFailsTheMissionOnce) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);  // 10 s
    Build();
    Frames(1);
    ctl->Continue();
    std::vector<std::string> shown;
    int failedAt = -1;
    // Allows 12 s for a 10 s level, so a clock that never runs out ends the loop with failedAt
    // still at -1.
    for (int f = 0; f < 12 * 60 && failedAt < 0; ++f) {
        Frames(1);
        // Records the label only when it changes, which folds some 600 frames into the eleven
        // texts below.
        if (shown.empty() || shown.back() != ctl->Timer->text) shown.push_back(ctl->Timer->text);
        if (Active(ctl->canvas_failed)) failedAt = f;
    }
    // The label shows the time left before each frame's countdown.
    const std::vector<std::string> expected = {"00:10", "00:09", "00:08", "00:07", "00:06", "00:05",
                                               "00:04", "00:03", "00:02", "00:01", "00:00"};
    EXPECT_EQ(shown, expected);
    ASSERT_GT(failedAt, 0);
    EXPECT_NEAR(failedAt * kFrame, 10.0, 0.1);
    EXPECT_TRUE(vGameController::failed);
    EXPECT_FALSE(vGameController::time_run);
    // Mission also becomes true when the mission fails, so it means that the mission is over;
    // ending() tells which way it went.
    EXPECT_TRUE(vGameController::Mission);
    EXPECT_TRUE(ctl->fail_sound->isPlaying());
    EXPECT_FALSE(Active(ctl->mobile_control) || Active(ctl->pause_bttn) || Active(ctl->shoot_btn));
    EXPECT_FALSE(JoysticksShown());
    // Once only: hide the panel and wait; nothing shows it again.
    ctl->canvas_failed->SetActive(false);
    Seconds(2);
    EXPECT_FALSE(Active(ctl->canvas_failed));
}

TEST_F(LevelControllerTest, TheHerosDeathShowsTheFailedPanelThreeSecondsLaterAndStopsTheClock) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);  // 120 s
    Build();
    Frames(1);
    ctl->Continue();
    Defeat(2);                     // this level
    // Added to the running total alone: 200 from this level and 700 from before make the 900
    // expected on the failed panel. A score worked out from kill would show 200.
    v_AIMotor::enemy_kill += 700;  // seven more earlier in the run
    Seconds(1);
    ASSERT_NE(ctl->currentController.Get(), nullptr);
    // Fires the event the controller listens to, so the death is tested without a fight or the
    // hero's health.
    ctl->currentController->onDead.Invoke(ctl->currentPlayer.Get());
    EXPECT_TRUE(ctl->fail_sound->isPlaying()) << "the jingle plays at the moment of death";
    // Taken after the death and before the waiting, so any further countdown in the next 3.1 s
    // would show.
    const float left = level_setting::missiontime;
    // 2.9 s and then 0.2 s more enclose the 3 s delay, so a panel that comes too early fails as
    // surely as one that comes too late.
    Seconds(2.9);
    EXPECT_FALSE(Active(ctl->canvas_failed));
    Seconds(0.2);
    EXPECT_TRUE(Active(ctl->canvas_failed));
    EXPECT_EQ(ctl->Score_failed->text, "900") << "every enemy since the start, not only this level's";
    EXPECT_EQ(v_AIMotor::kill, 0);
    EXPECT_FLOAT_EQ(level_setting::missiontime, left) << "the clock stands still after a death";
}

TEST_F(LevelControllerTest, WinRulesCompleteOnceTheKillCountReachesOrPassesTheTarget) {
    struct Case {
        const char* name;
        int level;
        std::function<void(LevelControllerTest&)> play;
        bool won;
    };
    // Level 4 needs five kills and the key, while levels 2 and 3 go by kills alone. The case that
    // jumps from four kills to six would never end if the check asked for exactly five.
    const std::vector<Case> cases = {
        {"level 4: five kills without the key do not win", 4, [](LevelControllerTest& t) { Defeat(5), t.Frames(2); },
         false},
        {"level 4: the key taken afterwards wins on the next frame", 4,
         [](LevelControllerTest& t) {
             Defeat(5);
             t.Frames(2);
             vGameController::key = true;
             t.Frames(1);
         },
         true},
        {"level 2: the fifth kill wins", 2,
         [](LevelControllerTest& t) { Defeat(4), t.Frames(1), Defeat(1), t.Frames(1); }, true},
        {"level 2: two kills between checks pass the target and still win", 2,
         [](LevelControllerTest& t) { Defeat(4), t.Frames(1), Defeat(2), t.Frames(2); }, true},
        {"level 3: three kills win (no key)", 3, [](LevelControllerTest& t) { Defeat(3), t.Frames(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world and store for each case.
        TearDown();
        // The folder outlives the world, so the stored preferences would be read again by the next
        // case. They are removed between the two calls, while no world is running.
        std::filesystem::remove(dir.path() / "prefs.json");
        SetUp();
        PlayerPrefs::SetInt(game::keys::CurrentLevel, c.level);
        PlayerPrefs::SetInt(game::keys::Score, 500);
        Build();
        Frames(1);
        ctl->Continue();
        vGameController::key = false;
        c.play(*this);
        EXPECT_EQ(vGameController::Mission, c.won);
        if (c.won) {
            EXPECT_EQ(v_AIMotor::kill, 0) << "reset so the check does not fire again";
            // The label follows the running total, so the surplus kill in the four-then-two case
            // counts as well.
            EXPECT_EQ(ctl->Score_Gain->text, std::to_string(v_AIMotor::enemy_kill)) << "100 per defeat of this level";
            // The gain has a label of its own; the stored score still shows unchanged when the
            // mission is won.
            EXPECT_EQ(ctl->Score->text, "500");
        }
    }
}

TEST_F(LevelControllerTest, AMissionEndsOnceTheFirstEndingHoldsAndLaterOnesAreIgnored) {
    // Level 1 (10 s, kills and the key) so a time-out is near; each case plays two endings,
    // the second while the first one's sequence is still running, then waits past every panel.
    struct Case {
        const char* name;
        // Plain steps on the fixture, run half a second apart. The first one decides the ending
        // and the second must change nothing.
        std::function<void(LevelControllerTest&)> first, second;
        bool complete;  // which panel the player must end on
    };
    // Meets both of level 1's conditions, then runs the one frame in which the check sees them.
    auto win = [](LevelControllerTest& t) {
        vGameController::key = true;
        Defeat(5);
        t.Frames(1);
    };
    auto death = [](LevelControllerTest& t) { t.ctl->currentController->onDead.Invoke(t.ctl->currentPlayer.Get()); };
    // 0.01 s is less than one frame of about 0.0167 s, so the clock runs out in the next frame;
    // the second frame leaves room for the check to act on it.
    auto timeOut = [](LevelControllerTest& t) {
        level_setting::missiontime = 0.01f;
        t.Frames(2);
    };
    // The hero reaches a rescue destination (its contact, as the physics reports it).
    auto rescue = [](LevelControllerTest& t) {
        auto* r = t.Obj("Destination")->AddComponent<game::Rescue_Complete>();
        r->canvas_MC = t.ctl->canvas_MC;
        r->mobile_control = t.ctl->mobile_control;
        r->win_sound = t.ctl->win_sound;
        t.Frames(1);
        Collision touch;
        touch.collider = t.ctl->currentPlayer->GetComponent<Collider>();
        r->OnCollisionEnter(touch);
        ASSERT_FALSE(r->condition_checker);
    };
    // In the last case the hero dies, and half a second later five kills and the key arrive while
    // the failed panel is still more than two seconds away. The death came first, so the mission
    // stays failed.
    const std::vector<Case> cases = {
        {"win, then the clock runs out before mission_complete stops it", win, timeOut, true},
        {"rescue, then the clock runs out before the rescue stops it", rescue, timeOut, true},
        {"rescue, then the last enemies fall", rescue, win, true},
        {"win, then the hero dies", win, death, true},
        {"time-out, then the hero dies", timeOut, death, false},
        {"the hero dies, then the last enemies fall during the 3 s delay", death, win, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::filesystem::remove(dir.path() / "prefs.json");
        SetUp();
        PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
        Build();
        Frames(1);
        ctl->Continue();
        vGameController::key = false;
        Seconds(1);
        // Each time the jingle is found playing it is counted and stopped. That way one long clip
        // is not counted again on the next frame, and a second start would still be noticed.
        int failJingles = 0;
        c.first(*this);
        if (ctl->fail_sound->isPlaying()) ++failJingles, ctl->fail_sound->Stop();
        Seconds(0.5);
        c.second(*this);
        if (ctl->fail_sound->isPlaying()) ++failJingles, ctl->fail_sound->Stop();
        // Long enough for every sequence that was started to reach its panel.
        for (int f = 0; f < 8 * 60; ++f) {
            Frames(1);
            if (ctl->fail_sound->isPlaying()) ++failJingles, ctl->fail_sound->Stop();
        }
        EXPECT_EQ(Active(ctl->canvas_MC), c.complete);
        EXPECT_EQ(Active(ctl->canvas_failed), !c.complete);
        EXPECT_FALSE(Active(ctl->canvas_MC) && Active(ctl->canvas_failed)) << "never both panels";
        EXPECT_EQ(ctl->ending(), c.complete ? vGameController::Ending::Complete : vGameController::Ending::Failed);
        EXPECT_EQ(failJingles, c.complete ? 0 : 1) << "the failure runs at most once";
        EXPECT_FALSE(vGameController::time_run);
    }
}

TEST_F(LevelControllerTest, LaterOnTheRatePromptReturnsToThePanelItWasOpenedFrom) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    Build();
    Frames(1);
    ctl->Continue();
    // From the failed panel: back to the failed panel, not to a mission with no panel.
    ctl->currentController->onDead.Invoke(ctl->currentPlayer.Get());
    Seconds(3.1);
    ASSERT_TRUE(Active(ctl->canvas_failed));
    ctl->rate();
    EXPECT_FALSE(Active(ctl->canvas_failed));
    EXPECT_TRUE(Active(ctl->rate_pannel));
    ctl->Rate_later();
    EXPECT_FALSE(Active(ctl->rate_pannel));
    EXPECT_TRUE(Active(ctl->canvas_failed));
    EXPECT_FALSE(Active(ctl->canvas_Pause));
    // From the pause panel: back to the pause panel, still paused.
    ctl->canvas_failed->SetActive(false);
    ctl->pause();
    ctl->rate();
    ctl->Rate_later();
    EXPECT_TRUE(Active(ctl->canvas_Pause));
    EXPECT_FALSE(Active(ctl->canvas_failed));
    EXPECT_FLOAT_EQ(Time::timeScale(), vGameController::kPausedSpeed);
}

TEST_F(LevelControllerTest, TheKeyLevelsAreTheOnesWhoseCheckWaitsForTheKey) {
    // NeedsKey (read by the HUD) and the twenty win checks must agree.
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        TearDown();
        SetUp();
        Build();
        Frames(1);
        vGameController::key = false;
        // Set after the first frame, because the level's start-up writes its own target. No frame
        // runs after Defeat, so the controller's regular check cannot end the mission before the
        // one under test.
        level_setting::enemies_count = 2;
        Defeat(2);
        ctl->RunWinCheck(n);
        // With the kills reached and the key missing, the mission ends exactly on those levels
        // that do not need a key.
        EXPECT_EQ(vGameController::Mission, !vGameController::NeedsKey(n));
    }
}

TEST_F(LevelControllerTest, ASixthKillCountsFromZeroAndDoesNotWinAgain) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    Build();
    Frames(1);
    ctl->Continue();
    Defeat(5);
    Frames(1);
    ASSERT_TRUE(vGameController::Mission);
    Defeat(1);
    Frames(1);
    // The win set the count back to zero, so this kill is number one and not six, far from the
    // target of five.
    EXPECT_EQ(v_AIMotor::kill, 1);
    // The complete panel comes about 6 s after the win, so 7 s is past it.
    Seconds(7);
    EXPECT_TRUE(Active(ctl->canvas_MC));
    // The sixth defeat raised the running total to 600, but the label was written at the moment of
    // the win, when it was 500.
    EXPECT_EQ(ctl->Score_Gain->text, "500");
}

TEST_F(LevelControllerTest, TheCompleteSequenceRunsOnItsTimingAndNextLevelRecordsTheLevel) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 3);
    Build();
    Frames(1);
    ctl->Continue();
    LogCapture log;
    Defeat(3);
    Frames(1);
    EXPECT_TRUE(log.Contains("LevelComplete")) << Joined(log);
    EXPECT_TRUE(vGameController::Mission);
    EXPECT_FALSE(Active(ctl->mobile_control) || Active(ctl->pause_bttn) || Active(ctl->Sprint) || Active(ctl->Fly));
    EXPECT_TRUE(Active(ctl->shoot_btn)) << "the shoot button stays until the panel";
    EXPECT_TRUE(vGameController::time_run) << "the clock stops at mission_complete, 2 s later";
    // Each of the three waits starts where the one before ended, so the 2 s steps add up: the
    // clock stops at 2 s, the particles show at 4 s and the panel at 6 s after the win.
    const int toComplete = FramesUntil([] { return !vGameController::time_run; }, 3);
    EXPECT_NEAR(toComplete * kFrame, 2.0, 0.05);
    EXPECT_TRUE(ctl->win_sound->isPlaying());
    // The victory state may play on either of the first two animator layers, so both are accepted.
    EXPECT_TRUE(ctl->anim->GetCurrentAnimatorStateInfo(0).IsName("Victory11") ||
                ctl->anim->GetCurrentAnimatorStateInfo(1).IsName("Victory11"));
    const int toParticles = FramesUntil([&] { return Active(ctl->particles); }, 3);
    EXPECT_NEAR(toParticles * kFrame, 2.0, 0.05);
    const int toPanel = FramesUntil([&] { return Active(ctl->canvas_MC); }, 3);
    EXPECT_NEAR(toPanel * kFrame, 2.0, 0.05);
    EXPECT_FALSE(Active(ctl->shoot_btn));

    ctl->Next_Level();
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(3), 0), 1);
    // The scene change takes effect in the frame after the request, so one is run before the
    // active scene is checked.
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::SelectLevel);
}

TEST_F(LevelControllerTest, PauseResumeRestartAndTheRatePrompt) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    Build();
    Frames(1);
    ctl->Continue();
    ctl->pause();
    EXPECT_TRUE(Active(ctl->canvas_Pause));
    EXPECT_FLOAT_EQ(Time::timeScale(), vGameController::kPausedSpeed);
    const float left = level_setting::missiontime;
    Seconds(5);
    // Five seconds of frames may take at most 0.001 s off the clock, so the paused speed has to be
    // tiny but need not be zero.
    EXPECT_NEAR(level_setting::missiontime, left, 0.001f) << "the clock almost stands while paused";
    ctl->rate();
    EXPECT_FALSE(Active(ctl->canvas_Pause));
    EXPECT_TRUE(Active(ctl->rate_pannel));
    EXPECT_FLOAT_EQ(Time::timeScale(), vGameController::kPausedSpeed) << "rate leaves the speed alone";
    ctl->Rate_now();
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Rated, 0), 1);
    EXPECT_TRUE(Active(ctl->rate_pannel)) << "the prompt stays open";
    ctl->Rate_later();
    EXPECT_FALSE(Active(ctl->rate_pannel) || Active(ctl->canvas_failed));
    EXPECT_TRUE(Active(ctl->canvas_Pause)) << "back to the panel the prompt came from";

    // Escape pauses and resumes the same way while playing.
    ctl->resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    Input::NewFrame();
    Input::SetButton(inputs::kPause, true, "test");
    world->Frame(kFrame);
    EXPECT_TRUE(Active(ctl->canvas_Pause));
    // The button is let go in a frame of its own; the input state is shared, so it would otherwise
    // still be down for whatever follows.
    Input::NewFrame();
    Input::SetButton(inputs::kPause, false, "test");
    world->Frame(kFrame);

    ctl->Restart();
    // The speed is back to normal before any frame runs, whereas the scene itself changes in the
    // frame that follows.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "normal speed before the loading scene shows";
    EXPECT_FALSE(Active(ctl->canvas_Pause));
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::Loading);
}

TEST_F(LevelControllerTest, WithNoHeroInTheSceneTheTemplateIsSpawnedAtTheSpawnPoint) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    Build();
    // Has to happen before the first frame, when the controller looks through the list. The two
    // heroes from Build still exist but are inactive and unknown to it, so it falls back on
    // playerPrefab.
    ctl->Players.clear();  // no hero placed in the scene
    GameObject* spawn = Obj("Spawn");
    spawn->transform()->SetPosition(Vec3(-4, 0, 7));
    ctl->spawnPoint = spawn->transform();
    ctl->playerPrefab = Templates::Get().Find("hero");
    int reloads = 0;
    Vec3 spawnedAt(0);
    // The position is noted inside the event because it does not last: by the end of the same
    // frame the level has moved the hero from (-4, 0, 7) to its own start at (6, 0, 2).
    ctl->OnReloadGame.AddListener([&] {
        ++reloads;
        if (ctl->currentPlayer) spawnedAt = ctl->currentPlayer->transform()->position();
    });
    Frames(1);
    ASSERT_NE(ctl->currentPlayer.Get(), nullptr);
    EXPECT_NE(ctl->currentController.Get(), nullptr);
    // Exactly one call shows that the spawn ran once; the position noted by the listener belongs
    // to that call.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(spawnedAt, Vec3(-4, 0, 7));
    // The level's set-up starts after the controller and puts the new hero on its start.
    EXPECT_NEAR(glm::length(ctl->currentPlayer->transform()->position() - Vec3(6, 0, 2)), 0, 0.05f);
    // The spawned hero's death is heard.
    ctl->currentController->onDead.Invoke(ctl->currentPlayer.Get());
    Seconds(3.1);
    EXPECT_TRUE(Active(ctl->canvas_failed));
}

}  // namespace
