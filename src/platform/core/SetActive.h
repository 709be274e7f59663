#pragma once
// Switching a referenced object on or off: scene references may be unset, and an unset one is
// left alone rather than followed.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace eng {

inline void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace eng
