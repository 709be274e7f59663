/*
 * Polls shared static state each frame to run one story moment. The kill count starts it, which
 * stops the clock, hides the controls and launches a coroutine that opens the panel and then
 * starts the typing. The active_enemies flag later releases the new group and resumes play.
 * storyStarted and waitingForRelease let each half of Update happen once per Start, and
 * MissionOver guards the clock and controls in both.
 */
#include "game/story/Story.h"

#include "game/ai/v_AIMotor.h"
#include "game/level/vGameController.h"
#include "game/story/TypeLetters.h"
#include "game/story/story_can_enem_contr.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

namespace game {

using Kestrova::vGameController;

// Whether the level's mission has ended (won, failed or rescued); no controller, no ending.
bool Story::MissionOver() {
    // The cached controller is looked up again when it is missing, inactive or due for
    // destruction, so the answer does not come from one on its way out.
    const vGameController* c = controller_.Get();
    if (!c || !c->gameObject()->activeInHierarchy() || c->gameObject()->DestroyRequested()) {
        eng::World* w = gameObject()->world();
        controller_ = w ? w->FindObjectOfType<vGameController>() : nullptr;
        c = controller_.Get();
    }
    return c && c->over();
}

void Story::Start() {
    waitingForRelease = true;
    storyStarted = false;
    if (eng::World* w = gameObject()->world()) controller_ = w->FindObjectOfType<vGameController>();
}

void Story::Update() {
    // The count must equal the threshold, so a threshold of 0 starts the story on the first update
    // with no kills.
    if (Kestrova::v_AIMotor::kill == story_start_on_enemies && !storyStarted && !MissionOver()) {
        StartCoroutine(ShowStoryRoutine());
        vGameController::time_run = false;
        if (mobile_control) mobile_control->SetActive(false);
        vGameController::ShowJoysticks(false);
        storyStarted = true;
    }
    if (story_can_enem_contr::active_enemies && waitingForRelease) {
        // The group comes on even after the mission has ended; only the clock and the controls are
        // held back then.
        if (new_enemies_on) new_enemies_on->SetActive(true);
        if (!MissionOver()) {
            vGameController::time_run = true;
            if (mobile_control) mobile_control->SetActive(true);
            vGameController::ShowJoysticks(true);
        }
        waitingForRelease = false;
    }
}

eng::Routine Story::ShowStoryRoutine() {
    co_await eng::Seconds(kPanelDelay);
    if (story_canvas) story_canvas->SetActive(true);
    // Typing runs as its own coroutine, started after the panel has been switched on.
    StartCoroutine(TypeStoryRoutine());
}

eng::Routine Story::TypeStoryRoutine() {
    eng::Ref<eng::AudioSource> tick = tik;
    // Made apart from the co_await (see MissonStatements::TypeStatementRoutine).
    eng::Routine typing = TypeLetters(story_statement_text, missionStatements, letterDelay, [tick] {
        // Once this flag is set the ticks fall silent, but TypeLetters goes on adding letters.
        if (story_can_enem_contr::continuehogya) return;
        if (eng::AudioSource* s = tick.Get()) s->Play();
    });
    co_await std::move(typing);
}

STORMCAPE_REGISTER(Story) {
    r.Field("story_canvas", &Story::story_canvas);
    r.Field("mobile_control", &Story::mobile_control);
    r.Field("story_statement_text", &Story::story_statement_text);
    r.Field("tik", &Story::tik);
    r.Field("missionStatements", &Story::missionStatements);
    r.Field("story_start_on_enemies", &Story::story_start_on_enemies);
    r.Field("new_enemies_on", &Story::new_enemies_on);
    r.Field("waitingForRelease", &Story::waitingForRelease);
    r.Field("storyStarted", &Story::storyStarted);
    r.Field("letterDelay", &Story::letterDelay);
}

}  // namespace game
