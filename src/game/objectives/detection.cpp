/*
 * Turns the hero's presence in a trigger zone into a visible button and a record of the car, held
 * in statics that need no reference to this object.
 */
#include "game/objectives/detection.h"

#include "game/objectives/Touch.h"
#include "platform/scene/Registry.h"

namespace game {

void detection::Start() { Player = eng::GameObject::FindWithTag("Player"); }

void detection::Update() {
    if (!Player) Player = eng::GameObject::FindWithTag("Player");
}

void detection::OnTriggerStay(eng::Collider& other) {
    if (!touch::Tagged(other, "Player")) return;
    if (Pick_Button) Pick_Button->SetActive(true);
    // Number and object are written together on every stay callback; where zones overlap, the last
    // callback wins.
    current_car_No = car_No;
    current_car = gameObject();
}

void detection::OnTriggerExit(eng::Collider&) {
    if (Pick_Button) Pick_Button->SetActive(false);
}

STORMCAPE_REGISTER(detection) {
    r.Field("car_No", &detection::car_No);
    r.Field("Pick_Button", &detection::Pick_Button);
    r.Field("Player", &detection::Player);
}

}  // namespace game
