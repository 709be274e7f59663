#pragma once
// Layers the props use. Characters: 8 the hero, 9 enemies, 10 enemy sensors; 13 dead bodies
// (vRagdoll::kFallenLayer).
#include "platform/physics/Physics.h"

namespace game::props {

constexpr int kActionLayer = 11;  // "Action": weapon pick-ups the hero uses with the action input
constexpr int kDebrisLayer = 12;  // pieces of broken props: they hit the level and each other only
constexpr int kHeroLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kSensorLayer = 10;
constexpr int kFallenLayer = 13;      // dead bodies: they lie on the level and meet nothing that walks
constexpr int kDamageZoneLayer = 14;  // the enemies' damage zones (dec_health)
// Strike bodies of the powers (the blast under the cracks, the gun's shot): on the layer no query
// sees, and they meet the damage zones only.
constexpr int kPowerLayer = eng::Physics::kIgnoreRaycastLayer;

// Dead bodies stop colliding with characters, sensors and pick-ups; cheap once set.
void KeepFallenOffCharacters();

// Debris stops colliding with characters and sensors (a piece must not trip the hero or steer
// an enemy); called whenever a piece starts, cheap once set.
void KeepDebrisOffCharacters();

// The powers' strike bodies meet the damage zones and nothing else: they push no one and trip
// no trigger but the zones; called whenever a strike starts, cheap once set.
void KeepPowersOnDamageZones();

}  // namespace game::props
