#pragma once
// Types the mission statement of the level in play onto its display when the display starts:
// entry "CurrentLevel" - 1 of missionStatements, letter by letter, with a tick per letter.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

namespace game {

class MissonStatements : public eng::Behaviour {
public:
    std::vector<std::string> missionStatements;  // entry n - 1 is level n's statement
    int32_t currentLevel = 1;                    // "CurrentLevel" read at start
    float letterPause = 0.1f;                    // seconds after each typed letter
    eng::Ref<eng::Text> statementText;           // first label on this object or below (found at start)
    eng::Ref<eng::AudioSource> tik;              // the tick; may be empty

    void Start() override;
    eng::Routine TypeStatementRoutine();
};

}  // namespace game
