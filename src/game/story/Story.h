#pragma once
// One story moment of a level. When the level's kill count equals story_start_on_enemies at a
// frame's check, the mission clock stops, the controls go, and 2 s later the story panel opens
// and the text types in. Once the player continues (story_can_enem_contr), the clock runs on,
// the controls come back and new_enemies_on is switched on. A mission that has already ended
// starts no story and gets neither its clock nor its controls back from one.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

namespace Kestrova {
class vGameController;
}

namespace game {

class Story : public eng::Behaviour {
public:
    static constexpr float kPanelDelay = 2;  // seconds from the story's start to its panel

    eng::Ref<eng::GameObject> story_canvas;    // the story panel (inactive in the scene)
    eng::Ref<eng::GameObject> mobile_control;  // the on-screen controls (the level controller's)
    eng::Ref<eng::Text> story_statement_text;  // the panel's label the text is typed into
    eng::Ref<eng::AudioSource> tik;            // tick per letter; may be empty
    std::string missionStatements;             // the story text
    int32_t story_start_on_enemies = 0;        // defeated enemies at which the story starts
    eng::Ref<eng::GameObject> new_enemies_on;  // the group switched on after the story
    bool waitingForRelease = true;             // until the group is switched on
    bool storyStarted = false;                 // once the story has started
    float letterDelay = 0.1f;                  // seconds after each typed letter

    void Start() override;
    void Update() override;
    eng::Routine ShowStoryRoutine();
    eng::Routine TypeStoryRoutine();

private:
    bool MissionOver();
    eng::Ref<Kestrova::vGameController> controller_;  // found at start, again if it has gone
};

}  // namespace game
