#pragma once
// The enemy's target sensor: a sphere trigger volume on a child of the enemy that keeps a list
// of the bodies inside it whose tag is tracked. Once the enemy starts, the tracked tags are the
// enemy's own list (v_AIMotor::tagsToDetect), so tags added on either side are seen by both.
// On a layer of its own, the sensor does not meet its enemy's layer (the crowd around it) while
// the enemy's tag is not tracked: every pair it meets is tested each physics step.
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsListener.h"

#include <string>
#include <vector>

namespace Kestrova {

class v_AIMotor;
class vCharacter;

class v_AISphereSensor : public eng::Behaviour, public eng::PhysicsListener {
public:
    v_AISphereSensor() = default;

    bool passiveToDamage = false;                         // copied from the enemy at start-up
    std::vector<std::string> tagsToDetect{"Player"};      // used until the enemy shares its list
    int obstacleLayer = 1;                                // layer mask that blocks the line of sight
    bool getFromDistance = false;                         // keep the list sorted nearest first
    std::vector<eng::Ref<eng::Transform>> targetsInArea;  // entries may read empty once destroyed

    // The tracked tags: the enemy's list once shared, else this sensor's own.
    std::vector<std::string>& Tags();
    const std::vector<std::string>& Tags() const;
    void ShareTags(v_AIMotor* owner);

    // Tracks t's tag and lists t, unless its tag is tracked already. Null does nothing.
    void SetTagToDetect(eng::Transform* t);
    // Stops tracking t's tag and unlists t.
    void RemoveTag(eng::Transform* t);
    // The first listed body (destroyed entries dropped first); null when none.
    eng::Transform* GetTargetTransform();
    // The first listed body's character if it is alive; entries without a character are dropped.
    vCharacter* GetTargetvCharacter();
    // Radius of the sphere trigger volume on this object, if there is one (metres).
    void SetColliderRadius(float radius);

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    uint8_t physicsEvents() const override { return kTriggerEnter | kTriggerExit; }
    // Only bodies with a tracked tag. SetTagToDetect, RemoveTag and ShareTags tell the world; a
    // tag pushed on the list directly reaches bodies already in reach once any listener changes.
    bool ReactsToTrigger(const eng::Collider& other) const override;

private:
    void MeetOnlyTargets();
    bool Tracks(const std::string& tag) const;
    bool Lists(const eng::Transform* t) const;
    void SortByDistance();
    eng::Ref<v_AIMotor> tagOwner_;
};

}  // namespace Kestrova
