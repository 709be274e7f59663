#include "GameProcess.h"
#include "TestSupport.h"
#include "app/Driver.h"
#include "game/bot/BotRoute.h"
#include "game/bot/BotSight.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

using testsupport::RunGame;
using testsupport::RunResult;

// The frame rate the level runs step at: the fewest frames that still give the bot a look
// every 33 ms (the physics keeps its own 20 ms step whatever the frame rate).
constexpr const char* kFps = "30";

struct Outcome {
    bool found = false;
    bool won = false;
    int timeLeft = -1, kills = -1, health = -1;
};

Outcome OutcomeOf(const std::string& output, int level) {
    const std::regex line("autoplay: level " + std::to_string(level) +
                          " (won|failed), time left ([0-9]+) s, kills ([0-9]+), health left ([0-9]+)%");
    std::smatch m;
    Outcome o;
    if (!std::regex_search(output, m, line)) return o;
    o.found = true;
    o.won = m[1] == "won";
    o.timeLeft = std::stoi(m[2]);
    o.kills = std::stoi(m[3]);
    o.health = std::stoi(m[4]);
    return o;
}

RunResult Autoplay(const testsupport::TempDir& dir, const std::string& args) {
    return RunGame("--headless --no-sound --autoplay --fps " + std::string(kFps) + " --data-dir '" +
                   dir.path().string() + "' " + args);
}

// ---- One headless run per level, on the shipped play scene ---------------------------------

// Levels the bot loses on seed 1 (none: every level was won on seeds 1 to 20). A level put here
// still runs, and must end in an outcome line.
const std::set<int> kNotYetWon = {};

class AutoplayLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayLevelTest, BotWinsTheLevelOnSeedOneWithinItsTime) {
    const int level = GetParam();
    testsupport::TempDir dir;
    RunResult r = Autoplay(dir, "--scene '5. MainScene' --seed 1 --level " + std::to_string(level));
    const Outcome o = OutcomeOf(r.output, level);
    ASSERT_TRUE(o.found) << r.output;
    if (kNotYetWon.count(level)) {
        EXPECT_EQ(r.status, o.won ? 0 : 8) << r.output;
        GTEST_SKIP() << "the bot does not win level " << level << " yet (" << (o.won ? "won this time" : "failed")
                     << ", kills " << o.kills << ")";
    }
    EXPECT_TRUE(o.won) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_GT(o.timeLeft, 0) << "won with no time on the clock";
    EXPECT_GT(o.health, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutoplayLevelTest, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// ---- The run as a whole ---------------------------------------------------------------------

TEST(AutoplayTest, TheSameSeedAndLevelGiveTheSameRun) {
    testsupport::TempDir a, b;
    const std::string args = "--scene '5. MainScene' --seed 3 --level 18";
    RunResult first = Autoplay(a, args), second = Autoplay(b, args);
    const std::regex tail("autoplay: level 18 [^\\n]*|stopped after [0-9]+ frames");
    auto lines = [&](const std::string& out) {
        std::string got;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), tail); it != std::sregex_iterator(); ++it)
            got += it->str() + "\n";
        return got;
    };
    ASSERT_TRUE(OutcomeOf(first.output, 18).found) << first.output;
    EXPECT_EQ(lines(first.output), lines(second.output));
    EXPECT_EQ(first.status, second.status);
}

