/*
 * LaunchNormal and LaunchSlow set the global time scale and then share Launch, which copies the
 * chosen template under this object, resets the copy's local pose and pushes its body along Dir. A
 * new launch overwrites launchedBody and launchedRenderer, so they refer to the latest copy.
 */
#include "game/abilities/LaunchEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace game {

void LaunchEffect::Start() {
    Invoke(
        "HideAnim",
        [this] {
            // Tested when the timer fires, as the object may have gone by then.
            if (Anim) Anim->SetActive(false);
        },
        2.5f);
}

void LaunchEffect::LaunchNormal(bool high) {
    eng::Time::SetTimeScale(1);
    Launch(high);
}

void LaunchEffect::LaunchSlow(bool high) {
    eng::Time::SetTimeScale(0.5f);
    Launch(high);
}

void LaunchEffect::Launch(bool high) {
    // One button may be bound to the launchers of every hero the scene holds: only the one
    // switched on launches, so the others leave no hidden copies behind.
    if (!isActiveAndEnabled()) return;
    eng::GameObject* prefab = (high ? FxPrefabHIGH : FxPrefabLOW).Get();
    if (!prefab) return;
    eng::GameObject* fx = eng::Instantiate(prefab, transform());
    if (!fx) return;
    // The copy is already a child here, so position and angles are relative to the launcher,
    // whatever pose the template had.
    fx->transform()->SetLocalPosition({0, 0, 0});
    fx->transform()->SetLocalEulerAngles({320, -90, 0});
    launchedBody = fx->GetComponent<eng::Rigidbody>();
    launchedRenderer = fx->GetComponent<eng::MeshRenderer>();
    if (launchedRenderer) launchedRenderer->SetEnabled(true);
    // Dir is not normalized, so its length counts too: thrust 100 with Dir {0, 0, 2} pushes with
    // 200.
    if (launchedBody) launchedBody->AddForce(Dir * thrust, eng::ForceMode::Force);
}

STORMCAPE_REGISTER(LaunchEffect) {
    r.Field("thrust", &LaunchEffect::thrust);
    r.Field("Dir", &LaunchEffect::Dir);
    r.Field("FxPrefabLOW", &LaunchEffect::FxPrefabLOW);
    r.Field("FxPrefabHIGH", &LaunchEffect::FxPrefabHIGH);
    r.Field("Anim", &LaunchEffect::Anim);
    r.Op("LaunchNormal", &LaunchEffect::LaunchNormal);
    r.Op("LaunchSlow", &LaunchEffect::LaunchSlow);
}

}  // namespace game
