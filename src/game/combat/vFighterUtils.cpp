/*
 * Looks up the fighter on an object; the yes-or-no test uses the same lookup, so a null object
 * counts as no fighter.
 */
#include "game/combat/vFighterUtils.h"

#include "game/combat/vFighter.h"
#include "platform/core/GameObject.h"

namespace Kestrova {

bool vFighterUtils::IsFighter(const eng::GameObject* go) { return GetFighter(go) != nullptr; }

vFighter* vFighterUtils::GetFighter(const eng::GameObject* go) { return go ? go->GetComponent<vFighter>() : nullptr; }

}  // namespace Kestrova
