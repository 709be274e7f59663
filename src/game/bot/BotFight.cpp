#include "game/bot/BotFight.h"

#include "game/bot/BotPad.h"
#include "game/bot/BotRoute.h"
#include "game/bot/BotSight.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Bindings.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace game::bot {

namespace {
constexpr float kStrikeGap = 0.28f;         // seconds between blows of a combo
constexpr int kCombo = 3;                   // blows in a combo
constexpr float kGuard = 0.35f;             // seconds of guard after a combo
constexpr float kPowerGap = 1.2f;           // seconds between two powers
constexpr float kRollGap = 3.0f;            // seconds between two rolls
constexpr float kCrowdRadius = 2.5f;        // metres: enemies this close press the hero
constexpr int kCrowdLimit = 3;              // this many pressing is too many to stand and fight
constexpr float kBackOff = 1.2f;            // seconds of backing off once crowded
constexpr float kStandAfterBackOff = 2.5f;  // seconds of standing to fight before backing off again
constexpr float kOutOfBreath = 0.12f;       // stamina bar below which the bot stops striking
constexpr float kBreathBack = 0.55f;        // and above which it goes back in
constexpr float kWallCheckGap = 0.5f;       // seconds between two looks for a wall in the way
constexpr float kWalledExtra = 1.2f;        // metres a walk may add to the straight line and still be clear
constexpr float kMissClose = 4.0f;          // seconds of blows that land nowhere before stepping right up
constexpr float kCloseReach = 0.8f;
constexpr float kMissLeave = 10.0f;    // and before leaving the enemy for another
constexpr float kFacingStrike = 50.f;  // degrees off the enemy at which a blow still turns onto it
constexpr float kFacingLaser = 25.f;   // and at which the lasers still catch it

constexpr float kBlastReach = 2.8f;  // metres: enemies this close stand on the cracks
constexpr float kShotRange = 18.f;   // metres the gun's shot carries, with a margin

// Degrees off the enemy at which the shot still meets its damage zone (0.7 m to each side).
float ShotAim(float distance) { return std::atan2(0.5f, distance) * 57.2958f; }

const char* const kPowerButtons[] = {"Power 1 Button", "Power 2 Button", "Power 3 Button", "Power 4 Button"};
const char* const kPowerInputs[] = {eng::inputs::kPower1, eng::inputs::kPower2, eng::inputs::kPower3,
                                    eng::inputs::kPower4};

float Deg(const eng::Vec3& a, const eng::Vec3& b) {
    const float d = std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f);
    return std::acos(d) * 57.2958f;
}
}  // namespace

bool PowerReady(int n) {
    if (n < 1 || n > 4) return false;
    eng::GameObject* go = eng::GameObject::Find(kPowerButtons[n - 1]);
    if (!Shown(go)) return false;
    const auto* b = go->GetComponent<eng::Button>();
    return b && b->IsInteractable();
}

bool BotFight::TryPower(const View& view, float distance, float facingDeg, float now, BotPad& pad) {
    if (now < nextPower_) return false;
    // The blast strikes everyone on the cracks, so it waits for two or more there; the gun's shot takes the first enemy
    // in line, so it waits for a straight aim.
    int onCracks = 0;
    for (const Seen& e : view.enemies) {
        eng::Vec3 d = e.position - view.heroPosition;
        d.y = 0;
        if (glm::length(d) < kBlastReach) ++onCracks;
    }
    int pick = 0;
    if (onCracks >= 2 && PowerReady(1))
        pick = 1;  // single-shot: kept for two or more at once
    else if (beams_.Worth() && facingDeg < kFacingLaser && distance > 0.4f && distance < BotBeams::kRange &&
             PowerReady(3))
        pick = 3;  // the lasers recharge: use them freely, close in too
    else if (distance > 1.0f && distance < kShotRange && facingDeg < ShotAim(distance) && PowerReady(4))
        pick = 4;  // ready again a second later
    else if (facingDeg < 15 && distance > 2.0f && distance < 10 && view.health < 0.6f && PowerReady(2))
        pick = 2;  // the projectile is single-shot: kept for when it matters
    if (!pick) return false;
    pad.Tap(kPowerInputs[pick - 1], 2);
    eng::Log::Debug("autoplay: power {}, {} m from the enemy, {} on the cracks", pick, distance, onCracks);
    nextPower_ = now + kPowerGap;
    if (pick == 3) beams_.Fired(now);
    ++powers_;
    return true;
}

bool BotFight::Sweep(const View& view, float now, BotPad& pad) {
    beams_.Watch(view, now);
    if (!beams_.Busy(now)) return false;
    pad.Hold(eng::inputs::kBlock, false);
    const eng::Vec3 aim = beams_.Aim(view, now);
    const eng::Vec2 stick = glm::length(aim) > 0 ? BotRoute::StickFor(aim, view.cameraForward) * 0.3f : eng::Vec2(0);
    pad.Axis(eng::inputs::kHorizontal, stick.x);
    pad.Axis(eng::inputs::kVertical, stick.y);
    return true;
}

