#pragma once
// The hit particle and hit sound of a receiving character. Listens to the vCharacter on its own
// object from the end of its first frame on. TriggerHitParticle is also a named operation, so
// go->SendMessage("TriggerHitParticle") reaches it: the request travels in `lastRequest`
// (use SendTriggerHitParticle, which fills it, sends and clears it).
#include "game/combat/Damage.h"
#include "game/combat/HitEffect.h"
#include "game/combat/vHitParticleInfo.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace Kestrova {

class vCharacter;

class vHitDamageParticle : public eng::Behaviour {
public:
    vHitDamageParticle() = default;
    ~vHitDamageParticle() override;

    eng::Ref<eng::GameObject> defaultHitEffect;  // template
    eng::AudioClipRef hit_sound;                 // played at the main camera
    std::vector<HitEffect> customHitEffects;

    void Start() override;

    void OnReceiveDamage(Damage damage);
    void TriggerHitParticle(const vHitParticleInfo& info);

    // The request read by the named operation "TriggerHitParticle"; valid during a send.
    static inline vHitParticleInfo lastRequest;
    // Sends "TriggerHitParticle" with `info` to every component of `go` (no receiver needed).
    static bool SendTriggerHitParticle(eng::GameObject& go, const vHitParticleInfo& info);

private:
    eng::Routine BindWhenFrameEnds();
};

}  // namespace Kestrova
