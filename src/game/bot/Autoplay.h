#pragma once
// The autoplay bot: from whatever scene is up it clicks through the menus to the mission asked
// for, plays it through the same inputs a person uses (BotPad) with only what a person sees
// (BotSight), and at the end of each mission logs one line
//   autoplay: level 3 won, time left 131 s, kills 7, health left 64%
// then presses NEXT for the next level asked for, or stops the game: with status 0 when every
// level asked for was won, kFailedStatus otherwise. Seeded: the same seed and level give the
// same run.
#include "game/bot/BotGoals.h"
#include "game/bot/BotMenus.h"
#include "game/bot/BotPad.h"
#include "game/bot/BotSight.h"

#include <string>
#include <vector>

namespace eng {
class World;
}

namespace game::bot {

class Autoplay {
public:
    static constexpr int kFailedStatus = 8;
    // Game seconds a mission may sit in one place (a panel that never comes, a hero stuck in
    // a menu) before the bot gives up on it.
    static constexpr double kMenuPatience = 60;

    // `levels`: the missions to play, in order (1..20).
    Autoplay(std::vector<int> levels, int seed);
    // Once a frame, after the platform's NewFrame and before the world steps.
    void BeforeFrame(eng::World& world);
    bool done() const { return done_; }
    int won() const { return won_; }

private:
    void Mission(eng::World& world, double now);
    void Ended(eng::World& world, bool won, double now);
    void Stop(eng::World& world, const std::string& why);
    int level() const { return next_ < levels_.size() ? levels_[next_] : 0; }

    std::vector<int> levels_;
    size_t next_ = 0;  // index in levels_ of the mission under way
    BotPad pad_;
    BotSight sight_;
    BotMenus menus_;
    BotGoals goals_;
    std::string scene_;
    double sceneSince_ = 0;
    double nextTrace_ = 0;    // the next debug line on the mission
    double panelSince_ = -1;  // when the panel now on screen first showed
    bool playing_ = false;    // the instructions were closed and the mission runs
    bool reported_ = false;   // this mission's line was logged
    bool done_ = false;
    int won_ = 0;
    // The last mission figures seen on screen.
    int timeLeft_ = -1, defeated_ = 0;
    float health_ = 1;
};

}  // namespace game::bot
