// The world-state hash and the --state-log file: the hash sees every part of the state it
// names and nothing else; seeded runs of the same script write the same log, run after run
// and build after build; another seed or another input shows in the log.
#include "GameProcess.h"
#include "TestSupport.h"

#include "app/StateLog.h"
#include "game/ai/v_AIMotor.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

using namespace eng;
using Kestrova::level_setting;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;
using Kestrova::vThirdPersonMotor;

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

float NextUp(float f) { return std::nextafter(f, INFINITY); }

// ---- The hash and the summary, in process ---------------------------------------------------

class WorldStateTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Audio::ResetForTests();
        Time::SetTimeScale(1);
        Random::Seed(3);
        v_AIMotor::kill = v_AIMotor::enemyscore = 0;
        vGameController::time_run = vGameController::failed = vGameController::Mission = vGameController::key = false;
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        Audio::ResetForTests();
        vGameController::time_run = vGameController::failed = vGameController::Mission = vGameController::key = false;
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene, &error)) << error;
        testsupport::Step(*world, 30);
    }
};

TEST_F(WorldStateTest, EveryPartOfTheStateMovesTheHashAndPuttingItBackRestoresIt) {
    Load("training");
    GameObject* heroGo = GameObject::FindWithTag("Player");
    GameObject* enemyGo = GameObject::Find("Enemy 3");
    ASSERT_TRUE(heroGo && enemyGo);
    auto* hero = heroGo->GetComponent<vThirdPersonMotor>();
    auto* heroBody = heroGo->GetComponent<Rigidbody>();
    auto* enemy = enemyGo->GetComponent<v_AIMotor>();
    auto* enemyBody = enemyGo->GetComponent<Rigidbody>();
    Transform* camera = GameObject::FindWithTag("MainCamera")->transform();
    ASSERT_TRUE(hero && heroBody && enemy && enemyBody);

    PlayerPrefs::SetInt("Score", 250);
    const uint64_t before = app::HashWorldState(*world);
    EXPECT_EQ(app::HashWorldState(*world), before) << "reading the state changes nothing";

    struct Case {
        const char* part;
        std::function<void()> change, undo;
    };
    Vec3 v = heroBody->velocity(), ev = enemyBody->velocity(), camPos = camera->localPosition();
    float health = hero->currentHealth, stamina = hero->currentStamina, clock = level_setting::missiontime;
    int32_t enemyKill = v_AIMotor::enemy_kill;
    auto state = enemy->currentState;
    bool* flags[] = {&vGameController::time_run, &vGameController::failed, &vGameController::Mission,
                     &vGameController::key};
    std::vector<Case> cases = {
        {"the hero body's velocity, by one step of the float",
         [&] {
             heroBody->SetVelocity({NextUp(v.x), v.y, v.z});
         },
         [&] { heroBody->SetVelocity(v); }},
        {"an enemy body's velocity", [&] { enemyBody->SetVelocity(ev + Vec3(0.5f, 0, 0)); },
         [&] { enemyBody->SetVelocity(ev); }},
        {"an object's pose", [&] { camera->SetLocalPosition(camPos + Vec3(0, 0.001f, 0)); },
         [&] { camera->SetLocalPosition(camPos); }},
        {"the hero's health", [&] { hero->currentHealth = NextUp(health); }, [&] { hero->currentHealth = health; }},
        {"the hero's stamina", [&] { hero->currentStamina = stamina - 1; }, [&] { hero->currentStamina = stamina; }},
        {"an enemy's death", [&] { enemy->isDead = true; }, [&] { enemy->isDead = false; }},
        {"an enemy's behaviour state", [&] { enemy->currentState = Kestrova::AIStates::Chase; },
         [&] { enemy->currentState = state; }},
        {"kill", [] { v_AIMotor::kill = 1; }, [] { v_AIMotor::kill = 0; }},
        {"enemyscore", [] { v_AIMotor::enemyscore = 100; }, [] { v_AIMotor::enemyscore = 0; }},
        {"enemy_kill", [&] { v_AIMotor::enemy_kill = enemyKill + 100; }, [&] { v_AIMotor::enemy_kill = enemyKill; }},
        {"the mission clock", [&] { level_setting::missiontime = clock + 1; },
         [&] { level_setting::missiontime = clock; }},
        {"a preference's value", [] { PlayerPrefs::SetInt("Score", 251); }, [] { PlayerPrefs::SetInt("Score", 250); }},
        {"a new preference", [] { PlayerPrefs::SetInt("Level7", 1); }, [] { PlayerPrefs::DeleteKey("Level7"); }},
    };
    const char* flagNames[] = {"time_run", "failed", "Mission", "key"};
    for (int i = 0; i < 4; ++i)
        cases.push_back({flagNames[i], [f = flags[i]] { *f = !*f; }, [f = flags[i]] { *f = !*f; }});
    std::set<uint64_t> seen{before};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        c.change();
        uint64_t changed = app::HashWorldState(*world);
        EXPECT_NE(changed, before);
        EXPECT_TRUE(seen.insert(changed).second) << "two different changes gave the same hash";
        c.undo();
        EXPECT_EQ(app::HashWorldState(*world), before);
    }

    // The animator's state: a new state shown after an update moves the hash.
    auto* anim = heroGo->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    const AnimatorLayerPose pose = anim->GetLayerPose(0);
    ASSERT_TRUE(anim->HasState(0, "Roll"));
    ASSERT_NE(pose.state, "Roll");
    anim->Play("Roll", 0);
    anim->Advance(0);
    ASSERT_EQ(anim->GetLayerPose(0).state, "Roll");
    EXPECT_NE(app::HashWorldState(*world), before);
}

