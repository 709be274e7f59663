#pragma once
// Finding the way: the walkable route from the hero to a goal over the level's ground (the
// navmesh the level was baked with, i.e. the map a player learns by looking), followed corner
// by corner and turned into stick movement relative to the camera, as a person pushes the
// stick toward where they want to go. A hero that stops making way while pushing jumps and
// steps aside.
#include "platform/core/Math.h"

#include <vector>

namespace eng {
class World;
}

namespace game::bot {

class BotPad;
struct View;

class BotRoute {
public:
    // Pushes the stick toward `goal` (stopping within `arrive` metres); returns the distance
    // left along the route. `now` is the game clock in seconds.
    float Walk(eng::World& world, const View& view, const eng::Vec3& goal, float arrive, float now, BotPad& pad);
    // Lets go of the stick.
    void Stop(BotPad& pad);
    // The stick values that move the hero along the world direction `dir` (flat) for a camera
    // looking along `cameraForward` (flat, unit): x right, y forward.
    static eng::Vec2 StickFor(const eng::Vec3& dir, const eng::Vec3& cameraForward);
    void Forget() { route_.clear(), planned_ = -1; }
    // Metres on foot from `from` to `to` round whatever stands between; negative when the
    // walk cannot get within a metre of `to` (it stands beyond a wall with no way round).
    float OnFoot(eng::World& world, const eng::Vec3& from, const eng::Vec3& to);

private:
    void Plan(eng::World& world, const eng::Vec3& from, const eng::Vec3& goal, float now);

    std::vector<eng::Vec3> route_;
    std::vector<eng::Vec3> probe_;  // OnFoot's scratch
    eng::Vec3 plannedGoal_{0};
    float planned_ = -1;
    size_t next_ = 0;
    // Progress watch: where the hero was when the watch last started, and when.
    eng::Vec3 watchFrom_{0};
    float watchSince_ = -1;
    float sidestepUntil_ = -1;
    float side_ = 1;
};

}  // namespace game::bot
