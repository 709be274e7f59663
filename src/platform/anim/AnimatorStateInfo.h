#pragma once
// What an animator reports about one state of one layer: a plain value, safe to keep.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// 32-bit FNV-1a of the text; state names, full paths ("Base Layer.Idle") and tags hash with it.
int AnimatorStringToHash(std::string_view text);

// Whether `n` names the state `state` of layer `layer`: its short name or "Layer.State".
inline bool StateNameIs(std::string_view n, std::string_view layer, std::string_view state) {
    if (n == state) return true;
    return n.size() == layer.size() + 1 + state.size() && n.substr(0, layer.size()) == layer &&
           n[layer.size()] == '.' && n.substr(layer.size() + 1) == state;
}

struct AnimatorStateInfo {
    std::string name;       // short name ("Idle"); empty when there is no such state
    std::string layer;      // the layer's name ("Base Layer")
    std::string tag;        // may be empty
    int shortNameHash = 0;  // AnimatorStringToHash(name)
    int fullPathHash = 0;   // AnimatorStringToHash(layer name + "." + name)
    int tagHash = 0;
    // Not wrapped: 2.3 is the third loop at 30 %. A state that does not loop stops at 1.
    float normalizedTime = 0;
    float length = 0;  // seconds at speed 1
    float speed = 0;   // the state's own speed
    bool loop = false;

    bool valid() const { return !name.empty(); }
    // True for the short name or the full path "Layer.State".
    bool IsName(std::string_view n) const { return valid() && StateNameIs(n, layer, name); }
    bool IsTag(std::string_view t) const { return valid() && t == tag; }
};

}  // namespace eng
