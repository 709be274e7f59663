#include "game/abilities/vThirdPersonController.h"

#include "game/abilities/Power_Handler.h"
#include "game/level/vGameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Widgets.h"

namespace Kestrova {

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
void Interactable(const eng::Ref<eng::GameObject>& go, bool on) {
    if (!go) return;
    if (auto* s = go->GetComponent<eng::Selectable>()) s->interactable = on;
}
// The first object tagged `tag` among `t`'s children and theirs, switched on or off.
eng::GameObject* OwnPart(eng::Transform* t, const std::string& tag) {
    for (eng::Transform* c : t->children()) {
        if (c->gameObject()->tag == tag) return c->gameObject();
        if (eng::GameObject* g = OwnPart(c, tag)) return g;
    }
    return nullptr;
}
// The button's image, and its caption with it.
void ImageOn(const eng::Ref<eng::GameObject>& go, bool on) {
    if (!go) return;
    if (auto* img = go->GetComponent<eng::Image>(); img && img->enabled() != on) img->SetEnabled(on);
    for (eng::Transform* c : go->transform()->children())
        if (auto* label = c->gameObject()->GetComponent<eng::Text>(); label && label->enabled() != on)
            label->SetEnabled(on);
}
}  // namespace

void vThirdPersonController::Start() {
    vThirdPersonMotor::Start();
    // A hero made from a template cannot point at the scene's controls: it finds each one left
    // unset by the tag named as its field.
    auto find = [](eng::Ref<eng::GameObject>& field, const char* tag) {
        if (!field) field = eng::GameObject::FindWithTag(tag);
    };
    find(Fly_button, "Fly_button");
    find(Fly_buttons_Up, "Fly_buttons_Up");
    find(Fly_buttons_Down, "Fly_buttons_Down");
    find(mobile_inputs, "mobile_inputs");
    find(power1, "power1");
    find(power2, "power2");
    find(power3, "power3");
    find(power4, "power4");
    // Hidden power buttons are not found by tag: the power controller knows them all.
    if (auto* ph =
            eng::World::Current() ? eng::World::Current()->FindObjectOfType<game::Power_Handler>(true) : nullptr) {
        if (!power1) power1 = ph->Power_btn_1;
        if (!power2) power2 = ph->Power_btn_2;
        if (!power3) power3 = ph->Power_btn_3;
        if (!power4) power4 = ph->Power_btn_4;
    }
    // The hero's own parts (every hero in the scene wears a pair).
    if (eng::GameObject* p = OwnPart(transform(), "part_1")) part1 = p;
    if (eng::GameObject* p = OwnPart(transform(), "part_2")) part2 = p;
    eng::Cursor::SetVisible(false);
}

void vThirdPersonController::FixedUpdate() {
    if (isGrounded) {
        ImageOn(Fly_buttons_Up, false);
        ImageOn(Fly_buttons_Down, false);
        ImageOn(Fly_button, false);
        if (!vGameController::Mission) Show(mobile_inputs, true);
        Interactable(power1, true);
        Interactable(power2, true);
        Show(power3, true);
        Interactable(power4, true);
        Show(part1, false);
        Show(part2, false);
        return;
    }
    Interactable(power1, false);
    Interactable(power2, false);
    Show(power3, false);
    Interactable(power4, false);
    Show(mobile_inputs, false);
    ImageOn(Fly_button, true);
    Show(part1, true);
    Show(part2, true);
    if (isFlying) {
        ImageOn(Fly_buttons_Up, true);
        ImageOn(Fly_buttons_Down, true);
    }
}

STORMCAPE_REGISTER(vThirdPersonController) {
    r.Inherit("vThirdPersonMotor");
    r.Field("Fly_button", &vThirdPersonController::Fly_button);
    r.Field("Fly_buttons_Up", &vThirdPersonController::Fly_buttons_Up);
    r.Field("Fly_buttons_Down", &vThirdPersonController::Fly_buttons_Down);
    r.Field("mobile_inputs", &vThirdPersonController::mobile_inputs);
    r.Field("power1", &vThirdPersonController::power1);
    r.Field("power2", &vThirdPersonController::power2);
    r.Field("power3", &vThirdPersonController::power3);
    r.Field("power4", &vThirdPersonController::power4);
    r.Field("part1", &vThirdPersonController::part1);
    r.Field("part2", &vThirdPersonController::part2);
}

}  // namespace Kestrova
