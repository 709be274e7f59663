/*
 * Ties GO's visibility to this component's enabled state, with a delayed show and an immediate
 * hide.
 */
#include "game/flow/LazyLoad.h"

#include "platform/scene/Registry.h"

namespace game {

void LazyLoad::Awake() {
    if (GO) GO->SetActive(false);
}

void LazyLoad::OnEnable() {
    Invoke(
        "show",
        [this] {
            if (GO) GO->SetActive(true);
        },
        TimeDelay);
}

void LazyLoad::OnDisable() {
    // Without the cancel, a pending show could turn GO on after the hide.
    CancelInvoke("show");
    if (GO) GO->SetActive(false);
}

STORMCAPE_REGISTER(LazyLoad) {
    r.Field("GO", &LazyLoad::GO);
    r.Field("TimeDelay", &LazyLoad::TimeDelay);
}

}  // namespace game
