#pragma once
// The hero's lift-and-throw, started by the pick button: the hero grabs with both hands, and
// 1.25 s later a copy of the registered car's template appears at the hands (the real car
// vanishes and the button hides), hangs there for 0.9 s held overhead (the hero's animator
// has "IsLifting" set meanwhile) and is then hurled along the hero's facing; the copy is
// removed 10 s after the throw. Each press starts its own throw.
// With no template chosen for the registered car only the grab plays (logged once).
// On keys the "Pick" input does what a press of the shown pick button does, and the button's
// label names that key as the player bound it ("LIFT  E"), following every rebinding.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

#include <string>

namespace eng {
class Animator;
class Text;
struct SettingsValues;
}  // namespace eng

namespace game {

class pick_script : public eng::Behaviour {
public:
    static constexpr float kGrabTime = 1.25f;     // s from the press to the copy's appearance
    static constexpr float kSettle = 0.1f;        // s before the copy is held still
    static constexpr float kHold = 0.9f;          // s the copy hangs before the throw
    static constexpr float kLifetime = 10;        // s the thrown copy lives
    static constexpr float kThrowForward = 2000;  // N per unit of the hero's horizontal facing
    static constexpr float kThrowUp = 160;        // N upward, whatever the facing
    // The hero's animator parameter: the car held overhead.
    static constexpr const char* kLifting = "IsLifting";

    eng::Ref<eng::GameObject> Player;                                    // found by tag "Player" while missing
    eng::Ref<eng::Animator> anim;                                        // Player's animator, taken while missing
    eng::Ref<eng::GameObject> car1, car2, car3, car4, car5, car6, car7;  // templates by car number
    eng::Ref<eng::GameObject> pickButton;
    eng::Ref<eng::GameObject> Generate_Pos;       // found by tag "generate_car" while missing
    eng::Ref<eng::GameObject> Child_Current_Car;  // the template chosen for the registered car

    void Start() override;
    void Update() override;
    void pick_Car();
    eng::Routine throw_Car();

    // The force a throw adds for a hero facing `f`.
    static eng::Vec3 ThrowForce(const eng::Vec3& f) { return {kThrowForward * f.x, kThrowUp, kThrowForward * f.z}; }

private:
    void SetLifting(bool on);
    eng::Text* PickLabel() const;
    void ShowPickKey(const eng::SettingsValues& v);
    bool noTemplateReported_ = false;
    eng::InputId pickInput_{};
    std::string pickWord_;  // the label's word before the key, as the scene gives it
};

}  // namespace game
