/*
 * Keeps the goal and key labels in step with state shared through statics. Start finds the
 * controller and shows or hides the key display for the current level; Update then compares the
 * live values with those last shown and rewrites a label only when they differ. Once the
 * controller reports the level over, the labels stay as they are.
 */
#include "game/level/mission_goal.h"

#include "game/ai/v_AIMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

namespace game {

using Kestrova::vGameController;

std::string mission_goal::GoalText(int32_t defeated, int32_t target) {
    return std::to_string(defeated) + " / " + std::to_string(target);
}

void mission_goal::Start() {
    eng::World* w = gameObject()->world();
    controller_ = w ? w->FindObjectOfType<vGameController>() : nullptr;
    // With no level stored this reads 1, unlike the map's completion code, which falls back to 0.
    const int32_t n = eng::PlayerPrefs::GetInt(keys::CurrentLevel, keys::kCurrentLevelInPlay);
    if (keyRoot) keyRoot->SetActive(vGameController::NeedsKey(n));
}

void mission_goal::Update() {
    if (const vGameController* c = controller_.Get(); c && c->over()) return;
    // enemyscore is 100 per enemy defeated in this level and, unlike kill, the win check leaves
    // it alone, so the frame of the win shows the winning count whichever runs first.
    const int32_t defeated = Kestrova::v_AIMotor::enemyscore / 100;
    // Read every frame, because EnemyLeftPlay can lower the target in mid-level.
    const int32_t target = Kestrova::level_setting::enemies_count;
    // The shown values are updated only when there is a label to write, so a label assigned later
    // still gets its text.
    if (eng::Text* t = goalText.Get(); t && (defeated != shownDefeated_ || target != shownTarget_)) {
        t->text = goalPrefix + GoalText(defeated, target);
        shownDefeated_ = defeated;
        shownTarget_ = target;
    }
    const int key = vGameController::key ? 1 : 0;
    if (eng::Text* t = keyText.Get(); t && key != shownKey_) {
        t->text = key ? keyHeld : keyMissing;
        shownKey_ = key;
    }
}

STORMCAPE_REGISTER(mission_goal) {
    r.Field("goalText", &mission_goal::goalText);
    r.Field("goalPrefix", &mission_goal::goalPrefix);
    r.Field("keyRoot", &mission_goal::keyRoot);
    r.Field("keyText", &mission_goal::keyText);
    r.Field("keyHeld", &mission_goal::keyHeld);
    r.Field("keyMissing", &mission_goal::keyMissing);
}

}  // namespace game
