/*
 * Shows a hit effect and plays a sound when the character on this object takes damage. Start
 * subscribes at the end of the frame; each damage event becomes a position and rotation for
 * TriggerHitParticle, which picks a custom effect by attack name or the default one. The named
 * operation ends in the same method but reads its request from the static lastRequest, which is
 * filled only for the length of a send.
 */
#include "game/combat/vHitDamageParticle.h"

#include "game/combat/vCharacter.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace Kestrova {

vHitDamageParticle::~vHitDamageParticle() = default;

void vHitDamageParticle::Start() { StartCoroutine(BindWhenFrameEnds()); }

eng::Routine vHitDamageParticle::BindWhenFrameEnds() {
    co_await eng::EndOfFrame{};
    // Bound to this component: once it is destroyed the character no longer calls it.
    if (vCharacter* c = GetComponent<vCharacter>())
        c->onReceiveDamage.AddListener(*this, [this](Damage d) { OnReceiveDamage(d); });
}

void vHitDamageParticle::OnReceiveDamage(Damage damage) {
    const eng::Vec3 own = transform()->position();
    eng::Vec3 v = own - damage.hitPosition;
    v.y = 0;
    // The effect faces from the hit toward the character, kept level. A hit straight above or
    // below leaves a zero vector with no direction, so the object's own rotation stands in.
    const eng::Quat rotation = v == eng::Vec3(0) ? transform()->rotation() : eng::math::LookRotation(v);
    if (damage.value < 1) return;  // a hit of 0 or less shows nothing
    // The effect sits on the character's vertical axis at the height of the hit: an own position
    // of (2, 0, 5) and a hit at (3, 1.4, 5) give (2, 1.4, 5).
    TriggerHitParticle({damage.receiver, {own.x, damage.hitPosition.y, own.z}, rotation, damage.attackName});
}

void vHitDamageParticle::TriggerHitParticle(const vHitParticleInfo& info) {
    const HitEffect* custom = nullptr;
    for (const HitEffect& e : customHitEffects)
        if (e.hitName == info.attackName) {
            custom = &e;
            break;
        }
    // The first entry with a matching name wins and shuts out the default effect, even if it has
    // no prefab or the receiver is empty; then only the sound is left.
    if (custom) {
        eng::Transform* receiver = info.receiver;
        if (eng::GameObject* prefab = custom->hitPrefab; prefab && receiver) {
            const bool attach = custom->attachInReceiver;
            eng::GameObject* go = eng::Instantiate(prefab, info.position, info.rotation);
            if (go && attach) go->transform()->SetParent(receiver, true);
        }
    } else if (eng::GameObject* def = defaultHitEffect) {
        eng::Instantiate(def, info.position, info.rotation);
    }
    if (eng::Camera* cam = eng::Camera::main())
        eng::AudioSource::PlayClipAtPoint(hit_sound, cam->transform()->position());
}

bool vHitDamageParticle::SendTriggerHitParticle(eng::GameObject& go, const vHitParticleInfo& info) {
    const vHitParticleInfo previous = lastRequest;  // a send from inside a send keeps the outer one
    lastRequest = info;
    const bool any = go.SendMessage("TriggerHitParticle", {}, false);
    lastRequest = previous;
    return any;
}

STORMCAPE_REGISTER(vHitDamageParticle) {
    r.Field("defaultHitEffect", &vHitDamageParticle::defaultHitEffect);
    r.Field("hit_sound", &vHitDamageParticle::hit_sound);
    r.Field("customHitEffects", &vHitDamageParticle::customHitEffects);
    r.Op("TriggerHitParticle",
         std::function<void(vHitDamageParticle&, const eng::OpArg&)>(
             [](vHitDamageParticle& p, const eng::OpArg&) { p.TriggerHitParticle(vHitDamageParticle::lastRequest); }));
}

}  // namespace Kestrova
