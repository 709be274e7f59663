/*
 * Steers the hero along a navmesh path by setting the two movement axes. Walk is called every
 * frame: it replans when the path is old or the goal has moved, skips corners already reached, and
 * turns the direction to the next one into stick values relative to the camera. It also watches
 * progress and answers a stall with a jump, a sidestep and a fresh plan. OnFoot measures a path
 * without disturbing the one being walked.
 */
#include "game/bot/BotRoute.h"

#include "game/bot/BotPad.h"
#include "game/bot/BotSight.h"
#include "platform/core/World.h"
#include "platform/input/Bindings.h"
#include "platform/nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>

namespace game::bot {

namespace {
constexpr float kReplanSeconds = 0.5f;  // a moving goal (an enemy) is planned for again this often
constexpr float kReplanMoved = 1.0f;    // ... or when it has moved this far
constexpr float kCornerReached = 0.5f;
constexpr float kStuckSeconds = 0.8f;   // pushing for this long ...
constexpr float kStuckDistance = 0.3f;  // ... without getting this far counts as stuck
constexpr float kSidestepSeconds = 0.5f;

float FlatDistance(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

// Projects the direction on the camera's right and forward axes. With the camera along +z, right
// is +x, so a direction of +x gives the stick (1, 0).
eng::Vec2 BotRoute::StickFor(const eng::Vec3& dir, const eng::Vec3& cameraForward) {
    const eng::Vec3 right(cameraForward.z, 0, -cameraForward.x);
    return {dir.x * right.x + dir.z * right.z, dir.x * cameraForward.x + dir.z * cameraForward.z};
}

void BotRoute::Plan(eng::World& world, const eng::Vec3& from, const eng::Vec3& goal, float now) {
    planned_ = now;
    plannedGoal_ = goal;
    next_ = 0;
    // A failed search leaves just the goal, so the hero heads straight for it and the route is
    // never empty after planning.
    if (!world.GetSystem<eng::NavMeshSystem>().FindPath(from, goal, route_)) route_.clear();
    // The route's last corner is the goal snapped to the ground; the goal itself is where to go.
    if (route_.empty() || FlatDistance(route_.back(), goal) > 0.1f) route_.push_back(goal);
}

float BotRoute::Walk(eng::World& world, const View& view, const eng::Vec3& goal, float arrive, float now, BotPad& pad) {
    const eng::Vec3 at = view.heroPosition;
    const float straight = FlatDistance(at, goal);
    if (straight <= arrive) {
        Stop(pad);
        return straight;
    }
    if (planned_ < 0 || now - planned_ > kReplanSeconds || FlatDistance(plannedGoal_, goal) > kReplanMoved)
        Plan(world, at, goal, now);
    while (next_ + 1 < route_.size() && FlatDistance(at, route_[next_]) < kCornerReached) ++next_;
    eng::Vec3 aim = route_.empty() ? goal : route_[next_];
    eng::Vec3 dir = aim - at;
    dir.y = 0;
    float left = 0;
    eng::Vec3 prev = at;
    for (size_t i = next_; i < route_.size(); ++i) {
        left += FlatDistance(prev, route_[i]);
        prev = route_[i];
    }
    // Standing exactly on the corner gives no direction to normalize, so aim at the goal instead.
    if (glm::length(dir) < 1e-3f) dir = goal - at, dir.y = 0;
    if (glm::length(dir) < 1e-3f) return left;
    dir = glm::normalize(dir);

    // Making way? Check every so often; a hero pushing into a wall jumps and steps aside.
    if (watchSince_ < 0 || now - watchSince_ > kStuckSeconds) {
        // Less than 0.3 m covered over a watch of more than 0.8 s is a stall. The side flips each
        // time, so a second stall tries the other way round.
        if (watchSince_ >= 0 && FlatDistance(at, watchFrom_) < kStuckDistance && now > sidestepUntil_) {
            sidestepUntil_ = now + kSidestepSeconds;
            side_ = -side_;
            pad.Tap(eng::inputs::kJump, 3);
            planned_ = -1;
        }
        watchFrom_ = at;
        watchSince_ = now;
    }
    // The sideways part outweighs the forward part 1.5 to 1, about 56 degrees off the path.
    if (now < sidestepUntil_) dir = glm::normalize(dir + side_ * eng::Vec3(dir.z, 0, -dir.x) * 1.5f);

    const eng::Vec2 stick = StickFor(dir, view.cameraForward);
    pad.Axis(eng::inputs::kHorizontal, stick.x);
    pad.Axis(eng::inputs::kVertical, stick.y);
    // The goal may have moved up to a metre since the plan, so the path can come out shorter than
    // the straight line; the larger is returned.
    return std::max(left, straight);
}

// When no path is found at all, the straight distance is returned, not a negative number; -1 is
// for a path that ends more than a metre short.
float BotRoute::OnFoot(eng::World& world, const eng::Vec3& from, const eng::Vec3& to) {
    if (!world.GetSystem<eng::NavMeshSystem>().FindPath(from, to, probe_) || probe_.empty())
        return FlatDistance(from, to);
    if (FlatDistance(probe_.back(), to) > 1.0f) return -1;
    float length = 0;
    eng::Vec3 prev = from;
    for (const eng::Vec3& c : probe_) length += FlatDistance(prev, c), prev = c;
    return length;
}

void BotRoute::Stop(BotPad& pad) {
    pad.Axis(eng::inputs::kHorizontal, 0);
    pad.Axis(eng::inputs::kVertical, 0);
    // Restarts the progress watch, so time spent standing still is not taken for being stuck.
    watchSince_ = -1;
}

}  // namespace game::bot