TEST_F(WorldStateTest, PreferencesHashTheSameWhateverTheOrderTheyWereWritten) {
    Load("training");
    Prefs a(dir.path() / "a.json"), b(dir.path() / "b.json");
    for (int i = 0; i < 5; ++i) a.SetInt("key" + std::to_string(i), i * 7);
    for (int i = 4; i >= 0; --i) b.SetInt("key" + std::to_string(i), i * 7);
    PlayerPrefs::Use(&a);
    uint64_t ha = app::HashWorldState(*world);
    PlayerPrefs::Use(&b);
    EXPECT_EQ(app::HashWorldState(*world), ha);
    b.SetInt("key2", 15);
    EXPECT_NE(app::HashWorldState(*world), ha);
    PlayerPrefs::Use(prefs.get());
}

TEST_F(WorldStateTest, TheSummaryReadsTheSceneTheHeroTheEnemiesAndTheMission) {
    Load("training");
    EXPECT_EQ(app::SummariseWorldState(*world),
              "scene=\"training\" level=0 health=100.0 stamina=200.0 alive=5 kill=0 mission=none");
    auto* hero = world->FindObjectOfType<vThirdPersonMotor>();
    hero->currentHealth = 62.3f;
    hero->currentStamina = 7.0f;
    GameObject::Find("Enemy 2")->GetComponent<v_AIMotor>()->isDead = true;
    v_AIMotor::kill = 1;
    EXPECT_EQ(app::SummariseWorldState(*world),
              "scene=\"training\" level=0 health=62.3 stamina=7.0 alive=4 kill=1 mission=none");

    // The play scene, level 3: the mission's way from the instructions to its end.
    world.reset();
    SceneManager::ResetForTests();
    world = std::make_unique<World>();
    SceneManager::Configure(world.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 3);
    Load(game::scenes::MainScene);
    auto* gc = world->FindObjectOfType<vGameController>();
    ASSERT_NE(gc, nullptr);
    auto mission = [&] {
        std::string s = app::SummariseWorldState(*world);
        return s.substr(s.find("mission=") + 8);
    };
    std::string s = app::SummariseWorldState(*world);
    EXPECT_EQ(s.rfind("scene=\"5. MainScene\" level=3 health=", 0), 0u) << s;
    EXPECT_EQ(mission(), "briefing") << s;
    gc->Continue();
    EXPECT_EQ(mission(), "running");
    vGameController::Mission = true;  // the win sequence started
    EXPECT_EQ(mission(), "complete");
    gc->canvas_failed->SetActive(true);  // the failure panel is up
    EXPECT_EQ(mission(), "failed");
    vGameController::Mission = false;
    gc->canvas_failed->SetActive(false);
    vGameController::time_run = false;  // the hero died; the failure panel is on its way
    EXPECT_EQ(mission(), "failed");
}

// ---- Whole runs of the game -------------------------------------------------------------------

struct ScriptedRun {
    std::string name;    // also the name of the recorded log
    std::string scene;   // empty: from the splash
    std::string script;  // script text
    double seconds;
};

