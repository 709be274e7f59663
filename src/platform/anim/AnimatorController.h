#pragma once
// Animation controllers: parameters, layers, states and transitions read from
// content/animators/<name>.json. Each file is parsed once per run and the result is shared,
// read-only, by every animator that names it.
//
// {"parameters": [{"name": "AttackID", "type": "int" | "float" | "bool" | "trigger", "default": 0}],
//  "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle",
//      "states": [{"name": "Idle", "length": 2, "loop": true, "speed": 1, "speedParameter": "",
//                  "tag": "", "motion": "Idle",
//                  "behaviours": [{"type": "SomeBehaviour", "fields": {...}}]}],
//      "transitions": [{"from": "Idle" | "Any State", "to": "Attack",
//                       "conditions": [{"parameter": "WeakAttack", "mode": "If"}],
//                       "hasExitTime": false, "exitTime": 0.9, "duration": 0.1, "fixedDuration": true,
//                       "offset": 0, "canTransitionToSelf": false}]}]}
// Condition modes: int Equals/NotEqual/Greater/Less, float Greater/Less, bool If/IfNot, trigger If.
// "comment" keys are allowed anywhere and ignored. The first layer is the base layer.
#include "platform/anim/StateMachineBehaviour.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// FNV-1a over the bytes of a parameter name: the key of the controller's parameter index.
constexpr uint32_t AnimatorParameterHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorConditionDef {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float floatValue = 0;
    int intValue = 0;
};

struct AnimatorTransitionDef {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index in the layer, or kAnyState
    int to = 0;
    std::vector<AnimatorConditionDef> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state
    float duration = 0.1f;             // seconds, or a fraction of the source state's length
    bool fixedDuration = true;         // true: duration is seconds
    float offset = 0;                  // normalized time at which the target starts
    bool canTransitionToSelf = false;  // Any State only
};

struct AnimatorStateDef {
    std::string name;
    std::string tag;
    std::string motion;  // what a poser shows; empty: nothing (the layer lets lower layers through)
    float length = 1;    // seconds at speed 1 [Limit: > 0]
    float speed = 1;     // [Limit: >= 0]
    // Index of a float parameter multiplying the speed (negative values count as 0); -1: none.
    int speedParameter = -1;
    bool loop = false;
    int shortNameHash = 0, fullPathHash = 0, tagHash = 0;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;  // prototypes, fields read
    std::vector<AnimatorTransitionDef> transitions;                  // from this state, file order
    bool timedTransitions = false;                                   // one of `transitions` waits for an exit time
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> anyState;  // file order; tried before the state's own
    bool timedAnyState = false;                   // one of `anyState` waits for an exit time

    int FindState(const std::string& n) const;  // -1 when absent
};

struct AnimatorControllerAsset {
    std::string name;  // as animators name it ("humanoid")
    std::string file;  // the path it was read from, for messages
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;  // at least one

    int FindParameter(const std::string& n) const;  // -1 when absent
    int FindLayer(const std::string& n) const;      // -1 when absent

    // Scripts set a dozen parameters a frame on every character: an open-addressed table on
    // the names' hashes finds one in a probe or two. It depends on the file only, so it lives
    // here, read by every animator of the controller (and so warm in the cache), instead of
    // once per animator. `hash` is AnimatorParameterHash(name); -1 when absent.
    int FindParameter(std::string_view name, uint32_t hash) const {
        if (parameterSlots.empty()) return -1;
        const size_t mask = parameterSlots.size() - 1;
        // The first entry of a name wins, as a scan would find it: entries go in in order.
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const ParameterSlot& e = parameterSlots[slot];
            if (e.index < 0) return -1;
            if (e.hash == hash && parameters[static_cast<size_t>(e.index)].name == name) return e.index;
        }
    }
    // Builds the table from `parameters` (the parser calls it once they are read).
    void IndexParameters();

    struct ParameterSlot {
        uint32_t hash = 0;
        int index = -1;  // into parameters; -1: empty slot
    };
    std::vector<ParameterSlot> parameterSlots;  // a power of two, at most half full
};

// Reads a controller document. On failure returns false and adds messages naming `file`
// and the layer, state or transition at fault.
bool ParseAnimatorController(const Json& doc, const std::string& file, AnimatorControllerAsset& out,
                             std::vector<std::string>& errors);

// The per-run cache of controller files.
class AnimatorControllers {
public:
    static AnimatorControllers& Get();

    // Where <name>.json files are read from. Unset: <scene content dir>/animators, or the
    // game's content/animators when no scene content is configured.
    void SetDirectory(std::filesystem::path dir);
    std::filesystem::path Directory() const;

    // The shared controller, or null when the file is missing or faulty. The faults are logged
    // once, on the first attempt; later attempts return null silently (or add them to `errors`).
    std::shared_ptr<const AnimatorControllerAsset> Load(const std::string& name,
                                                        std::vector<std::string>* errors = nullptr);
    // Forgets every file (tests; animators keep what they hold).
    void Clear();

private:
    struct Entry {
        std::shared_ptr<const AnimatorControllerAsset> asset;
        std::vector<std::string> errors;
    };
    std::filesystem::path dir_;
    std::map<std::string, Entry> entries_;  // by path
};

}  // namespace eng
