/*
 * Times one firing of the lasers, judges whether it hurt anyone and says where to turn meanwhile.
 * Fired sets the window, Watch notes the bars as it opens and compares them after it closes, and
 * Aim shares the time out among the enemies in reach.
 */
#include "game/bot/BotBeams.h"

#include "game/bot/BotSight.h"

#include <cmath>

namespace game::bot {

namespace {
constexpr float kSwingOff = 0.9f;  // radians the beams swing off a lone enemy

bool InReach(const View& view, const eng::Vec3& at) {
    return std::hypot(at.x - view.heroPosition.x, at.z - view.heroPosition.z) < BotBeams::kRange;
}
}  // namespace

void BotBeams::Begin() {
    bars_.clear();
    from_ = until_ = -1;
    recorded_ = false;
    hurt_ = false;
    wasted_ = 0;
}

// Fired at 10.0 s, the beams count as on from 10.9 to 12.5 and are judged from 12.8.
void BotBeams::Fired(float now) {
    from_ = now + kDelay;
    until_ = from_ + kOn;
    recorded_ = false;
}

void BotBeams::Watch(const View& view, float now) {
    if (from_ < 0) return;
    if (now >= from_ && !recorded_) {
        recorded_ = true;
        bars_.clear();
        for (const Seen& e : view.enemies)
            if (InReach(view, e.position)) bars_.push_back({e.object, e.health});
    }
    if (now < until_ + kJudge) return;
    bool hurt = false;
    for (const Bar& b : bars_) {
        bool standing = false;
        for (const Seen& e : view.enemies)
            if (e.object == b.object) standing = true, hurt = hurt || e.health < b.health - 0.05f;
        hurt = hurt || !standing;
    }
    // With nobody in reach when the beams came on, the firing counts neither way.
    if (hurt)
        hurt_ = true;
    else if (!bars_.empty())
        ++wasted_;
    bars_.clear();
    from_ = -1;
}

eng::Vec3 BotBeams::Aim(const View& view, float now) const {
    int inReach = 0;
    for (const Seen& e : view.enemies) inReach += InReach(view, e.position);
    if (inReach == 0) return eng::Vec3(0);
    // 0.8 s in, the slot is 2: the third of three enemies, or the first of two. Before the beams
    // are on it stays 0.
    const int slot = static_cast<int>(std::max(now - from_, 0.0f) / kStep);
    const Seen* pick = nullptr;
    int i = 0;
    for (const Seen& e : view.enemies)
        if (InReach(view, e.position) && i++ == slot % inReach) pick = &e;
    eng::Vec3 to = pick->position - view.heroPosition;
    to.y = 0;
    if (glm::length(to) < 1e-3f) return eng::Vec3(0);
    to = glm::normalize(to);
    // Even slots face the enemy; slot 1 swings one way and slot 3 the other.
    if (inReach == 1 && slot % 2) {
        // A lone enemy: swing off it, to one side and then the other, so the beams enter it again.
        const float a = (slot % 4 == 1 ? 1.0f : -1.0f) * kSwingOff;
        to = eng::Vec3(to.x * std::cos(a) + to.z * std::sin(a), 0, -to.x * std::sin(a) + to.z * std::cos(a));
    }
    return to;
}

}  // namespace game::bot