std::string Script(std::initializer_list<const char*> files) {
    std::string text;
    for (const char* f : files) text += ReadFile(std::string(STORMCAPE_TESTS_DIR) + "/scripts/" + f);
    return text;
}

const std::vector<ScriptedRun>& Runs() {
    static const std::vector<ScriptedRun> runs = {
        {"training_fight", "training", Script({"training_fight.txt"}), 31},
        {"menu_to_mission_fight", "", Script({"shop_to_mission.txt", "mission_fight.txt"}), 36},
    };
    return runs;
}

// Runs the game headless in a fresh data folder and returns its state log (empty with a test
// failure when it failed). With `keepCache`, the run's cache folder is copied there afterwards
// and the next run with it starts from that cache, as a second launch would.
std::vector<std::string> RunLog(const ScriptedRun& r, uint64_t seed, const std::string& scriptText,
                                const std::filesystem::path& keepCache = {}) {
    testsupport::TempDir dir;
    std::error_code ec;
    if (!keepCache.empty() && std::filesystem::is_directory(keepCache))
        std::filesystem::copy(keepCache, dir.path() / "cache", std::filesystem::copy_options::recursive, ec);
    std::filesystem::path script = dir.path() / "script.txt", log = dir.path() / "state.log";
    std::ofstream(script) << scriptText;
    std::string args = "--headless --seed " + std::to_string(seed) + " --seconds " + std::to_string(r.seconds) +
                       " --data-dir '" + dir.path().string() + "' --script '" + script.string() + "' --state-log '" +
                       log.string() + "'";
    if (!r.scene.empty()) args += " --scene '" + r.scene + "'";
    testsupport::RunResult res = testsupport::RunGame(args);
    EXPECT_EQ(res.status, 0) << res.output;
    const std::filesystem::path made = dir.path() / "cache";
    if (!keepCache.empty() && !std::filesystem::exists(keepCache) && std::filesystem::is_directory(made))
        std::filesystem::copy(made, keepCache, std::filesystem::copy_options::recursive, ec);
    return Lines(ReadFile(log));
}

const std::regex kLine(
    R"re(frame (\d+) hash [0-9a-f]{16} scene="([^"]*)" level=(\d+) health=(-|-?\d+\.\d) stamina=(-|\d+\.\d) )re"
    R"re(alive=(\d+) kill=(\d+) mission=(none|briefing|running|complete|failed))re");

std::string Hash(const std::string& line) { return line.substr(line.find(" hash ") + 6, 16); }
std::string Field(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    return line.substr(at, line.find(' ', at) - at);
}

// The later runs start from the first one's cache (a navmesh or pictures kept on disk): what
// comes from the cache must play exactly like what was made afresh.
TEST(StateLogRunTest, ThreeSeededRunsOfAScriptWriteTheSameLog) {
    for (const ScriptedRun& r : Runs()) {
        SCOPED_TRACE(r.name);
        testsupport::TempDir keep;
        const std::filesystem::path cache = keep.path() / "cache";
        std::vector<std::string> first = RunLog(r, 11, r.script, cache);
        ASSERT_EQ(first.size(), static_cast<size_t>(std::llround(r.seconds * 60)) / 60);
        ASSERT_GE(first.size(), 10u);
        std::set<std::string> hashes;
        for (size_t i = 0; i < first.size(); ++i) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(first[i], m, kLine)) << first[i];
            EXPECT_EQ(m[1].str(), std::to_string(60 * (i + 1)));
            hashes.insert(Hash(first[i]));
        }
        EXPECT_EQ(hashes.size(), first.size()) << "the state moves between lines";
        for (int again = 2; again <= 3; ++again) {
            std::vector<std::string> next = RunLog(r, 11, r.script, cache);
            ASSERT_EQ(next.size(), first.size()) << "run " << again;
            for (size_t i = 0; i < first.size(); ++i)
                ASSERT_EQ(next[i], first[i]) << "run " << again << ", line " << i + 1;
        }
        // The summary tells the run's story.
        const std::string& last = first.back();
        if (r.scene == "training") {
            // Five sparring enemies: each one down is one more kill and one fewer standing.
            for (const std::string& l : first)
                EXPECT_EQ(std::stoi(Field(l, "alive")) + std::stoi(Field(l, "kill")), 5) << l;
        } else {
            EXPECT_EQ(first.front().find("scene=\"0. Splash\""), first.front().find(" scene=") + 1);
            EXPECT_NE(last.find("scene=\"5. MainScene\" level=1 "), std::string::npos) << last;
            // The level's enemies fight back: the scripted hero may fall before the end (its
            // health below 0 after the last blow), failing the mission, but the mission ran.
            EXPECT_TRUE(Field(last, "mission") == "running" || Field(last, "mission") == "failed") << last;
            bool briefed = false, ran = false;
            for (const std::string& l : first) {
                briefed |= Field(l, "mission") == "briefing";
                ran |= Field(l, "mission") == "running";
            }
            EXPECT_TRUE(briefed);
            EXPECT_TRUE(ran);
        }
        bool tired = false;
        for (const std::string& l : first) tired |= Field(l, "stamina") != "-" && std::stof(Field(l, "stamina")) < 150;
        EXPECT_TRUE(tired) << "the hero fought";
    }
}

