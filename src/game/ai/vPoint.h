#pragma once
// A place an enemy patrols to. It keeps the characters registered at it (at most maxVisitors
// at once) and how long each of them waits there; registrations end only by Exit, so a
// visitor that dies while registered stays listed.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <vector>

namespace Kestrova {

class vPoint : public eng::Behaviour {
public:
    vPoint() = default;
    ~vPoint() override;

    float timeToStay = 0;                            // seconds a visitor waits here
    int32_t maxVisitors = 1;                         // visitors registered at once
    bool isValid = true;                             // false: the point is not used
    float areaRadius = 1;                            // metres: arrival radius
    std::vector<eng::Ref<eng::Transform>> visitors;  // runtime only: a clone starts with none

    // Visitor accounting. Exit and Enter are idempotent; CanEnter is true for a listed
    // visitor, false on an invalid point, otherwise while the count differs from maxVisitors.
    virtual void Exit(eng::Transform* t);
    virtual bool IsOnWay(eng::Transform* t) const;
    virtual bool CanEnter(eng::Transform* t) const;
    virtual void Enter(eng::Transform* t);

    // The point object's world position; setting it moves the object.
    eng::Vec3 position() const;
    void SetPosition(const eng::Vec3& p);
};

}  // namespace Kestrova
