/*
 * Runs the real game headless as a separate process and judges it from outside, by its exit
 * status, its printed text and the prefs.json it leaves behind. Input reaches the game through
 * command-line options and timed script files. Each test keeps its files in a temporary folder of
 * its own, so state passes between two runs only where a test gives both the same data folder.
 * Expected times are game time, counted at 60 frames a second.
 */
#include "GameProcess.h"
#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using testsupport::RunGame;
using testsupport::RunResult;

// Parsing runs with exceptions off, so a missing or broken file gives a discarded value. Calling
// value() on that throws, which fails the test, while contains() just answers false.
nlohmann::json ReadPrefs(const std::filesystem::path& dir) {
    std::ifstream in(dir / "prefs.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

TEST(DriverTest, SplashOpensTheMainMenuAtFourSecondsOfGameTime) {
    testsupport::TempDir dir;
    // Five seconds leave one second of margin after the scene change expected at 4.00 s.
    RunResult r = RunGame("--headless --seconds 5 --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Loaded scene \"1. MainMenu\" at game time 4.00 s"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "stormcape.log"));
}

TEST(DriverTest, LoadingScreenWaitsForOkOnceThenGoesStraightThrough) {
    testsupport::TempDir dir;
    // All three runs share this data folder, and their order matters: the first needs it without
    // the acknowledgement, the second stores it and the third depends on it.
    std::string base = "--headless --data-dir '" + dir.path().string() + "' --scene '4. Loading' ";
    RunResult stay = RunGame(base + "--seconds 3");
    EXPECT_EQ(stay.status, 0) << stay.output;
    EXPECT_EQ(stay.output.find("5. MainScene"), std::string::npos) << stay.output;

    std::filesystem::path script = dir.path() / "ok.txt";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game starts. A script line is a time in seconds, a verb and its argument.
    std::ofstream(script) << "# acknowledge the instructions\n2.0 click ok\n";
    RunResult ok = RunGame(base + "--seconds 3 --script '" + script.string() + "'");
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(ok.output.find("Loaded scene \"5. MainScene\""), std::string::npos) << ok.output;
    // The default of 0 makes a missing key fail just like a stored 0.
    EXPECT_EQ(ReadPrefs(dir.path()).value("show", 0), 1);

    // No script this time: nobody clicks ok, so the move to the next scene must come from the flag
    // the second run stored.
    RunResult again = RunGame(base + "--seconds 2 --log-time");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("Loaded scene \"5. MainScene\" at game time 1.50 s"), std::string::npos)
        << again.output;
    EXPECT_NE(again.output.find("[real "), std::string::npos);
}

TEST(DriverTest, FirstWalkFromSplashThroughTheShopAndMapIntoTheMission) {
    const std::string script = std::string(STORMCAPE_TESTS_DIR) + "/scripts/shop_to_mission.txt";
    struct Case {
        std::string ads;
        bool bought;
    };
    // The same script plays against both advert outcomes, each in a fresh folder. The first item
    // is owned and the score is 0 either way; only the watched advert pays for the second item.
    for (const Case& c : {Case{"watch", true}, Case{"skip", false}}) {
        SCOPED_TRACE(c.ads);
        testsupport::TempDir dir;
        RunResult r = RunGame("--headless --seconds 21 --ads " + c.ads + " --data-dir '" + dir.path().string() +
                              "' --script '" + script + "'");
        nlohmann::json prefs = ReadPrefs(dir.path());
        EXPECT_EQ(prefs.value("itemStormcape", 0), 1);
        EXPECT_EQ(prefs.value("Score", 0), 0);
        if (c.bought) {
            EXPECT_EQ(prefs.value("CurrentLevel", 0), 1);
            EXPECT_EQ(prefs.value("show", 0), 1);
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_NE(r.output.find("Loaded scene \"5. MainScene\""), std::string::npos) << r.output;
            EXPECT_EQ(prefs.value("itemVoltra", 0), 1);
            // The default of -1 keeps a missing key apart from a stored hero 0.
            EXPECT_EQ(prefs.value("CurrentItemInPlay", -1), 1);
        } else {
            // Without the coins the second Buy opens the panel again, which hides Play.
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.output.find("video closed early"), std::string::npos) << r.output;
            // The key must be absent altogether; a stored 0 would fail here too.
            EXPECT_FALSE(prefs.contains("itemVoltra"));
        }
    }
}

