/*
 * Finds the label and the level number at start, checks both, then types that level's statement
 * through TypeLetters in a coroutine. If either check fails, a warning is logged and nothing is
 * typed.
 */
#include "game/story/MissonStatements.h"

#include "game/flow/ProgressKeys.h"
#include "game/story/TypeLetters.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

namespace game {

void MissonStatements::Start() {
    currentLevel = eng::PlayerPrefs::GetInt(keys::CurrentLevel, keys::kCurrentLevelInPlay);
    statementText = GetComponentInChildren<eng::Text>();
    if (!statementText) {
        eng::Log::Warning("MissonStatements on '{}': no text label on it or below it; add one to show the statement",
                          gameObject()->name);
        return;
    }
    // Levels count from 1: with five statements, 1 to 5 pass and level 3 reads entry 2. Level 0
    // must stop here, because the routine subtracts 1 and indexes without a check of its own.
    if (currentLevel < 1 || static_cast<size_t>(currentLevel) > missionStatements.size()) {
        eng::Log::Warning("MissonStatements on '{}': no statement for level {} (the list holds {})", gameObject()->name,
                          currentLevel, missionStatements.size());
        return;
    }
    StartCoroutine(TypeStatementRoutine());
}

eng::Routine MissonStatements::TypeStatementRoutine() {
    // The lambda captures this local reference instead of the component, and resolves it at each
    // letter, so typing goes on silently if the source is empty or gone.
    eng::Ref<eng::AudioSource> tick = tik;
    // Made apart from the co_await: g++ 12 destroys the argument temporaries of an awaited call
    // twice when the routine is torn down mid-wait (the tick's Ref then dangles).
    eng::Routine typing =
        TypeLetters(statementText, missionStatements[static_cast<size_t>(currentLevel - 1)], letterPause, [tick] {
            if (eng::AudioSource* s = tick.Get()) s->Play();
        });
    co_await std::move(typing);
}

STORMCAPE_REGISTER(MissonStatements) {
    r.Field("missionStatements", &MissonStatements::missionStatements);
    r.Field("currentLevel", &MissonStatements::currentLevel);
    r.Field("letterPause", &MissonStatements::letterPause);
    r.Field("statementText", &MissonStatements::statementText);
    r.Field("tik", &MissonStatements::tik);
}

}  // namespace game
