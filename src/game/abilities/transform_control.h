#pragma once
// Turns the hero into the car and back. Each form has its own camera, input group and button;
// the hero's joysticks go dark while the car drives. The car button (or the key bound to
// "Transform") plays the hero's swing at once and shows the car a second later, where the
// hero stood; the hero button puts the hero back where the car is and hides the car.
//
// A hero spawned from a template cannot be named by the scene: `hero` is found by the tag
// "Player" and `hero_camera` by "MainCamera" when left unset; without markers the car appears
// at the hero and the hidden hero stays where it was.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
class AudioSource;
class GameObject;
}  // namespace eng

namespace game {

class transform_control : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> hero;
    eng::Ref<eng::Animator> anim;  // taken from hero
    eng::Ref<eng::GameObject> hero_camera, hero_input, hero_button;
    eng::Ref<eng::GameObject> car, car_camera, car_input, car_button;
    eng::Ref<eng::GameObject> hero_car_position;     // where the car appears
    eng::Ref<eng::GameObject> hero_false_transform;  // where the hidden hero waits
    eng::Ref<eng::AudioSource> sound_of_transform;

    void transfor_car();
    void transfor_Hero();

    bool driving() const;  // the car is out

    void Start() override;
    void Update() override;

private:
    eng::Routine show_Car();
    void FindHero();
    static void Joysticks(bool on);
};

}  // namespace game
