/*
 * Keeps the world's AudioSystem informed of which listeners are enabled: each one adds itself on
 * enable and removes itself on disable, if the system is there.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace eng {

void AudioListener::OnEnable() {
    if (World* w = gameObject()->world()) w->GetSystem<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
    if (World* w = gameObject()->world())
        if (auto* sys = w->FindSystem<AudioSystem>()) sys->RemoveListener(*this);
}

STORMCAPE_REGISTER(AudioListener) {}

}  // namespace eng
