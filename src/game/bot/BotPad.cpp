/*
 * Turns requests by name into button and axis input under one source id, and remembers which
 * buttons it has down and which axes it has moved. A tap carries a frame count that Step runs down
 * to a release, while a hold stays until Hold or ReleaseAll lets it go. Without a Step each frame,
 * taps would never end.
 */
#include "game/bot/BotPad.h"

#include <algorithm>

namespace game::bot {

BotPad::BotPad() : source_(eng::Input::Id("autoplay")) {
    held_.reserve(16);
    axes_.reserve(8);
}

void BotPad::Axis(const char* name, float value) {
    const eng::InputId id = eng::Input::Id(name);
    eng::Input::SetAxis(id, value, source_);
    if (std::find(axes_.begin(), axes_.end(), id) == axes_.end()) axes_.push_back(id);
}

void BotPad::Tap(const char* name, int frames) {
    const eng::InputId id = eng::Input::Id(name);
    for (const Press& p : held_)
        if (p.id == id) return;  // still down from the last tap: a new press needs a release first
    eng::Input::SetButton(id, true, source_);
    // At least one frame, since a count of 0 would mark the press as a hold that Step never
    // releases.
    held_.push_back({id, std::max(frames, 1)});
}

void BotPad::Hold(const char* name, bool down) {
    const eng::InputId id = eng::Input::Id(name);
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Press& p) { return p.id == id; });
    if (down && it == held_.end()) {
        eng::Input::SetButton(id, true, source_);
        held_.push_back({id, 0});
    } else if (!down && it != held_.end()) {
        eng::Input::SetButton(id, false, source_);
        held_.erase(it);
    }
}

bool BotPad::Held(const char* name) const {
    const eng::InputId id = eng::Input::Find(name);
    return std::any_of(held_.begin(), held_.end(), [&](const Press& p) { return p.id == id; });
}

void BotPad::Step() {
    for (size_t i = 0; i < held_.size();) {
        Press& p = held_[i];
        // A tap of 2 goes to 1 on the first Step and is released on the second; holds sit at 0 and
        // are skipped.
        if (p.framesLeft > 0 && --p.framesLeft == 0) {
            eng::Input::SetButton(p.id, false, source_);
            held_.erase(held_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void BotPad::ReleaseAll() {
    for (const Press& p : held_) eng::Input::SetButton(p.id, false, source_);
    held_.clear();
    // The axis list is kept, so zeroing again later is harmless.
    for (const eng::InputId id : axes_) eng::Input::SetAxis(id, 0, source_);
}

}  // namespace game::bot