TEST(DriverTest, BadInputEndsWithAOneLineMessageAndNonZeroStatus) {
    testsupport::TempDir dir;
    std::string d = "--data-dir '" + dir.path().string() + "' ";
    std::filesystem::path bad = dir.path() / "bad.txt";
    std::ofstream(bad) << "1.0 jump high\n";
    std::filesystem::path miss = dir.path() / "miss.txt";
    // The action is due at 0.5 s, inside the 1 s run that uses this script, so the limit does not
    // end the run before the click.
    std::ofstream(miss) << "0.5 click NoSuchButton\n";
    std::filesystem::path fifo = dir.path() / "fifo.txt";
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so the
    // game has to check the file type before it opens the script.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::path hex = dir.path() / "hex.txt";
    // The C library's strtod reads 0x1 as the number 1, so a time parser built on it alone would
    // accept this line.
    std::ofstream(hex) << "0x1 quit\n";
    std::filesystem::path typo = dir.path() / "typo.txt";
    std::ofstream(typo) << "0.5 press Jmup\n";
    struct Case {
        std::string args;
        std::string expect;
    };
    // Each case pairs the arguments with a piece of the message that must appear, so a run that
    // fails for another reason does not pass.
    const Case cases[] = {
        // Each of these once hung or ran forever; the timeout turns that into a plain failure.
        {"--headless --seconds nan", "--seconds: wants a number of seconds"},
        {"--headless --seconds inf", "--seconds: wants a number of seconds"},
        {"--headless --seconds 1e300", "--seconds: wants a number of seconds"},
        {"--headless --seconds 1 --script '" + fifo.string() + "'", "is not a regular file"},
        {"--headless --seconds 1 --script /dev/zero", "is not a regular file"},
        {"--headless --seconds 1 --script '" + hex.string() + "'", "'0x1' is not a time"},
        {"--headless --seconds 1 --script '" + typo.string() + "'", "no input named 'Jmup'"},
        {"--headless --seconds 1 --screenshot-after 3", "--screenshot-after N and --screenshot FILE go together"},
        {"--headless --seconds 1 --screenshot x.png", "--screenshot-after N and --screenshot FILE go together"},
        {"--headless --frames abc", "frames"},
        {"--headless --no-such-option", "no-such-option"},
        {"--headless --seconds 1 --scene 'Nowhere'", "Nowhere"},
        {"--headless --seconds 1 --script '" + bad.string() + "'", "unknown verb 'jump'"},
        {"--headless --seconds 1 --script '" + miss.string() + "'", "NoSuchButton"},
        {"--headless --seconds 1 --state-log '" + (dir.path() / "no-such-dir" / "state.log").string() + "'",
         "cannot write the state log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunGame(d + c.args, "timeout 60");
        EXPECT_NE(r.status, 0) << r.output;
        // timeout exits with 124 when it has to stop the game. That is also non-zero, so the check
        // above alone would let a hang pass.
        EXPECT_NE(r.status, 124) << "timed out";
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
    }
    RunResult v = RunGame("--version");
    EXPECT_EQ(v.status, 0);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(v.output.rfind("stormcape ", 0), 0u) << v.output;
}

TEST(DriverTest, ABrokenAnimatorOrSoundFileIsAContentErrorNotAFrozenHero) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    // Three kinds of damage: JSON cut off in the middle, well-formed JSON whose layer holds
    // nothing but a wave, and 200000 open brackets, a nesting depth that can exhaust the stack of
    // a recursive parser.
    const Case cases[] = {
        {"animators/hero.json", "{\"parameters\": ["},
        {"audio/punch.json", R"({"layers": [{"wave": "sine"}]})"},
        {"animators/enemy.json", std::string(200000, '[')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::TempDir dir;
        const std::filesystem::path content = dir.path() / "content";
        // The whole content is copied and one file in the copy overwritten, so the rest stays
        // valid and the shipped content is untouched.
        std::filesystem::copy(STORMCAPE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        std::ofstream(content / c.file, std::ios::trunc) << c.bytes;
        RunResult r =
            RunGame("--headless --scene training --seconds 1 --data-dir '" + (dir.path() / "data").string() + "'",
                    "timeout 60 env STORMCAPE_CONTENT='" + content.string() + "'");
        // The exact status tells a content error from a timeout, which would give 124.
        EXPECT_EQ(r.status, 3) << r.output;
        // The full path into the copy must be named, which also shows that the game read the copy
        // and not the shipped content.
        EXPECT_NE(r.output.find((content / c.file).string()), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("cannot start scene \"training\""), std::string::npos) << r.output;
    }
}

}  // namespace

namespace {

// Without --seconds or --frames a headless run ends ten seconds after its script's last
// action (the shipped walk into the mission has no quit), instead of waiting forever.
TEST(DriverTest, AHeadlessScriptWithoutALimitEndsAfterItsLastAction) {
    const std::string script = std::string(STORMCAPE_TESTS_DIR) + "/scripts/shop_to_mission.txt";
    testsupport::TempDir dir;
    // The shell's timeout guards the test itself: a run that never ends fails here, not hangs.
    RunResult r = testsupport::RunGame("--headless --data-dir '" + dir.path().string() + "' --script '" + script + "'",
                                       "timeout 60");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("script: all actions ran; stopping 10 s later"), std::string::npos) << r.output;
    // The last action is at 17.5 s: 17.5 + 10 s at 60 frames a second.
    EXPECT_NE(r.output.find("stopped after 1650 frames"), std::string::npos) << r.output;
    // With a limit the limit rules, as before.
    RunResult limited = testsupport::RunGame("--headless --seconds 19 --data-dir '" + dir.path().string() +
                                             "' --script '" + script + "'");
    // 19 s at 60 frames a second is 1140 frames. The limit lies after the last action at 17.5 s
    // but before the 27.5 s at which the run would stop by itself, so the count shows which rule
    // ended it.
    EXPECT_NE(limited.output.find("stopped after 1140 frames"), std::string::npos) << limited.output;
}

}  // namespace
