/*
 * Swaps the player between hero and car by switching their objects, cameras and inputs on and off.
 * Update turns the bound key into a press of the button that can be clicked. transfor_car starts
 * the change and leaves the rest to the show_Car coroutine, while transfor_Hero does the whole way
 * back in one call. Both begin with FindHero, since the references may still be unset.
 */
#include "game/abilities/transform_control.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SetActive.h"
#include "platform/core/Transform.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {
// An active button without a Selectable counts as clickable; an unset one does not.
bool Clickable(const eng::Ref<eng::GameObject>& go) {
    if (!go || !go->activeInHierarchy()) return false;
    auto* s = go->GetComponent<eng::Selectable>();
    return !s || s->IsInteractable();
}
}  // namespace

void transform_control::Start() { FindHero(); }

bool transform_control::driving() const { return car && car->activeSelf(); }

// Fills only what is still unset, so references given by the scene win and repeated calls are
// harmless. The hero must be found before anim, which is looked up on it.
void transform_control::FindHero() {
    if (!hero) hero = eng::GameObject::FindWithTag("Player");
    if (!hero_camera) hero_camera = eng::GameObject::FindWithTag("MainCamera");
    if (!anim && hero) anim = hero->GetComponent<eng::Animator>();
}

void transform_control::Update() {
    // The key does what the button on screen would.
    if (!eng::Input::GetButtonDown(eng::inputs::kTransform)) return;
    // If both buttons can be clicked the car wins, and one press starts at most one change.
    if (Clickable(car_button))
        transfor_car();
    else if (Clickable(hero_button))
        transfor_Hero();
}

// Switches only the images; the tagged objects keep their active state.
void transform_control::Joysticks(bool on) {
    for (const char* tag : {"joy1", "joy2"})
        for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag(tag))
            if (auto* img = g->GetComponent<eng::Image>()) img->SetEnabled(on);
}

void transform_control::transfor_car() {
    FindHero();
    // Once inactive, the button fails Clickable, so the key cannot start a second change during
    // the wait in show_Car.
    SetActive(car_button, false);
    if (sound_of_transform) sound_of_transform->Play();
    if (anim) anim->Play("Giant2HandSlamSwing");
    SetActive(hero_input, false);
    Joysticks(false);
    StartCoroutine(show_Car());
}

eng::Routine transform_control::show_Car() {
    // The hero stays active through this second, which leaves the swing time to show before the
    // hero is switched off below.
    co_await eng::Seconds(1);
    SetActive(hero_button, true);
    SetActive(hero_camera, false);
    SetActive(car_camera, true);
    SetActive(car, true);
    eng::GameObject* h = hero.Get();
    if (car) {
        // The marker comes first, then the hero's own place; with neither, the car appears
        // wherever it already is.
        eng::Transform* at = hero_car_position ? hero_car_position->transform() : (h ? h->transform() : nullptr);
        if (at) {
            car->transform()->SetPosition(at->position());
            car->transform()->SetRotation(at->rotation());
        }
    }
    if (h) {
        // The hero moves only after the car has taken its pose. Without hero_car_position the car
        // copies the hero's transform, so moving the hero first would put the car at the waiting
        // place.
        if (hero_false_transform) h->transform()->SetPosition(hero_false_transform->transform()->position());
        h->SetActive(false);
    }
    SetActive(car_input, true);
    SetActive(hero_camera, false);
    SetActive(hero_input, false);
    SetActive(car_camera, true);
}

void transform_control::transfor_Hero() {
    FindHero();
    SetActive(hero_button, false);
    if (eng::GameObject* h = hero.Get()) {
        h->SetActive(true);
        // Without a car the hero reappears where show_Car left it.
        if (car) {
            h->transform()->SetPosition(car->transform()->position());
            h->transform()->SetRotation(car->transform()->rotation());
        }
    }
    SetActive(car, false);
    if (sound_of_transform) sound_of_transform->Play();
    if (anim) anim->Play("Giant2HandGrab");
    Joysticks(true);
    SetActive(hero_input, true);
    SetActive(hero_camera, true);
    SetActive(car_input, false);
    SetActive(car_camera, false);
}

STORMCAPE_REGISTER(transform_control) {
    r.Field("hero", &transform_control::hero);
    r.Field("anim", &transform_control::anim);
    r.Field("hero_camera", &transform_control::hero_camera);
    r.Field("hero_input", &transform_control::hero_input);
    r.Field("hero_button", &transform_control::hero_button);
    r.Field("car", &transform_control::car);
    r.Field("car_camera", &transform_control::car_camera);
    r.Field("car_input", &transform_control::car_input);
    r.Field("car_button", &transform_control::car_button);
    r.Field("hero_car_position", &transform_control::hero_car_position);
    r.Field("hero_false_transform", &transform_control::hero_false_transform);
    r.Field("sound_of_transform", &transform_control::sound_of_transform);
    r.Op("transfor_car", &transform_control::transfor_car);
    r.Op("transfor_Hero", &transform_control::transfor_Hero);
}

}  // namespace game
