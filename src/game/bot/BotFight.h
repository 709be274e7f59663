#pragma once
// Fighting: close in on the chosen enemy, strike in short combos of strong blows once in reach
// (they knock the enemy down) with the guard up between them, fire the lasers whenever they are
// charged and an enemy is in front (swung across the gang while on: BotBeams) and the
// projectile when hurt, back off when three press at once, step back to get the breath back,
// and roll clear when hurt and surrounded. An enemy "in reach" beyond a wall or fence is walked
// round to; one that blows keep missing is stepped right up to, then left for another.
#include "game/bot/BotBeams.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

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
    void Begin() { beams_.Begin(); }
    int strikes() const { return strikes_; }
    int powersUsed() const { return powers_; }
    // The enemy last engaged stands where the hero cannot get at it (beyond a wall or fence
    // with no way round): better to leave it for another.
    bool outOfReach() const { return outOfReach_; }

    static constexpr float kReach = 1.5f;  // metres from the enemy at which blows land

private:
    bool TryPower(const View& view, float distance, float facingDeg, float now, BotPad& pad);
    // The lasers are on: swing them across the gang. False when they are not.
    bool Sweep(const View& view, float now, BotPad& pad);
    eng::SeededRandom rng_;
    float nextStrike_ = 0;
    float guardUntil_ = -1;
    float nextPower_ = 0;
    float nextRoll_ = 0;
    BotBeams beams_;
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