TEST(AutoplayTest, FromTheSplashTheBotClicksThroughTheMenusIntoTheMissionAndWinsIt) {
    testsupport::TempDir dir;
    RunResult r = Autoplay(dir, "--seed 1 --level 1");
    for (const char* step : {"autoplay: click PLAY", "Loaded scene \"2. SelectHero\"", "autoplay: click Level1",
                             "Loaded scene \"5. MainScene\"", "autoplay: click Continue"})
        EXPECT_NE(r.output.find(step), std::string::npos) << step << "\n" << r.output;
    EXPECT_TRUE(OutcomeOf(r.output, 1).won) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(AutoplayTest, PlayingEveryLevelGoesOnFromEachWonMissionToTheNextOnce) {
    // An advert over the end panel stands in the way of NEXT: closing it is not yet going on,
    // and a mission is reported once, when it ends, not again while the panel is still up.
    testsupport::TempDir dir;
    RunResult r = Autoplay(dir, "--seed 1 --level all --seconds 100");
    const std::regex outcome("autoplay: level ([0-9]+) (won|failed)");
    std::vector<int> reported;
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), outcome); it != std::sregex_iterator();
         ++it) {
        EXPECT_EQ((*it)[2], "won") << it->str();
        reported.push_back(std::stoi((*it)[1]));
    }
    ASSERT_GE(reported.size(), 3u) << r.output;
    for (size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(reported[i], static_cast<int>(i) + 1) << r.output;
    EXPECT_EQ(r.output.find("is locked on the map"), std::string::npos) << r.output;
}

TEST(AutoplayTest, ALevelLockedOnTheMapEndsTheRunWithTheBotsFailureStatus) {
    testsupport::TempDir dir;
    RunResult r = Autoplay(dir, "--scene '3. SelectLevel' --seed 1 --level 5");
    EXPECT_EQ(r.status, 8) << r.output;
    EXPECT_NE(r.output.find("level 5 is locked on the map"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: 0 of 1 level(s) won"), std::string::npos) << r.output;
}

TEST(AutoplayTest, LevelOptionTakesOneToTwentyOrAll) {
    EXPECT_EQ(app::LevelsToPlay("all").size(), 20u);
    EXPECT_EQ(app::LevelsToPlay("all").front(), 1);
    EXPECT_EQ(app::LevelsToPlay("all").back(), 20);
    EXPECT_EQ(app::LevelsToPlay("7"), std::vector<int>{7});
    EXPECT_EQ(app::LevelsToPlay("20"), std::vector<int>{20});
    for (const char* bad : {"0", "21", "", "-1", "1x", "007", "ALL", " 3"})
        EXPECT_TRUE(app::LevelsToPlay(bad).empty()) << "'" << bad << "'";
    testsupport::TempDir dir;
    RunResult r = Autoplay(dir, "--level 21");
    EXPECT_EQ(r.status, 2) << r.output;
}

// ---- What the bot reads off the screen, and how it pushes the stick -------------------------

TEST(AutoplaySightTest, ReadsTheMissionClockAndTheGoalLine) {
    struct Clock {
        const char* text;
        int seconds;
    } clocks[] = {{"02:05", 125}, {"00:00", 0}, {"01:02:03", 3723}, {"5", -1}, {"", -1}, {"ab:cd", -1}, {"1::2", -1}};
    for (const Clock& c : clocks) EXPECT_EQ(game::bot::ClockSeconds(c.text), c.seconds) << c.text;
    int d = -1, t = -1;
    EXPECT_TRUE(game::bot::GoalNumbers("DEFEATED 3 / 12", d, t));
    EXPECT_EQ(d, 3);
    EXPECT_EQ(t, 12);
    EXPECT_TRUE(game::bot::GoalNumbers("0/5", d, t));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(t, 5);
    EXPECT_FALSE(game::bot::GoalNumbers("no goal", d, t));
    EXPECT_FALSE(game::bot::GoalNumbers("3 /", d, t));
}

TEST(AutoplaySightTest, StickIsTheWorldDirectionSeenFromTheCamera) {
    using eng::Vec3;
    struct Case {
        Vec3 dir, camera;
        float x, y;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 1}, 0, 1},    // ahead of a camera looking along +z: stick forward
        {{1, 0, 0}, {0, 0, 1}, 1, 0},    // +x is to its right
        {{0, 0, -1}, {0, 0, 1}, 0, -1},  // behind: stick back
        {{0, 0, 1}, {1, 0, 0}, -1, 0},   // camera turned to +x: +z is on its left
        {{1, 0, 0}, {1, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        const eng::Vec2 s = game::bot::BotRoute::StickFor(c.dir, c.camera);
        EXPECT_NEAR(s.x, c.x, 1e-5f);
        EXPECT_NEAR(s.y, c.y, 1e-5f);
    }
}

}  // namespace
