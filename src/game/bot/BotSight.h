#pragma once
// What the bot sees, gathered each frame from the scene the way a player takes it in: where the
// hero stands and which way the camera looks, the enemies still standing (an enemy shows its
// health bar until it is down), the things the mission points at (the mini-map's objective
// markers), the pick-ups and landmarks in view by their names, and the text and panels on the
// screen. Nothing here calls a game script or reads a game flag.
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace game::bot {

struct Seen {
    eng::Vec3 position{0};
    const eng::GameObject* object = nullptr;  // valid for the frame it was seen in
    std::string_view name;
    float health = 1;  // an enemy's health bar, 0..1
};

// A scene object that is shown: active, not being removed.
bool Shown(const eng::GameObject* go);

struct View {
    bool hero = false;
    eng::Vec3 heroPosition{0};
    eng::Vec3 heroForward{0, 0, 1};
    eng::Vec3 cameraForward{0, 0, 1};  // flat, unit length
    std::vector<Seen> enemies;         // standing, in view
    std::vector<Seen> markers;         // the objective markers (key, door, map, thief, note)
    std::vector<Seen> landmarks;       // named places: the rescue beacon, an ambush corner
    std::vector<Seen> healthPacks;
    std::vector<Seen> bottles;
    std::vector<Seen> cars;          // parked cars that can be lifted
    std::vector<Seen> weapons;       // swords, bats and shields lying about (not in a hand)
    float health = 1;                // the hero's health bar, 0..1
    float stamina = 1;               // and its stamina bar
    int timeLeft = -1;               // the mission clock, whole seconds (-1: not on screen)
    int defeated = -1, target = -1;  // the goal line "defeated / target" (-1: not on screen)
    bool liftShown = false;          // the "LIFT" prompt by a parked car
};

class BotSight {
public:
    // Looks at the scene; the view's lists are reused from frame to frame.
    const View& Look(eng::World& world);
    const View& view() const { return view_; }

private:
    View view_;
};

// Reads "mm:ss" (or "hh:mm:ss") as seconds; -1 when it is not a clock.
int ClockSeconds(std::string_view text);
// Reads "... 3 / 7" as 3 and 7; false when the text is not a goal line.
bool GoalNumbers(std::string_view text, int& defeated, int& target);

}  // namespace game::bot
