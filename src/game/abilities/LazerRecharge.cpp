/*
 * Adds each frame's share of the recharge to the image's fill and rests once it is full.
 */
#include "game/abilities/LazerRecharge.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace game {

void LazerRecharge::Update() {
    eng::Image* img = GetComponent<eng::Image>();
    if (!img || img->fillAmount >= 1) return;
    // With seconds at 4, a 0.02 s frame adds 0.005; the floor avoids dividing by zero.
    float next = img->fillAmount + eng::Time::deltaTime() / std::max(seconds, 0.01f);
    img->SetFillAmount(next >= 1 ? 1.0f : next);  // exactly full: the power's button waits for 1
}

STORMCAPE_REGISTER(LazerRecharge) { r.Field("seconds", &LazerRecharge::seconds); }

}  // namespace game
