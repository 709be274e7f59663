/*
 * Opens the level map over chosen progress keys and reads back its locks, highlights and next
 * level, then works its buttons and checks what they store. A level is completed when its key
 * holds exactly 1, and CurrentLevel names the level being played. Each test writes its keys before
 * it opens the map, and opens it again after changing them.
 */
#include "TestSupport.h"
#include "game/flow/IconHighlight.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelManagerFunctions.h"
#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using testsupport::Step;

namespace {

class LevelMapTest : public testsupport::GameWorldTest {
protected:
    // The step lets the map's start run, which sets the locks and highlights. Loading replaces the
    // objects of the scene, so pointers from an earlier call must not be used afterwards.
    game::LevelManager* OpenMap() {
        EXPECT_TRUE(SceneManager::LoadSceneNow(game::scenes::SelectLevel));
        Step(*world, 1);
        return world->FindObjectOfType<game::LevelManager>();
    }
    // Levels whose lock is hidden, and the highlighted ones.
    static std::vector<int> Playable(game::LevelManager* m) {
        std::vector<int> out;
        // The lock is found by position, as the second child of each icon, so reordering those
        // children in the scene breaks this check. Icons count from 0 and levels from 1, hence the
        // i + 1.
        for (int i = 0; i < m->levelCount; ++i)
            if (!m->MadIcons[i]->transform()->GetChild(1)->gameObject()->activeSelf()) out.push_back(i + 1);
        return out;
    }
    // Uses the same numbering, and goes by whether the highlight component is enabled.
    static std::vector<int> Highlighted(game::LevelManager* m) {
        std::vector<int> out;
        for (int i = 0; i < m->levelCount; ++i)
            if (m->MadIcons[i]->GetComponent<game::IconHighlight>()->enabled()) out.push_back(i + 1);
        return out;
    }
};

// A level is playable if it is completed itself or follows the highest completed one, and that
// following level is the highlighted one. With only level 3 done, 3 and 4 are open while 1 and 2
// are locked. With all 20 done there is nothing to highlight and NextLevel stays at 20.
TEST_F(LevelMapTest, UnlockStateFollowsTheCompletedLevels) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> stored;  // level, value
        std::vector<int> playable;
        std::vector<int> highlighted;
        int nextLevel;
    };
    std::vector<int> all;
    for (int i = 1; i <= 20; ++i) all.push_back(i);
    std::vector<std::pair<int, int>> allDone;
    for (int i = 1; i <= 20; ++i) allDone.push_back({i, 1});
    const std::vector<Case> cases = {
        {"fresh store", {}, {1}, {1}, 1},
        {"levels 1 to 4 done", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {1, 2, 3, 4, 5}, {5}, 5},
        {"only level 3 done", {{3, 1}}, {3, 4}, {4}, 4},
        {"every level done", allDone, all, {}, 20},
        {"a key holding 2 is not completed", {{1, 1}, {2, 2}}, {1, 2}, {2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one store, so the keys of the row before have to go first.
        PlayerPrefs::DeleteAll();
        for (auto [level, value] : c.stored) PlayerPrefs::SetInt(game::keys::Level(level), value);
        game::LevelManager* map = OpenMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->levelCount, 20);
        EXPECT_EQ(Playable(map), c.playable);
        EXPECT_EQ(Highlighted(map), c.highlighted);
        EXPECT_EQ(map->NextLevel, c.nextLevel);
    }
}

TEST_F(LevelMapTest, ClicksStartOnlyUnlockedLevels) {
    // With level 1 completed, level 2 is open and level 5 locked, which gives one click of each
    // kind.
    PlayerPrefs::SetInt(game::keys::Level(1), 1);
    game::LevelManager* map = OpenMap();
    Button* locked = FindClickableButton("Level5");
    ASSERT_NE(locked, nullptr);
    locked->Click();
    Step(*world, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::SelectLevel);
    // A refused click must not leave a chosen level behind in the store.
    EXPECT_FALSE(PlayerPrefs::HasKey(game::keys::CurrentLevel));
    map->MadClick(42);  // outside the map: a scene fault, ignored
    Step(*world, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::SelectLevel);
    FindClickableButton("Level2")->Click();
    Step(*world, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::Loading);
    // The chosen level reaches the next scene through this key.
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentLevel, 0), 2);
}

