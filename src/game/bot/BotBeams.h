#pragma once
// The eye lasers, as a player learns to use them: the beams come on a moment after the press
// and stay on briefly, and every enemy they pass into loses health, so while they are on they
// are swung from one enemy of the gang to the next (off a lone one and back onto it). The bars
// over the enemies in reach are read as the beams come on and once they are off: the hero
// strikes no blow in between, so a bar that shrank, or an enemy that fell, shows the lasers
// hurt on this ground. Two beams that brought no bar down and they are left alone.
#include "platform/core/Math.h"

#include <vector>

namespace game::bot {

struct View;

class BotBeams {
public:
    static constexpr float kRange = 8.5f;  // metres the beams reach
    static constexpr float kDelay = 0.9f;  // seconds from the press until they are on
    static constexpr float kOn = 1.6f;     // and how long they stay on
    static constexpr float kStep = 0.35f;  // seconds they dwell on one enemy of a gang
    static constexpr float kJudge = 0.3f;  // seconds after they are off at which the bars are read
    static constexpr int kTries = 2;       // beams that hurt nobody before the lasers are left alone

    // A new mission: what was learnt of the last one's ground goes.
    void Begin();
    // The lasers were fired at `now`.
    void Fired(float now);
    // Once a frame: reads the bars when the beams come on and after they are off.
    void Watch(const View& view, float now);
    // From the press until the beams are off the hero is busy with them.
    bool Busy(float now) const { return now < until_; }
    // Worth firing on this ground: they have hurt, or have not been tried enough.
    bool Worth() const { return hurt_ || wasted_ < kTries; }
    // The flat unit direction to turn the hero to while the beams are on, or zero when no
    // enemy is in reach.
    eng::Vec3 Aim(const View& view, float now) const;

private:
    struct Bar {
        const void* object;
        float health;
    };
    std::vector<Bar> bars_;  // the enemies in reach as the beams came on
    float from_ = -1, until_ = -1;
    bool recorded_ = false;
    bool hurt_ = false;  // beams have brought a bar down in this mission
    int wasted_ = 0;     // beams that brought none down
};

}  // namespace game::bot
