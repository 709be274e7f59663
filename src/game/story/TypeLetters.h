#pragma once
// The typewriter both narration scripts share: appends `text` to `label` one character at a
// time (a whole UTF-8 sequence counts as one), calls `tick` after each, and waits `pause`
// seconds of game time after each one, the last included. The label is not cleared first.
// The waits are kept on a schedule from the first letter, so a text of n characters takes n x
// `pause` however the frames fall. The player's text speed (Settings) scales each pause as it
// is typed; at Instant the rest of the text appears at once, with one tick.
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <functional>
#include <string>

namespace eng {
class Text;
}

namespace game {

// Characters in `text` (UTF-8 sequences counted once).
size_t LetterCount(const std::string& text);

// `label` may die while typing (its object destroyed): the rest is dropped. `tick` may be empty.
eng::Routine TypeLetters(eng::Ref<eng::Text> label, std::string text, float pause, std::function<void()> tick);

}  // namespace game
