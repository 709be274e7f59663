#pragma once
// The mission, one frame at a time: what to go for next among what is in view. A rescue
// beacon ends the mission at a touch, and the kidnappers' note shows the beacon, so both come
// first; then a parked car to lift and throw at the gang (once a level, on levels that park
// them); then a first-aid kit when badly hurt, even mid-fight; then the nearest standing enemy
// not left alone for being out of reach; then health when hurt, a power bottle nearby; then
// the objective markers (key, prison door, map, thief) and an ambush corner not yet stepped on;
// with nothing in view, a walk around the arena until something shows.
#include "game/bot/BotFight.h"
#include "game/bot/BotRoute.h"
#include "platform/core/Math.h"

#include <vector>

namespace eng {
class World;
}

namespace game::bot {

class BotPad;
struct View;

class BotGoals {
public:
    explicit BotGoals(int seed) : fight_(seed) {}
    // A new mission starts (the instructions were closed): forget the last one.
    void Begin(const View& view);
    void Step(eng::World& world, const View& view, float now, BotPad& pad);
    const BotFight& fight() const { return fight_; }
    int carsThrown() const { return carsThrown_; }

private:
    bool GearUp(eng::World& world, const View& view, float now, BotPad& pad);
    bool ThrowCar(eng::World& world, const View& view, float now, BotPad& pad);
    // The nearest enemy in view that is not left alone for being out of reach.
    const Seen* Foe(const View& view, float now);
    void Face(const View& view, const eng::Vec3& at, BotPad& pad);
    BotFight fight_;
    BotRoute route_;
    eng::Vec3 start_{0}, ahead_{0, 0, 1};
    std::vector<eng::Vec3> stepped_;  // ambush corners already walked onto
    int explore_ = 0;
    int carsThrown_ = 0;
    float carSince_ = -1;    // when the walk to a car began
    float throwUntil_ = -1;  // a lifted car is in the hands until then
    bool carGivenUp_ = false;
    struct Tried {
        eng::Vec3 at;
        int presses = 0;
        float since = 0;
    };
    std::vector<Tried> gear_;  // weapons gone for, and how often the pick-up was pressed by them
    float nextPress_ = 0;
    struct Shunned {
        const void* object;
        float until;
    };
    std::vector<Shunned> shunned_;
};

}  // namespace game::bot
