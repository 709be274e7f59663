/*
 * Lets the hero pick up a car and throw it. Update fills in missing references, selects the
 * template for the car number published by detection and calls pick_Car on a button press. That
 * starts throw_Car, a coroutine that swaps the real car for a copy, holds the copy still and then
 * pushes it away. Separately, the button's label is rebuilt whenever the settings change.
 */
#include "game/objectives/pick_script.h"

#include "game/objectives/detection.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Bindings.h"
#include "platform/input/Controls.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

namespace game {

void pick_script::Start() {
    pickInput_ = eng::Input::Id(eng::inputs::kPick);
    // The button's word stays as the scene has it; the key after it follows the player's choice.
    if (eng::Text* t = PickLabel()) {
        // The word ends at the first double space, the same separator ShowPickKey writes; text
        // without one is kept whole.
        const size_t gap = t->text.find("  ");
        pickWord_ = gap == std::string::npos ? t->text : t->text.substr(0, gap);
    }
    // Needs pickWord_ filled in first, because it overwrites the label with it.
    ShowPickKey(eng::Settings::Get());
    eng::Settings::onChanged().AddListener(*this, [this](const eng::SettingsValues& v) { ShowPickKey(v); });
}

eng::Text* pick_script::PickLabel() const {
    return pickButton ? pickButton->GetComponentInChildren<eng::Text>(true) : nullptr;
}

void pick_script::ShowPickKey(const eng::SettingsValues& v) {
    eng::Text* t = PickLabel();
    const eng::inputs::Control* c = eng::inputs::FindControl("Pick");
    if (!t || !c) return;
    const std::string key = eng::inputs::BoundTo(v.controls, *c, eng::inputs::BindDevice::Key);
    // Built from the saved word, not the current text, so repeated changes do not pile up keys.
    t->text = key.empty() ? pickWord_ : pickWord_ + "  " + key;
}

void pick_script::Update() {
    if (!Player) Player = eng::GameObject::FindWithTag("Player");
    if (!anim && Player) anim = Player->GetComponent<eng::Animator>();
    if (!Generate_Pos) Generate_Pos = eng::GameObject::FindWithTag("generate_car");
    const eng::Ref<eng::GameObject>* cars[] = {&car1, &car2, &car3, &car4, &car5, &car6, &car7};
    const int32_t n = detection::current_car_No;
    // Car numbers start at 1: number 3 takes cars[2], which is car3. Outside 1 to 7 the previous
    // template stays.
    if (n >= 1 && n <= 7) Child_Current_Car = *cars[n - 1];
    if (pickButton && pickButton->activeInHierarchy() && eng::Input::GetButtonDown(pickInput_)) pick_Car();
}

void pick_script::pick_Car() {
    if (eng::GameObject* car = detection::current_car.Get())
        if (auto* agent = car->GetComponent<eng::NavMeshAgent>()) agent->Stop();
    if (anim) anim->Play("Giant2HandGrab");
    StartCoroutine(throw_Car());
}

eng::Routine pick_script::throw_Car() {
    co_await eng::Seconds(kGrabTime);
    // Read after the grab wait, so this is the car registered now, not necessarily the one at the
    // button press.
    eng::GameObject* car = detection::current_car.Get();
    if (!Child_Current_Car || !car || !Generate_Pos) {
        if (!noTemplateReported_)
            eng::Log::Warning("pick_script on '{}': no car to throw (car number {}{}{})", gameObject()->name,
                              detection::current_car_No, car ? "" : ", no car registered",
                              Generate_Pos ? "" : ", no \"generate_car\" marker");
        noTemplateReported_ = true;
        co_return;
    }
    eng::GameObject* copy =
        eng::Instantiate(Child_Current_Car.Get(), Generate_Pos->transform()->position(), car->transform()->rotation());
    if (!copy->activeSelf()) copy->SetActive(true);  // templates wait switched off in the scene
    // The copy may be destroyed during a wait, so it is kept as a Ref and tested again after each
    // one.
    eng::Ref<eng::GameObject> thrown = copy;
    car->SetActive(false);
    if (pickButton) pickButton->SetActive(false);
    // The hero holds the car overhead from the moment it is in the hands until the throw.
    SetLifting(true);
    co_await eng::Seconds(kSettle);
    if (!thrown) {
        // Leaving early must also end the lift, or the hero would keep the pose.
        SetLifting(false);
        co_return;
    }
    eng::Rigidbody* rb = thrown->GetComponent<eng::Rigidbody>();
    // A kinematic body ignores gravity and forces, so the copy stays put during the hold.
    if (rb) rb->isKinematic = true;
    co_await eng::Seconds(kHold);
    SetLifting(false);
    if (!thrown) co_return;
    rb = thrown->GetComponent<eng::Rigidbody>();
    if (rb) {
        rb->useGravity = true;
        // Must come before AddForce below, which would not move a kinematic body.
        rb->isKinematic = false;
    }
    thrown->transform()->SetEulerAngles(eng::Vec3(25, 10, 45));
    // Without a hero the throw goes along world +Z.
    const eng::Vec3 f = Player ? Player->transform()->forward() : eng::Vec3(0, 0, 1);
    if (rb) rb->AddForce(ThrowForce(f), eng::ForceMode::Force);
    eng::Destroy(thrown.Get(), kLifetime);
}

void pick_script::SetLifting(bool on) {
    // Figures whose controller has no lift state just keep their pose.
    if (anim && anim->HasParameter(kLifting)) anim->SetBool(kLifting, on);
}

STORMCAPE_REGISTER(pick_script) {
    r.Field("Player", &pick_script::Player);
    r.Field("anim", &pick_script::anim);
    r.Field("car1", &pick_script::car1);
    r.Field("car2", &pick_script::car2);
    r.Field("car3", &pick_script::car3);
    r.Field("car4", &pick_script::car4);
    r.Field("car5", &pick_script::car5);
    r.Field("car6", &pick_script::car6);
    r.Field("car7", &pick_script::car7);
    r.Field("pickButton", &pick_script::pickButton);
    r.Field("Generate_Pos", &pick_script::Generate_Pos);
    r.Field("Child_Current_Car", &pick_script::Child_Current_Car);
    r.Op("pick_Car", &pick_script::pick_Car);
}

}  // namespace game
