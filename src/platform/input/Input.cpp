#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Keys and pointer buttons share the button table under names no binding uses.
std::string KeySlot(const std::string& key) { return "\x01key:" + key; }
std::string MouseSlot(int button) { return "\x01mouse:" + std::to_string(button); }
}  // namespace

bool Input::GetButton(const std::string& name) { return now_.count(name) > 0 || pressedThisFrame_.count(name) > 0; }
bool Input::GetButtonDown(const std::string& name) { return pressedThisFrame_.count(name) > 0; }
bool Input::GetButtonUp(const std::string& name) { return releasedThisFrame_.count(name) > 0; }

bool Input::GetKey(const std::string& key) { return GetButton(KeySlot(key)); }
bool Input::GetKeyDown(const std::string& key) { return GetButtonDown(KeySlot(key)); }
bool Input::GetKeyUp(const std::string& key) { return GetButtonUp(KeySlot(key)); }
void Input::SetKey(const std::string& key, bool down) { SetButton(KeySlot(key), down, "keyboard"); }

bool Input::GetMouseButton(int b) { return GetButton(MouseSlot(b)); }
bool Input::GetMouseButtonDown(int b) { return GetButtonDown(MouseSlot(b)); }
bool Input::GetMouseButtonUp(int b) { return GetButtonUp(MouseSlot(b)); }
void Input::SetMouseButton(int b, bool down, const std::string& source) { SetButton(MouseSlot(b), down, source); }

float Input::GetAxis(const std::string& name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.0f;
    // The strongest source wins, so a resting stick does not mask the keyboard.
    float best = 0.0f;
    for (auto& [src, v] : it->second)
        if (std::abs(v) > std::abs(best)) best = v;
    return best;
}

void Input::SetButton(const std::string& name, bool down, const std::string& source) {
    auto& h = holders_[name];
    bool was = !h.empty();
    if (down)
        h.insert(source);
    else
        h.erase(source);
    bool is = !h.empty();
    if (is && !was) {
        now_.insert(name);
        pressedThisFrame_.insert(name);
    } else if (!is && was) {
        now_.erase(name);
        releasedThisFrame_.insert(name);
    }
}

void Input::SetAxis(const std::string& name, float value, const std::string& source) {
    axes_[name][source] = std::clamp(value, -1000.0f, 1000.0f);
}

void Input::NewFrame() {
    pressedThisFrame_.clear();
    releasedThisFrame_.clear();
    before_ = now_;
    scroll_ = {0, 0};
}

void Input::Reset() {
    holders_.clear();
    now_.clear();
    before_.clear();
    axes_.clear();
    pressedThisFrame_.clear();
    releasedThisFrame_.clear();
    mouse_ = {0, 0};
    scroll_ = {0, 0};
}

}  // namespace eng
