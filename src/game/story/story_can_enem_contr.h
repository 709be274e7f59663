#pragma once
// The story panel's continue button. Its two flags belong to the class: they tell every Story
// of the level that the player has read on (release your enemies; type on without ticks). They
// outlive the scene and are cleared only when one of these starts, so a level with a Story
// needs one of these too.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace game {

class story_can_enem_contr : public eng::Behaviour {
public:
    static inline bool active_enemies = false;  // the story was dismissed: waiting groups may come
    static inline bool continuehogya = false;   // the story was dismissed: typing goes on silently

    eng::Ref<eng::GameObject> story_canvas;  // the story panel it closes

    void Start() override;
    void story_continue();
};

}  // namespace game
