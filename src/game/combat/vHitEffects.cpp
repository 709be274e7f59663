/*
 * Plays a random sound for a weapon's hits, recoils and defenses, and adds a random particle on
 * recoil. Start subscribes to the weapon's three events, and the handlers share PlaySound, which
 * makes a short-lived copy of the audio template for each sound. The defense effect can also be
 * triggered by name as an operation.
 */
#include "game/combat/vHitEffects.h"

#include "game/combat/vMeleeWeapon.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

#include <algorithm>

namespace Kestrova {

vHitEffects::~vHitEffects() = default;

void vHitEffects::Start() {
    vMeleeWeapon* w = GetComponent<vMeleeWeapon>();
    if (!w) return;
    // Bound to this component: once it is destroyed the weapon no longer calls it.
    w->onDamageHit.AddListener(*this, [this](const vHitContact& c) { PlayHitEffects(c); });
    w->onRecoilHit.AddListener(*this, [this](const vHitContact& c) { PlayRecoilEffects(c); });
    w->onDefense.AddListener(*this, [this] { PlayDefenseEffects(); });
}

void vHitEffects::PlaySound(const std::vector<eng::AudioClipRef>& clips) {
    eng::GameObject* tpl = audioSource;
    if (!tpl || clips.empty()) return;
    // The return on an empty list above must come first, because no index would be valid here.
    const eng::AudioClipRef& clip = clips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(clips.size())))];
    eng::GameObject* go = eng::Instantiate(tpl, transform()->position(), transform()->rotation());
    if (!go) return;
    if (auto* src = go->GetComponent<eng::AudioSource>()) src->PlayOneShot(clip);
    // The copy goes once the clip is over, even when the template does not remove itself.
    const auto c = clip.Get();
    // A clip of 1.5 seconds keeps its copy for 1.6; an empty clip counts as length 0, so its copy
    // goes after 0.1.
    eng::Destroy(go, (c ? c->length() : 0.0f) + 0.1f);
}

void vHitEffects::PlayHitEffects(const vHitContact&) { PlaySound(hitSounds); }

void vHitEffects::PlayDefenseEffects() { PlaySound(defSounds); }

void vHitEffects::PlayRecoilEffects(const vHitContact& contact) {
    PlaySound(recoilSounds);
    if (recoilParticles.empty()) return;
    eng::GameObject* p =
        recoilParticles[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(recoilParticles.size())))];
    // A slot in the list may hold an empty reference; the sound has already played by then.
    if (!p) return;
    eng::Vec3 toWeapon = transform()->position() - contact.hitPoint;
    // Dropping the height keeps the particle level while it faces from the contact toward the
    // weapon.
    toWeapon.y = 0;
    eng::Instantiate(p, contact.hitPoint, eng::math::LookRotation(toWeapon));
}

STORMCAPE_REGISTER(vHitEffects) {
    r.Field("audioSource", &vHitEffects::audioSource);
    r.Field("hitSounds", &vHitEffects::hitSounds);
    r.Field("recoilSounds", &vHitEffects::recoilSounds);
    r.Field("recoilParticles", &vHitEffects::recoilParticles);
    r.Field("defSounds", &vHitEffects::defSounds);
    r.Op("PlayDefenseEffects", &vHitEffects::PlayDefenseEffects);
}

}  // namespace Kestrova
