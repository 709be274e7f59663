/*
 * Bars and counters are pulled every frame from the character, the shared kill count and the
 * stored score, while the message line is pushed in by ShowText and taken down by a timer. That
 * timer goes by the name hideText, through which Start, ShowText and HideText find or cancel it.
 */
#include "game/character/vHUDController.h"

#include "game/ai/v_AIMotor.h"
#include "game/combat/vCharacter.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace Kestrova {

// Testing max first avoids a division by zero; 120 of 100 fills the bar to 1, not 1.2.
float vHUDController::Fill(float value, float max) { return max > 0 ? std::clamp(value / max, 0.0f, 1.0f) : 0.0f; }

void vHUDController::Start() {
    // A pending timer means ShowText ran before Start, so its message must stay up.
    if (eng::Text* t = messageText.Get(); t && !IsInvoking("hideText")) t->gameObject()->SetActive(false);
}

void vHUDController::Update() {
    if (!player)
        if (eng::GameObject* p = eng::GameObject::FindWithTag("Player")) player = p->GetComponent<vCharacter>();
    if (vCharacter* c = player.Get()) {
        if (eng::Image* h = healthSlider.Get()) h->SetFillAmount(Fill(c->currentHealth, c->maxHealth));
        if (eng::Image* s = staminaSlider.Get()) s->SetFillAmount(Fill(c->currentStamina, c->maxStamina));
    }
    auto show = [](eng::Text* label, Shown& shown, const std::string& prefix, int64_t value) {
        if (!label) return;
        // The prefix test also catches a label whose text was replaced or whose prefix changed
        // while the number stayed the same.
        if (label == shown.label && value == shown.value && label->text.compare(0, prefix.size(), prefix) == 0) return;
        label->text = prefix + std::to_string(value);
        shown = {label, value};
    };
    // Kills only rise within a scene; the count falls only when a mission's end clears it for
    // the next attempt, and a 0 behind the failed panel would read as none made. Keep the
    // kills made on screen then.
    const bool cleared = shownKills_.label == killCounterText.Get() && v_AIMotor::kill < shownKills_.value;
    // With 7 on screen and the count back at 0, the label keeps showing 7. A different label fails
    // the pointer test above and is written at once.
    if (!cleared) show(killCounterText.Get(), shownKills_, killPrefix, v_AIMotor::kill);
    show(coinText.Get(), shownCoins_, coinPrefix, eng::PlayerPrefs::GetInt("Score", 0));
}

void vHUDController::ShowText(std::string message) {
    eng::Text* t = messageText.Get();
    if (!t) return;
    t->text = std::move(message);
    t->gameObject()->SetActive(true);
    // Without this the older message's timer would cut the new one short: with a 3 s duration,
    // messages at 0 s and 2 s must end at 5 s, not 3 s.
    CancelInvoke("hideText");
    Invoke(
        "hideText", [this] { HideText(); }, textDuration);
}

void vHUDController::HideText() {
    CancelInvoke("hideText");
    if (eng::Text* t = messageText.Get()) {
        t->text.clear();
        t->gameObject()->SetActive(false);
    }
}

STORMCAPE_REGISTER(vHUDController) {
    r.Field("player", &vHUDController::player);
    r.Field("healthSlider", &vHUDController::healthSlider);
    r.Field("staminaSlider", &vHUDController::staminaSlider);
    r.Field("messageText", &vHUDController::messageText);
    r.Field("killCounterText", &vHUDController::killCounterText);
    r.Field("coinText", &vHUDController::coinText);
    r.Field("textDuration", &vHUDController::textDuration);
    r.Field("killPrefix", &vHUDController::killPrefix);
    r.Field("coinPrefix", &vHUDController::coinPrefix);
    r.Op("ShowText", &vHUDController::ShowText);
    r.Op("HideText", &vHUDController::HideText);
}

}  // namespace Kestrova
