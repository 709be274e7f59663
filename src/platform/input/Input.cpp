/*
 * Keeps the shared state of named buttons and axes that devices write and the game reads. A name
 * becomes an index into a slot table, and a button counts as held while at least one source holds
 * it. Going from free to held or back marks the slot and lists it as an edge; NewFrame clears
 * those marks, so it must run before the frame's device reports.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {
// Keys and pointer buttons share the button table under names no binding uses. The slot
// name is built on the stack, so a read by key name does not allocate.
class SlotName {
public:
    // The view points into this object's own buffer or long_, so it is good only while the object
    // stays where it was built: use it within the expression that calls KeySlot or MouseSlot. With
    // the 5-byte key prefix, names up to 59 bytes fit the buffer.
    SlotName(const char* prefix, std::string_view key) {
        const size_t p = std::strlen(prefix);
        if (p + key.size() <= sizeof(buf_)) {
            std::memcpy(buf_, prefix, p);
            std::memcpy(buf_ + p, key.data(), key.size());
            view_ = std::string_view(buf_, p + key.size());
        } else {
            long_ = std::string(prefix) + std::string(key);
            view_ = long_;
        }
    }
    std::string_view view() const { return view_; }

private:
    char buf_[64];
    std::string long_;
    std::string_view view_;
};
SlotName KeySlot(std::string_view key) { return SlotName("\x01key:", key); }
SlotName MouseSlot(int button) {
    char digits[16];
    int n = std::snprintf(digits, sizeof(digits), "%d", button);
    return SlotName("\x01mouse:", std::string_view(digits, static_cast<size_t>(std::max(0, n))));
}
}  // namespace

InputId Input::Id(std::string_view name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return {it->second};
    // The next free index is the slot count, so both tables must grow together. Growing slots_ may
    // move it, so a Slot pointer does not outlast this call.
    const int id = static_cast<int>(slots_.size());
    ids_.emplace(std::string(name), id);
    slots_.emplace_back();
    return {id};
}

InputId Input::Find(std::string_view name) {
    auto it = ids_.find(name);
    return it == ids_.end() ? InputId{} : InputId{it->second};
}

bool Input::GetButton(InputId id) {
    const Slot* s = At(id);
    // A tap that goes down and up within one frame still reads as held for that frame.
    return s && (s->now || s->pressed);
}
bool Input::GetButtonDown(InputId id) {
    const Slot* s = At(id);
    return s && s->pressed;
}
bool Input::GetButtonUp(InputId id) {
    const Slot* s = At(id);
    return s && s->released;
}

bool Input::GetKey(std::string_view key) { return GetButton(KeySlot(key).view()); }
bool Input::GetKeyDown(std::string_view key) { return anyEdges() && GetButtonDown(KeySlot(key).view()); }
bool Input::GetKeyUp(std::string_view key) { return anyEdges() && GetButtonUp(KeySlot(key).view()); }
void Input::SetKey(std::string_view key, bool down) {
    if (down) keyPressed_.assign(key);
    SetButton(KeySlot(key).view(), down, "keyboard");
}
void Input::SetPadButton(std::string_view button, bool down) {
    if (down) padPressed_.assign(button);
}

bool Input::GetMouseButton(int b) { return GetButton(MouseSlot(b).view()); }
bool Input::GetMouseButtonDown(int b) { return anyEdges() && GetButtonDown(MouseSlot(b).view()); }
bool Input::GetMouseButtonUp(int b) { return anyEdges() && GetButtonUp(MouseSlot(b).view()); }
void Input::SetMouseButton(int b, bool down, std::string_view source) { SetButton(MouseSlot(b).view(), down, source); }

float Input::GetAxis(InputId id) {
    const Slot* s = At(id);
    if (!s) return 0.0f;
    // The strongest source wins, so a resting stick does not mask the keyboard.
    float best = 0.0f;
    // -0.8 beats 0.5, and on a tie in strength the source stored first wins.
    for (auto& [src, v] : s->axis)
        if (std::abs(v) > std::abs(best)) best = v;
    return best;
}

void Input::SetButton(InputId name, bool down, InputId source) {
    Slot* s = At(name);
    if (!s || !source.valid()) return;
    auto& h = s->holders;
    // Only the first holder in and the last one out make an edge: with keyboard and pad both down,
    // letting go of one changes nothing the game sees.
    const bool was = !h.empty();
    auto it = std::find(h.begin(), h.end(), source.index);
    if (down && it == h.end())
        h.push_back(source.index);
    else if (!down && it != h.end())
        h.erase(it);
    const bool is = !h.empty();
    if (is && !was) {
        s->now = true;
        s->pressed = true;
        edges_.push_back(name.index);
    } else if (!is && was) {
        s->now = false;
        s->released = true;
        edges_.push_back(name.index);
    }
}

void Input::SetAxis(InputId name, float value, InputId source) {
    Slot* s = At(name);
    if (!s || !source.valid()) return;
    value = std::clamp(value, -1000.0f, 1000.0f);
    for (auto& [src, v] : s->axis)
        if (src == source.index) {
            v = value;
            return;
        }
    s->axis.emplace_back(source.index, value);
}

void Input::NewFrame() {
    // Only listed slots can carry marks, so the rest are not visited. Axis values carry over, so a
    // device must write 0 to bring an axis back to rest.
    for (int i : edges_) {
        Slot& s = slots_[static_cast<size_t>(i)];
        s.pressed = false;
        s.released = false;
    }
    edges_.clear();
    keyPressed_.clear();
    padPressed_.clear();
    scroll_ = {0, 0};
}

void Input::Reset() {
    device_ = InputDevice::Mouse;
    // Slots are emptied in place and ids_ is kept, so ids stored elsewhere still fit. Buttons that
    // were down raise no released mark.
    for (Slot& s : slots_) {
        s.now = s.pressed = s.released = false;
        s.holders.clear();
        s.axis.clear();
    }
    edges_.clear();
    keyPressed_.clear();
    padPressed_.clear();
    mouse_ = {0, 0};
    scroll_ = {0, 0};
}

}  // namespace eng
