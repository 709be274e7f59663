#pragma once
// The health bonus pick-up's process-wide flag: set when the hero takes a pick-up, cleared by
// the first character that claims the bonus (see vCharacter::Update). Setting it again before
// the claim does not add a second bonus.
// The pick-up itself: any "Player"-tagged body entering its trigger volume sets the flag and
// the pick-up goes (once, however many volumes enter in that step).
#include "platform/core/Behaviour.h"
#include "platform/physics/PhysicsListener.h"

namespace game {

class Increase_Health : public eng::Behaviour, public eng::PhysicsListener {
public:
    static inline bool increasehealth = false;  // a bonus waits to be claimed
    static constexpr float kBonus = 22;         // health points, not capped at the maximum

    // Takes the waiting bonus: true once per set, then the flag is clear.
    static bool ClaimBonus();

    void OnTriggerEnter(eng::Collider& other) override;
    bool taken() const { return taken_; }

private:
    bool taken_ = false;
};

}  // namespace game
