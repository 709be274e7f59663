/*
 * Closes the story panel and raises two class-wide flags, which Start lowers again.
 */
#include "game/story/story_can_enem_contr.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace game {

void story_can_enem_contr::Start() { active_enemies = continuehogya = false; }

void story_can_enem_contr::story_continue() {
    // Without a panel assigned the flags are still raised, so play goes on.
    if (story_canvas) story_canvas->SetActive(false);
    continuehogya = true;
    active_enemies = true;
}

STORMCAPE_REGISTER(story_can_enem_contr) {
    r.Field("story_canvas", &story_can_enem_contr::story_canvas);
    r.Op("story_continue", &story_can_enem_contr::story_continue);
}

}  // namespace game
