#include "game/bot/BotGoals.h"

#include "game/bot/BotPad.h"
#include "game/bot/BotSight.h"
#include "platform/input/Bindings.h"

#include <cmath>

namespace game::bot {

namespace {
constexpr float kSteppedOn = 1.0f;      // metres: an ambush corner this close has been stepped on
constexpr float kCarReach = 1.8f;       // metres from a car's middle at which to look for LIFT
constexpr float kCarWalkLimit = 15.0f;  // seconds spent getting to a car before giving up on it
constexpr int kMaxThrows = 2;           // parked cars thrown in one mission, at most
constexpr float kThrowSeconds = 2.6f;   // lift, hold and throw
constexpr float kEnemyFirst = 3.0f;     // an enemy this close is fought before anything else
constexpr float kArenaAhead = 15.0f;    // the arena's middle lies about this far ahead of the start
constexpr float kExploreRing = 7.0f;
constexpr float kPatchUpBelow = 0.45f;  // health bar below which a kit in sight comes first
constexpr float kPatchUpClear = 2.0f;   // ... unless an enemy is this close
constexpr float kPatchUpAnyway = 0.3f;  // ... and below this, even with the gang on top: run for it
constexpr float kPatchUpRange = 15.0f;
constexpr float kGearRange = 12.0f;     // metres: a weapon this near is worth the detour
constexpr float kGearReach = 0.6f;      // metres at which the pick-up is pressed
constexpr int kGearPresses = 4;         // presses by one weapon before leaving it
constexpr float kShunSeconds = 8.0f;    // an enemy out of reach is left alone this long
constexpr float kGearWalkLimit = 8.0f;  // seconds walking to one weapon before leaving it

float Flat(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

const Seen* Nearest(const std::vector<Seen>& list, const eng::Vec3& from) {
    const Seen* best = nullptr;
    float bestD = 1e9f;
    for (const Seen& s : list)
        if (const float d = Flat(s.position, from); d < bestD) bestD = d, best = &s;
    return best;
}
}  // namespace

void BotGoals::Begin(const View& view) {
    start_ = view.heroPosition;
    ahead_ = view.heroForward;
    stepped_.clear();
    explore_ = 0;
    carsThrown_ = 0;
    carSince_ = throwUntil_ = -1;
    carGivenUp_ = false;
    gear_.clear();
    shunned_.clear();
    nextPress_ = 0;
    route_.Forget();
    fight_.Begin();
}

void BotGoals::Face(const View& view, const eng::Vec3& at, BotPad& pad) {
    eng::Vec3 d = at - view.heroPosition;
    d.y = 0;
    if (glm::length(d) < 1e-3f) return route_.Stop(pad);
    const eng::Vec2 stick = BotRoute::StickFor(glm::normalize(d), view.cameraForward) * 0.3f;
    pad.Axis(eng::inputs::kHorizontal, stick.x);
    pad.Axis(eng::inputs::kVertical, stick.y);
}

bool BotGoals::GearUp(eng::World& world, const View& view, float now, BotPad& pad) {
    const Seen* best = nullptr;
    Tried* tried = nullptr;
    float bestD = kGearRange;
    for (const Seen& w : view.weapons) {
        const float d = Flat(w.position, view.heroPosition);
        if (d >= bestD) continue;
        Tried* t = nullptr;
        for (Tried& g : gear_)
            if (Flat(g.at, w.position) < 0.3f) t = &g;
        if (t && (t->presses >= kGearPresses || now - t->since > kGearWalkLimit)) continue;
        best = &w, tried = t, bestD = d;
    }
    if (!best) return false;
    if (!tried) {
        gear_.push_back({best->position, 0, now});
        tried = &gear_.back();
    }
    if (bestD <= kGearReach) {
        route_.Stop(pad);
        if (now >= nextPress_) {
            pad.Tap(eng::inputs::kAction, 2);
            ++tried->presses;
            nextPress_ = now + 0.4f;
        }
        return true;
    }
    route_.Walk(world, view, best->position, kGearReach * 0.5f, now, pad);
    return true;
}

bool BotGoals::ThrowCar(eng::World& world, const View& view, float now, BotPad& pad) {
    const Seen* enemy = Nearest(view.enemies, view.heroPosition);
    if (now < throwUntil_) {
        // The car is up: keep the hero turned to the gang so it flies at them.
        if (enemy)
            Face(view, enemy->position, pad);
        else
            route_.Stop(pad);
        return true;
    }
    if (carsThrown_ >= kMaxThrows || carGivenUp_ || view.cars.empty() || !enemy) return false;
    const Seen* car = Nearest(view.cars, view.heroPosition);
    if (carSince_ < 0) carSince_ = now;
    if (now - carSince_ > kCarWalkLimit) {
        carGivenUp_ = true;
        return false;
    }
    if (view.liftShown && Flat(view.heroPosition, car->position) < kCarReach + 1.5f) {
        const eng::Vec3 d = glm::normalize(
            eng::Vec3(enemy->position.x - view.heroPosition.x, 0, enemy->position.z - view.heroPosition.z));
        if (view.heroForward.x * d.x + view.heroForward.z * d.z < 0.9f) {
            Face(view, enemy->position, pad);
            return true;
        }
        route_.Stop(pad);
        pad.Tap(eng::inputs::kPick, 2);
        throwUntil_ = now + kThrowSeconds;
        ++carsThrown_;
        carSince_ = -1;
        return true;
    }
    route_.Walk(world, view, car->position, kCarReach, now, pad);
    return true;
}

const Seen* BotGoals::Foe(const View& view, float now) {
    std::erase_if(shunned_, [now](const Shunned& s) { return s.until <= now; });
    const Seen* best = nullptr;
    float bestD = 1e9f;
    for (const Seen& e : view.enemies) {
        bool shunned = false;
        for (const Shunned& s : shunned_) shunned = shunned || s.object == e.object;
        const float d = Flat(e.position, view.heroPosition);
        if (!shunned && d < bestD) bestD = d, best = &e;
    }
    return best;
}

void BotGoals::Step(eng::World& world, const View& view, float now, BotPad& pad) {
    const eng::Vec3 at = view.heroPosition;
    const Seen* enemy = Foe(view, now);
    const bool enemyClose = enemy && Flat(enemy->position, at) < kEnemyFirst;

    for (const Seen& l : view.landmarks)
        if (l.name == "Rescue Beacon") {
            route_.Walk(world, view, l.position, 0, now, pad);
            return;
        }
    for (const Seen& m : view.markers)
        if (m.name == "Ransom Note" && !enemyClose) {
            route_.Walk(world, view, m.position, 0, now, pad);
            return;
        }
    if (!enemyClose && now >= throwUntil_ && GearUp(world, view, now, pad)) return;
    if ((now < throwUntil_ || !enemyClose) && ThrowCar(world, view, now, pad)) return;
    // Badly hurt with a first-aid kit in sight and nobody on top of the hero: take it first.
    if ((view.health < kPatchUpBelow && !(enemy && Flat(enemy->position, at) < kPatchUpClear)) ||
        view.health < kPatchUpAnyway)
        if (const Seen* h = Nearest(view.healthPacks, at); h && Flat(h->position, at) < kPatchUpRange) {
            route_.Walk(world, view, h->position, 0, now, pad);
            return;
        }
    if (enemy) {
        fight_.Engage(world, view, *enemy, now, pad, route_);
        if (fight_.outOfReach()) shunned_.push_back({enemy->object, now + kShunSeconds});
        return;
    }
    if (view.health < 0.6f)
        if (const Seen* h = Nearest(view.healthPacks, at)) {
            route_.Walk(world, view, h->position, 0, now, pad);
            return;
        }
    if (const Seen* b = Nearest(view.bottles, at); b && Flat(b->position, at) < 15) {
        route_.Walk(world, view, b->position, 0, now, pad);
        return;
    }
    if (const Seen* m = Nearest(view.markers, at)) {
        route_.Walk(world, view, m->position, 0, now, pad);
        return;
    }
    for (const Seen& l : view.landmarks) {
        if (l.name != "Police Ambush") continue;
        bool done = false;
        for (const eng::Vec3& s : stepped_) done = done || Flat(s, l.position) < 0.1f;
        if (done) continue;
        if (route_.Walk(world, view, l.position, 0.4f, now, pad) < kSteppedOn) stepped_.push_back(l.position);
        return;
    }
    // Nothing in view: walk the arena's rim until something shows.
    const eng::Vec3 centre = start_ + ahead_ * kArenaAhead;
    const float a = static_cast<float>(explore_) * 1.2566f;  // five points around
    const eng::Vec3 point = centre + eng::Vec3(std::sin(a), 0, std::cos(a)) * kExploreRing;
    if (route_.Walk(world, view, point, 1.0f, now, pad) <= 1.0f) ++explore_;
}

}  // namespace game::bot
