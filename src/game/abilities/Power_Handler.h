#pragma once
// The hero's four super powers, one on-screen button each (and keys 1-4, which press the same
// buttons): 1 a blast from the hand with cracks on the floor, 2 a projectile, 3 the eye lasers
// (recharged by an indicator that fills up), 4 the gun with a muzzle flash. Each press plays
// the hero's animation at once and releases its effect half a second later from a routine of
// its own. The controller deals no damage: the laser carries the tag "Lazer" and a box
// collider that the enemies' damage zones react to.
//
// Buttons 1 and 2 are single-shot (a collected bottle shows them again), 3 waits for a full
// indicator, 4 comes back after 1 s. Nothing fires while the game is paused or while the hero
// is away (the car form); a second press while an effect still lives starts its own routine.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace eng {
class Animator;
class AudioSource;
class GameObject;
}  // namespace eng

namespace game {

class Power_Handler : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> player;                                          // found by tag "Player" while missing
    eng::Ref<eng::Animator> anim;                                              // taken from player while missing
    eng::Ref<eng::GameObject> particle_Obj_1, particle_Obj_2, particle_Obj_4;  // anchors, found by tag
    eng::Ref<eng::GameObject> Power_btn_1, Power_btn_2, Power_btn_3, Power_btn_4;
    eng::Ref<eng::GameObject> particle_Prefab_1, particle_Prefab_2, particle_Prefab_4;  // templates
    eng::Ref<eng::GameObject> particle_Prefab_3;  // the hero's laser, tag "Lazer" (switched on and off)
    eng::Ref<eng::GameObject> p4_gun;             // tag "gun"
    eng::Ref<eng::AudioSource> sound_power_1, sound_power_2, sound_power_3, sound_power_4;
    eng::Vec3 P{0};                                 // the laser's local position when it fires
    eng::Vec3 R{0};                                 // the laser's local Euler angles when it fires
    eng::Vec3 Projectile_position{0};               // local position given to particle_Obj_2 when power 2 fires
    eng::Ref<eng::GameObject> Lazer_handler_img;    // the recharge indicator (a fillable image)
    eng::Ref<eng::GameObject> cracks_collider;      // template: the floor cracks of power 1
    std::vector<eng::Ref<eng::GameObject>> Lazzer;  // the beams, tag "lazzer"

    void Power1();
    void Power2();
    void Power3();
    void Power4();

    void Start() override;
    void Update() override;

private:
    eng::Routine Collect_Power_Parts();
    eng::Routine Power1_Release();
    eng::Routine Power2_Release();
    eng::Routine Power3_Release();
    eng::Routine Power4_Release();
    // Keys and pad: press the power's button when it could be pressed by hand.
    void PressByInput(const char* input, const eng::Ref<eng::GameObject>& button, void (Power_Handler::*power)());
    bool CanFire() const;
    void Play(const char* state);
    // Logs `what` once per run of the scene (the first time a power needs it and it is missing).
    void Missing(int bit, const char* what);
    int missingLogged_ = 0;
};

}  // namespace game