TEST_F(LevelMapTest, NextLevelOpenAndCompletionWriteOnlyTheirKeys) {
    PlayerPrefs::SetInt(game::keys::Level(1), 1);
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    OpenMap();
    // Moves CurrentLevel on from 2 to 3 and marks level 3 as completed, then loads the map again.
    world->FindObjectOfType<game::LevelManagerFunctions>()->NextLevelOpen();
    Step(*world, 2);  // the reload, then the map's start
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentLevel, 0), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(3), 0), 1);
    auto* map = world->FindObjectOfType<game::LevelManager>();
    // Level 2 stays locked because its own key was never written; 4 is open as the one after the
    // highest completed level.
    EXPECT_EQ(Playable(map), (std::vector<int>{1, 3, 4}));

    // Completing level 3 writes "Level3" and nothing else.
    auto before = prefs->Snapshot();
    game::LevelManager::LevelCompleted();
    auto after = prefs->Snapshot();
    EXPECT_EQ(after, before);  // already 1
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 7);
    before = prefs->Snapshot();
    game::LevelManager::LevelCompleted();
    after = prefs->Snapshot();
    // Turns the old snapshot into the expected one, so comparing whole maps also proves that no
    // other key was touched.
    before[game::keys::Level(7)] = 1;
    EXPECT_EQ(after, before);
    // Never written: marks level 0, which no icon reads.
    PlayerPrefs::DeleteAll();
    game::LevelManager::LevelCompleted();
    EXPECT_EQ(prefs->Snapshot(), (std::map<std::string, int32_t>{{"Level0", 1}}));
}

TEST_F(LevelMapTest, ResetClearsMapKeysOnlyWhileEraseAllClearsEverything) {
    // Stores two completed levels next to a current level, a score and an item, so each operation
    // can be judged by what it clears and by what it leaves.
    auto seed = [] {
        PlayerPrefs::SetInt(game::keys::Level(1), 1);
        PlayerPrefs::SetInt(game::keys::Level(2), 1);
        PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
        PlayerPrefs::SetInt(game::keys::Score, 700);
        PlayerPrefs::SetInt(game::keys::Item("Voltra"), 1);
    };
    // A player never meets the progress tools, and a locked tile hides its number.
    OpenMap();
    for (const char* tool : {"Reset", "ResetLevel", "NextLevelOpen"})
        EXPECT_EQ(FindClickableButton(tool), nullptr) << tool << " shown to a player";
    auto* lock = GameObject::Find("Level5")->transform()->Find("Lock")->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(lock && lock->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(lock->color.a, 1.0f) << "the number shows through the padlock";
    // Turned on in the settings file, they are there for a developer.
    SettingsValues dev = Settings::Get();
    dev.developerTools = true;
    // The tool buttons are clicked only after OpenMap loads the scene again with this setting in
    // place.
    Settings::Set(dev);
    seed();
    OpenMap();
    // The destructive buttons ask first; "Yes" calls the operation.
    FindClickableButton("Reset")->Click();
    ASSERT_NE(GameObject::Find("ResetConfirm"), nullptr);
    // Looked up under its own dialog, because the two confirmation dialogs each have a button
    // called Yes.
    GameObject::Find("ResetConfirm")->transform()->Find("Yes")->gameObject()->GetComponent<Button>()->Click();
    Step(*world, 1);
    // The default of -1 tells a stored 0 from a missing key: this reset writes zeros and does not
    // delete.
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(1), -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Level(2), -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentLevel, 0), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Score, 0), 700);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Item("Voltra"), 0), 1);

    seed();
    OpenMap();
    FindClickableButton("ResetLevel")->Click();
    FindClickableButton("No")->Click();
    Step(*world, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Score, 0), 700) << "No changes nothing";
    FindClickableButton("ResetLevel")->Click();
    GameObject::Find("ResetLevelConfirm")->transform()->Find("Yes")->gameObject()->GetComponent<Button>()->Click();
    // Two steps, one for the reload and one for the start of the new map.
    Step(*world, 2);
    // Empty even after the reload, so opening the map writes nothing of its own.
    EXPECT_TRUE(prefs->Snapshot().empty());
    auto* map = world->FindObjectOfType<game::LevelManager>();
    EXPECT_EQ(Playable(map), (std::vector<int>{1}));
    // The settings are global, so the defaults are put back for the tests that follow.
    Settings::Set(SettingsValues{});
}

}  // namespace
