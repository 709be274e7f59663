#pragma once
// Sounds and recoil sparks of a weapon: binds itself to the vMeleeWeapon on its own object
// when it starts (does nothing without one).
#include "game/combat/vHitContact.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace Kestrova {

class vMeleeWeapon;

class vHitEffects : public eng::Behaviour {
public:
    vHitEffects() = default;
    ~vHitEffects() override;

    eng::Ref<eng::GameObject> audioSource;  // template with an AudioSource; one copy per sound
    std::vector<eng::AudioClipRef> hitSounds;
    std::vector<eng::AudioClipRef> recoilSounds;
    std::vector<eng::Ref<eng::GameObject>> recoilParticles;  // templates; one spawned per recoil hit
    std::vector<eng::AudioClipRef> defSounds;

    void Start() override;

    void PlayHitEffects(const vHitContact& contact);
    void PlayRecoilEffects(const vHitContact& contact);
    void PlayDefenseEffects();

private:
    void PlaySound(const std::vector<eng::AudioClipRef>& clips);
};

}  // namespace Kestrova
