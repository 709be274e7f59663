// The six levels whose win waits for the key, played on the shipped play scene: defeating the
// target alone does not complete them; taking the key (or opening the prison door) then does.
#include "PlaySceneFixture.h"
#include "TestSupport.h"
#include "game/ai/v_AIMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "game/objectives/door_check.h"
#include "game/objectives/door_check_2.h"
#include "game/objectives/key_check.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using Kestrova::level_setting;
using Kestrova::v_AIMotor;
using Kestrova::vGameController;

namespace {

// Plays each key level on the real scene in two halves: first all enemies are beaten and the level
// must stay open, then the hero is moved to the key or the prison door and the level must
// complete. The helpers stand in for the fighting: one switches on the waiting groups, the other
// zeroes health directly. The groups have to come out first, because the second helper sees just
// the active enemies.
class KeyLevelsTest : public testsupport::PlaySceneFixture {
protected:
    // Brings out every waiting group (a thief's gang, an ambush, a map's guards), as reaching
    // their props would.
    static void BringOutGroups(GameObject* root) {
        // The search includes inactive enemies, and the climb switches on each parent below root,
        // since an active enemy under an inactive group is still out of play.
        for (v_AIMotor* m : root->GetComponentsInChildren<v_AIMotor>(true))
            for (Transform* t = m->transform(); t && t != root->transform(); t = t->parent())
                if (!t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
    }
    static int DefeatActiveEnemies(GameObject* root) {
        int n = 0;
        for (v_AIMotor* m : root->GetComponentsInChildren<v_AIMotor>())
            if (m->currentHealth > 0) m->currentHealth = 0, ++n;
        return n;
    }
};

TEST_F(KeyLevelsTest, EachKeyLevelIsWonOnlyOnceItsKeyIsTakenOrItsDoorOpened) {
    for (int n : {1, 4, 9, 10, 15, 17}) {
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_TRUE(vGameController::NeedsKey(n));
        vGameController* ctl = Play(n);
        ASSERT_NE(ctl, nullptr);
        // Levels count from 1 and the array from 0, so level 4 is level[3].
        GameObject* root = ctl->level[n - 1].Get();
        auto keys = root->GetComponentsInChildren<game::key_check>();
        auto doors = root->GetComponentsInChildren<game::door_check>();
        auto doors2 = root->GetComponentsInChildren<game::door_check_2>();
        // Exactly one prop in total means that when keys is empty, one of the two door lists has
        // an element, which the indexing further down relies on.
        ASSERT_EQ(keys.size() + doors.size() + doors2.size(), 1u) << "one key or one prison door";
        Button* go = FindClickableButton("Continue");
        ASSERT_NE(go, nullptr);
        go->Click();
        Seconds(0.5);

        BringOutGroups(root);
        Seconds(0.1);
        EXPECT_EQ(DefeatActiveEnemies(root), level_setting::enemies_count);
        Seconds(0.5);
        EXPECT_GE(v_AIMotor::kill, level_setting::enemies_count);
        EXPECT_FALSE(ctl->over()) << "the target is down but the key is missing";
        EXPECT_FALSE(vGameController::key);

        GameObject* hero = ctl->currentPlayer.Get();
        ASSERT_NE(hero, nullptr);
        // Held as Ref because the key is destroyed when taken, and the Ref then tests false.
        Ref<GameObject> prop;
        Ref<GameObject> door;
        std::vector<Animator*> prisoners;
        if (!keys.empty()) {
            prop = keys[0]->gameObject();
            const Vec3 at = prop->transform()->position();
            hero->transform()->SetPosition(Vec3(at.x, 0, at.z));
        } else {
            door = doors.empty() ? doors2[0]->Door.Get() : doors[0]->Door.Get();
            ASSERT_TRUE(door);
            if (!doors.empty()) prisoners.push_back(doors[0]->prisoner->GetComponent<Animator>());
            for (auto* d : doors2)
                for (auto& p : {d->prisoner, d->prisoner_2}) prisoners.push_back(p->GetComponent<Animator>());
            // Just touching the outside of the door: the physics reports the contact.
            const Vec3 at = door->transform()->position();
            const Vec3 out = door->transform()->forward();
            // The offset follows the door's own facing: a door at the origin facing +z puts the
            // hero at (0, 0, 0.38).
            hero->transform()->SetPosition(Vec3(at.x + out.x * 0.38f, 0, at.z + out.z * 0.38f));
        }
        Seconds(0.5);
        EXPECT_TRUE(vGameController::key);
        EXPECT_EQ(ctl->ending(), vGameController::Ending::Complete);
        if (!keys.empty()) {
            EXPECT_FALSE(prop) << "the key is taken away";
        }
        // Stays null on levels with a key, which skips the checks on the door and its prisoners.
        if (door) {
            EXPECT_FALSE(door->activeSelf()) << "the door is open";
            for (Animator* a : prisoners) {
                ASSERT_NE(a, nullptr);
                EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Victory11")) << "the prisoners cheer";
            }
        }
        // The ending is already decided half a second after the touch, but the panel comes up
        // later, so the test waits longer for it.
        Seconds(6.5);
        EXPECT_TRUE(ctl->canvas_MC && ctl->canvas_MC->activeInHierarchy()) << "mission complete";
    }
}

}  // namespace
