/*
 * Switches the two holster models on or off and remembers the last state asked for each.
 */
#include "game/props/vWeaponHolder.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace Kestrova {

// The flag is stored even when no model is set, so inUse() also answers for a holster without
// models.
void vWeaponHolder::SetActiveHolder(bool active) {
    if (eng::GameObject* h = holderObject) h->SetActive(active);
    holderActive_ = active;
}

void vWeaponHolder::SetActiveWeapon(bool active) {
    if (eng::GameObject* w = weaponObject) w->SetActive(active);
    weaponActive_ = active;
}

STORMCAPE_REGISTER(vWeaponHolder) {
    r.Field("equipPointName", &vWeaponHolder::equipPointName);
    r.Field("itemID", &vWeaponHolder::itemID);
    r.Field("holderObject", &vWeaponHolder::holderObject);
    r.Field("weaponObject", &vWeaponHolder::weaponObject);
    r.Field("equipDelayTime", &vWeaponHolder::equipDelayTime);
}

}  // namespace Kestrova