TEST(StateLogRunTest, AnotherSeedOrOneMoreInputShowsInTheLog) {
    const ScriptedRun& training = Runs()[0];
    std::vector<std::string> base = RunLog(training, 11, training.script);
    ASSERT_GE(base.size(), 20u);

    // A glance aside at 10 s (the camera turns for a fifth of a second): every line before it
    // stays, the first one after it changes.
    std::vector<std::string> turned =
        RunLog(training, 11, training.script + "10.00 axis Mouse X 5\n10.20 axis Mouse X 0\n");
    ASSERT_EQ(turned.size(), base.size());
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(turned[i], base[i]) << "line " << i + 1;
    EXPECT_NE(Hash(turned[10]), Hash(base[10])) << "frame 660, the first line after the turn";

    // The seed reaches the enemies' choices.
    std::vector<std::string> reseeded = RunLog(training, 12, training.script);
    ASSERT_EQ(reseeded.size(), base.size());
    size_t differ = 0;
    for (size_t i = 0; i < base.size(); ++i) differ += Hash(reseeded[i]) != Hash(base[i]);
    EXPECT_GT(differ, base.size() / 2);

    // The menus draw no random numbers, and the hash holds no trace of the seed itself: up to
    // the play scene another seed changes no line.
    const ScriptedRun& menu = Runs()[1];
    std::vector<std::string> a = RunLog(menu, 11, menu.script), b = RunLog(menu, 12, menu.script);
    ASSERT_EQ(a.size(), b.size());
    size_t menuLines = 0;
    while (menuLines < a.size() && a[menuLines].find("scene=\"5. MainScene\"") == std::string::npos) ++menuLines;
    ASSERT_GE(menuLines, 10u);
    ASSERT_LT(menuLines, a.size());
    for (size_t i = 0; i < menuLines; ++i) EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
}

// Each build records its logs in its own folder; given the folder of another build (the test
// script passes the normal build's to the sanitized one), the logs must match line for line.
TEST(StateLogRunTest, EveryBuildWritesTheSameLogAsTheReferenceBuild) {
    const std::filesystem::path own = std::filesystem::path(STORMCAPE_BINARY).parent_path() / "state-logs";
    std::filesystem::create_directories(own);
    const char* refEnv = std::getenv("STORMCAPE_REFERENCE_STATE_LOGS");
    std::filesystem::path ref = refEnv && *refEnv ? std::filesystem::path(refEnv) : std::filesystem::path();
    std::error_code ec;
    if (!ref.empty() && std::filesystem::equivalent(ref, own, ec)) ref.clear();
    for (const ScriptedRun& r : Runs()) {
        SCOPED_TRACE(r.name);
        std::vector<std::string> log = RunLog(r, 5, r.script);
        ASSERT_GE(log.size(), 10u);
        {
            std::ofstream out(own / (r.name + ".log"), std::ios::trunc);
            for (const std::string& l : log) out << l << '\n';
        }
        if (ref.empty()) continue;
        const std::filesystem::path refFile = ref / (r.name + ".log");
        ASSERT_TRUE(std::filesystem::is_regular_file(refFile))
            << refFile << " is missing: the reference build's run of this test writes it";
        std::vector<std::string> want = Lines(ReadFile(refFile));
        ASSERT_EQ(log.size(), want.size());
        for (size_t i = 0; i < log.size(); ++i)
            ASSERT_EQ(log[i], want[i]) << "first difference from " << refFile << " at line " << i + 1;
    }
    if (ref.empty()) std::printf("recorded the state logs in %s; no reference build to compare with\n", own.c_str());
}

}  // namespace
