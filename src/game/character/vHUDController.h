#pragma once
// The hero's on-screen display: health and stamina bars (filled images), a message line that
// ShowText fills for a few seconds, and the level's kill counter and coin count (the enemies'
// kill counter and the "Score" preference). Every reference may be empty; what is missing is
// simply not shown.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace Kestrova {

class vCharacter;

class vHUDController : public eng::Behaviour {
public:
    eng::Ref<vCharacter> player;          // found by the "Player" tag while empty
    eng::Ref<eng::Image> healthSlider;    // fill = currentHealth / maxHealth
    eng::Ref<eng::Image> staminaSlider;   // fill = currentStamina / maxStamina
    eng::Ref<eng::Text> messageText;      // ShowText's line; its object is hidden between messages
    eng::Ref<eng::Text> killCounterText;  // "Kills N"
    eng::Ref<eng::Text> coinText;         // the coin count
    float textDuration = 3;               // seconds a message stays
    std::string killPrefix = "Kills ";
    std::string coinPrefix = "";

    void Start() override;
    void Update() override;

    // Shows `message` for textDuration seconds; a newer message replaces it and restarts the time.
    void ShowText(std::string message);
    void HideText();

    static float Fill(float value, float max);  // value / max in [0, 1]; 0 when max <= 0

private:
    // What the counters show now (runtime state): a label is written again only when its value
    // or its target changes, so a steady frame builds no text.
    struct Shown {
        const eng::Text* label = nullptr;
        int64_t value = -1;
    };
    Shown shownKills_, shownCoins_;
};

}  // namespace Kestrova
