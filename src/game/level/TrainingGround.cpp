/*
 * Waits for the hero's death, then after a delay revives it and moves it to the start. Start
 * records the hero's opening pose before it adds the listener, so GetUp has a place to use when
 * startPoint is empty.
 */
#include "game/level/TrainingGround.h"

#include "game/character/vThirdPersonMotor.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

#include <algorithm>

namespace game {

void TrainingGround::Start() {
    if (!hero)
        if (eng::GameObject* p = eng::GameObject::FindWithTag("Player"))
            hero = p->GetComponent<Kestrova::vThirdPersonMotor>();
    Kestrova::vThirdPersonMotor* h = hero.Get();
    if (!h) return;
    start_ = h->transform()->position();
    facing_ = h->transform()->rotation();
    h->onDead.AddListener(*this, [this](eng::GameObject*) { StartCoroutine(GetUpLater()); });
}

eng::Routine TrainingGround::GetUpLater() {
    // A negative delay counts as none: -2 becomes 0 seconds.
    co_await eng::Seconds(std::max(getUpDelay, 0.0f));
    GetUp();
}

void TrainingGround::GetUp() {
    // Fetched again instead of kept from Start, since the hero may be gone after the wait.
    Kestrova::vThirdPersonMotor* h = hero.Get();
    if (!h) return;
    h->Revive();
    eng::Transform* at = startPoint.Get();
    h->transform()->SetPositionAndRotation(at ? at->position() : start_, at ? at->rotation() : facing_);
}

STORMCAPE_REGISTER(TrainingGround) {
    r.Field("getUpDelay", &TrainingGround::getUpDelay);
    r.Field("hero", &TrainingGround::hero);
    r.Field("startPoint", &TrainingGround::startPoint);
    r.Op("GetUp", &TrainingGround::GetUp);
}

}  // namespace game
