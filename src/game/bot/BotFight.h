#pragma once
// Fighting: close in on the chosen enemy, strike in short combos of strong blows once in reach
// (they knock the enemy down) with the guard up between them, fire the powers whose buttons are
// up when the enemy is in front at range, use the blast when crowded, back off when three press
// at once, step back to get the breath back, and roll clear when hurt and surrounded. An enemy
// "in reach" beyond a wall or fence is walked round to; one that blows keep missing is stepped
// right up to, then left for another.
#include "platform/core/Math.h"
#include "platform/core/Random.h"

#include <vector>

namespace eng {
class World;
}

namespace game::bot {

class BotPad;
class BotRoute;
struct Seen;
struct View;

class BotFight {
public:
    explicit BotFight(int seed) : rng_(seed) {}
    // One frame of fighting `enemy`; `now` is the game clock in seconds.
    void Engage(eng::World& world, const View& view, const Seen& enemy, float now, BotPad& pad, BotRoute& route);
    // A new mission: what was learnt of the last one's ground goes.
    void Begin();
    int strikes() const { return strikes_; }
    int powersUsed() const { return powers_; }
    // The enemy last engaged stands where the hero cannot get at it (beyond a wall or fence
    // with no way round): better to leave it for another.
    bool outOfReach() const { return outOfReach_; }

    static constexpr float kReach = 1.5f;  // metres from the enemy at which blows land

private:
    bool TryPower(const View& view, float distance, float facingDeg, float now, BotPad& pad);
    // The lasers are on: turn them from enemy to enemy. False when they are off.
    bool Sweep(const View& view, float now, BotPad& pad);
    void JudgeLasers(const View& view, float now);
    bool LasersWorth() const;
    eng::SeededRandom rng_;
    float nextStrike_ = 0;
    float guardUntil_ = -1;
    float nextPower_ = 0;
    float nextRoll_ = 0;
    float laserFrom_ = -1, laserUntil_ = -1;  // the beams are on in between
    struct Bar {
        const void* object;
        float health;
    };
    std::vector<Bar> beamBars_;  // the enemies in reach as the beams came on
    bool beamRecorded_ = false;
    bool lasersHurt_ = false;  // beams have brought a bar down in this mission
    int lasersWasted_ = 0;     // beams that brought none down
    float backing_ = -1;  // backing off out of a crowd until then
    float side_ = 1.5f;   // which way to veer while backing off
    // Is the enemy in reach really in reach, or is there a wall between? Asked of the nav
    // mesh at most this often, for the enemy it was asked for.
    const void* checked_ = nullptr;
    float checkedAt_ = -1;
    bool walled_ = false;
    bool outOfReach_ = false;
    // Blows that land show: an enemy goes down, or the hero gets hit back. Neither for a while
    // means the blows miss: step right up to the enemy, and later leave it for another.
    int lastDefeated_ = -1;
    float lastHealth_ = -1;
    float progressAt_ = 0;
    bool resting_ = false;  // out of breath: keeping away until the stamina is back
    int combo_ = 0;
    int strikes_ = 0;
    int powers_ = 0;
};

// The on-screen power button `n` (1..4) is up and can be pressed.
bool PowerReady(int n);

}  // namespace game::bot
