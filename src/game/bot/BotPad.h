#pragma once
// The bot's hands: a virtual device that feeds the same named inputs a keyboard or a pad does
// (platform/input), under a source of its own, so what the bot presses is read by the game
// exactly as a person's presses are. Axes hold their value until changed; a tap presses a
// button now and lets it go a few frames later.
#include "platform/input/Input.h"

#include <vector>

namespace game::bot {

class BotPad {
public:
    BotPad();
    void Axis(const char* name, float value);
    // Presses `name` this frame and releases it `frames` frames later (>= 1).
    void Tap(const char* name, int frames = 2);
    void Hold(const char* name, bool down);
    bool Held(const char* name) const;
    // Once a frame, after the platform's NewFrame: lets go of taps that are due.
    void Step();
    // Lets go of everything and zeroes the axes (a scene change, the end of a mission).
    void ReleaseAll();

private:
    struct Press {
        eng::InputId id;
        int framesLeft = 0;  // 0: held until released
    };
    eng::InputId source_;
    std::vector<Press> held_;
    std::vector<eng::InputId> axes_;
};

}  // namespace game::bot