void BotFight::Engage(eng::World& world, const View& view, const Seen& enemy, float now, BotPad& pad, BotRoute& route) {
    eng::Vec3 to = enemy.position - view.heroPosition;
    to.y = 0;
    const float distance = glm::length(to);
    const eng::Vec3 dir = distance > 1e-3f ? to / distance : view.heroForward;
    const float facing = Deg(view.heroForward, dir);
    int crowd = 0;
    for (const Seen& e : view.enemies)
        if (glm::length(e.position - view.heroPosition) < 3.0f) ++crowd;

    if (view.defeated != lastDefeated_ || std::abs(view.health - lastHealth_) > 0.01f || checked_ != enemy.object) {
        lastDefeated_ = view.defeated;
        lastHealth_ = view.health;
        progressAt_ = now;
    }
    const float missing = now - progressAt_;

    // A blow through a wall or a fence lands on the wall: in reach only on foot.
    outOfReach_ = false;
    if (distance <= kReach + 0.5f) {
        if (checked_ != enemy.object || now - checkedAt_ > kWallCheckGap) {
            checked_ = enemy.object;
            checkedAt_ = now;
            const float onFoot = route.OnFoot(world, view.heroPosition, enemy.position);
            walled_ = onFoot < 0 || onFoot > distance + kWalledExtra;
            outOfReach_ = onFoot < 0;
        }
        if (missing > kMissLeave) outOfReach_ = true, progressAt_ = now;
    } else {
        walled_ = false;
    }
    if (walled_) {
        pad.Hold(eng::inputs::kBlock, false);
        route.Walk(world, view, enemy.position, 0.5f, now, pad);
        return;
    }

    if (Sweep(view, now, pad)) return;
    if (distance > kReach) pad.Hold(eng::inputs::kBlock, false);
    if (TryPower(view, distance, facing, now, pad)) return;

    // Hurt and crowded: roll out sideways, away from the press.
    if (view.health < 0.35f && crowd >= 2 && now >= nextRoll_) {
        const eng::Vec3 away = glm::normalize(-dir + eng::Vec3(dir.z, 0, -dir.x) * (rng_.Next(0, 2) ? 1.f : -1.f));
        const eng::Vec2 stick = BotRoute::StickFor(away, view.cameraForward);
        pad.Axis(eng::inputs::kHorizontal, stick.x);
        pad.Axis(eng::inputs::kVertical, stick.y);
        pad.Tap(eng::inputs::kRoll, 2);
        nextRoll_ = now + kRollGap;
        return;
    }

    // Crowded: back off so that the gang strings out and comes on one or two at a time.
    eng::Vec3 press(0);
    int pressing = 0;
    for (const Seen& e : view.enemies)
        if (glm::length(e.position - view.heroPosition) < kCrowdRadius)
            press += e.position - view.heroPosition, ++pressing;
    if (pressing >= kCrowdLimit && now >= backing_ + kStandAfterBackOff) {
        backing_ = now + kBackOff;
        side_ = -side_;
    }
    if (now < backing_ && pressing > 0) {
        press.y = 0;
        const eng::Vec3 away = glm::length(press) > 1e-3f ? -glm::normalize(press) : -dir;
        const eng::Vec3 side(away.z, 0, -away.x);
        route.Walk(world, view, view.heroPosition + away * 5.0f + side * side_, 0.2f, now, pad);
        return;
    }

    // Out of stamina blows do nothing: step back out of the press until it is back.
    if (view.stamina < kOutOfBreath) resting_ = true;
    if (view.stamina > kBreathBack) resting_ = false;
    if (resting_) {
        const eng::Vec3 side(dir.z, 0, -dir.x);
        route.Walk(world, view, view.heroPosition - dir * 4.0f + side * 1.5f, 0.2f, now, pad);
        return;
    }

    if (distance > (missing > kMissClose ? kCloseReach : kReach)) {
        route.Walk(world, view, enemy.position, kReach * 0.8f, now, pad);
        return;
    }
    // In reach: turn onto the enemy with a light push, then strike.
    if (facing > kFacingStrike) {
        const eng::Vec2 stick = BotRoute::StickFor(dir, view.cameraForward) * 0.35f;
        pad.Axis(eng::inputs::kHorizontal, stick.x);
        pad.Axis(eng::inputs::kVertical, stick.y);
    } else {
        route.Stop(pad);
    }
    // Between combos the guard goes up: the gang's blows land on it rather than on the hero.
    const bool guard = now < guardUntil_;
    pad.Hold(eng::inputs::kBlock, guard);
    if (!guard && now >= nextStrike_) {
        // The strong blow knocks the enemy down, and one that is down strikes nobody.
        pad.Tap(eng::inputs::kFire2, 2);
        ++strikes_;
        combo_ = (combo_ + 1) % kCombo;
        const float jitter = static_cast<float>(rng_.NextDouble()) * 0.08f;
        nextStrike_ = now + kStrikeGap + jitter;
        if (combo_ == 0) guardUntil_ = nextStrike_ + kGuard, nextStrike_ = guardUntil_;
    }
}

}  // namespace game::bot
