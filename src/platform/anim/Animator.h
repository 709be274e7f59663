#pragma once
// The animator: runs one controller's state machine per layer, holds its parameters and
// tells state behaviours what happens. The posing itself is left to the renderer, which
// reads GetLayerPose.
//
// One update (Advance), layer by layer from the base layer up:
//   1. a Play / CrossFade request made since the last update takes effect;
//   2. the current state's time (and the next state's, during a cross-fade) moves on;
//   3. a cross-fade whose duration has passed ends; otherwise, when no cross-fade runs,
//      the Any State transitions and then the current state's transitions are tried in file
//      order and the first whose conditions all hold fires (it consumes its triggers);
//   4. OnStateUpdate for the current state and, during a cross-fade, the next state.
// Notices: a cross-fade calls the target's OnStateEnter when it starts and the source's
// OnStateExit when it ends; an instant switch (Play, zero duration) calls the source's
// OnStateExit and then the target's OnStateEnter. A state that fades into itself ends its
// old run (OnStateExit) as the fade starts. A layer's default state gets OnStateEnter on the
// first update, unless a request made before it starts the layer elsewhere.
// While a cross-fade runs no transition is tried; triggers wait for it to end.
// Exit times: on a looping state an exit time below 1 is met once per loop, in the update
// that passes it; one of 1 or more once. A state that does not loop holds at normalized
// time 1, and its exit time stays met once reached.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/anim/HumanBodyBones.h"
#include "platform/anim/InlineBuffer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class AnimatorSystem;

enum class AnimatorUpdateMode {
    Normal = 0,          // once per frame after Update and routines, game time
    AnimatePhysics = 1,  // once per fixed step
    UnscaledTime = 2,    // once per frame, real time (ignores timeScale)
};

// Kept for the renderer; animators here always animate (there is no visibility test yet).
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

// Scene files may name the modes ("AnimatePhysics") or give their numbers.
template <>
struct FieldIO<AnimatorUpdateMode> {
    static bool Read(const Json& j, AnimatorUpdateMode& v, LoadContext& ctx);
    static Json Write(AnimatorUpdateMode v, const WriteContext&) { return static_cast<int>(v); }
    static void Remap(AnimatorUpdateMode&, const RemapTable&) {}
};
template <>
struct FieldIO<AnimatorCullingMode> {
    static bool Read(const Json& j, AnimatorCullingMode& v, LoadContext& ctx);
    static Json Write(AnimatorCullingMode v, const WriteContext&) { return static_cast<int>(v); }
    static void Remap(AnimatorCullingMode&, const RemapTable&) {}
};

// What a poser needs of one layer. The views point into the controller and stay valid while
// the animator keeps it (until SetController or destruction).
struct AnimatorLayerPose {
    std::string_view state;      // current state; empty for an inert animator
    std::string_view motion;     // empty: the layer shows nothing of its own
    float time = 0;              // in [0, 1]: the loop's fraction, or held at 1
    std::string_view nextState;  // empty unless cross-fading
    std::string_view nextMotion;
    float nextTime = 0;
    float transition = 0;  // cross-fade progress in [0, 1)
    float weight = 0;
};

// A parameter name with its hash. Made once as a constant, or on the spot from a literal or a
// string; the name is viewed, not copied, so it must outlive the call it is passed to.
// A literal ("IsGrounded") is hashed by the compiler; other names when they are passed.
struct AnimatorParam {
    std::string_view name;
    uint32_t hash;
    constexpr AnimatorParam(std::string_view n) : name(n), hash(Hash(n)) {}
    template <size_t N>
    consteval AnimatorParam(const char (&n)[N]) : AnimatorParam(std::string_view(n)) {}
    template <class P, std::enable_if_t<std::is_same_v<P, const char*> || std::is_same_v<P, char*>, int> = 0>
    constexpr AnimatorParam(P n) : AnimatorParam(std::string_view(n)) {}
    AnimatorParam(const std::string& n) : AnimatorParam(std::string_view(n)) {}
    static constexpr uint32_t Hash(std::string_view s) { return AnimatorParameterHash(s); }
};

class Animator final : public Behaviour {
public:
    // A clone (registered fields copied) loads its controller when it wakes: its own behaviour
    // instances from the file, default states, default parameter values.
    Animator();
    ~Animator() override;

    // Scene fields.
    std::string controller;        // file name under content/animators, without ".json"
    bool applyRootMotion = false;  // read from scenes; root motion is not applied
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;  // multiplies every state's speed and the cross-fades [Limit: >= 0]

    // Loads another controller (runtime state starts over). Called during an update, it waits
    // for the update to end.
    void SetController(const std::string& name);
    bool hasController() const { return asset_ != nullptr; }
    // Null for an inert animator (no controller, or a faulty one).
    const AnimatorControllerAsset* controllerAsset() const { return asset_.get(); }

    // Requests that take effect at the next update; the last request for a layer wins.
    // layer -1: the first layer that has the state. An unknown state or layer logs one line
    // and changes nothing. normalizedTime / offsets are where the target starts.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    // normalizedDuration: a fraction of the current (source) state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float fixedTimeOffset = 0);

    // Parameters, by name or by a pre-made AnimatorParam (hash and name). A name the controller
    // lacks, or of another type, logs one line (the first time for that name) and changes
    // nothing; getters then read 0 / false. Lookups never allocate.
    void SetInteger(AnimatorParam p, int value);
    int GetInteger(AnimatorParam p) const;
    void SetFloat(AnimatorParam p, float value);
    // Moves toward `value` with a critically damped spring taking about `dampTime` seconds.
    void SetFloat(AnimatorParam p, float value, float dampTime, float deltaTime);
    float GetFloat(AnimatorParam p) const;
    void SetBool(AnimatorParam p, bool value);
    bool GetBool(AnimatorParam p) const;  // also reads whether a trigger is set
    // A trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(AnimatorParam p);
    void ResetTrigger(AnimatorParam p);
    bool HasParameter(AnimatorParam p) const;
    // `if (HasParameter(p)) SetFloat(p, ...)` in one lookup, for writers that serve controllers
    // with and without the parameter: a name the controller lacks is skipped silently.
    void SetFloatIfPresent(AnimatorParam p, float value, float dampTime, float deltaTime);
    void SetBoolIfPresent(AnimatorParam p, bool value);
    // Counts the changes of parameter values (a write of the value already held is none) and
    // controller loads: a script that finds it where it left it knows its writes would be no-ops.
    uint64_t parameterChanges() const { return paramChanges_; }

    // State queries. An invalid layer gives an empty info (valid() false).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded into; empty when no cross-fade runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Whether the layer's next update would only move its time (settled in a state without
    // behaviours or exit times, nothing asked or changed since): such an update is the cheap one.
    bool IsLayerResting(int layer) const { return ValidLayer(layer) && Resting(layers_[static_cast<size_t>(layer)]); }
    // GetCurrentAnimatorStateInfo(layer).IsName(name) and GetNextAnimatorStateInfo(layer).IsName(name)
    // without building the infos (checked per enemy per frame). False for an invalid layer.
    // A name of neither the state's length nor its full path's cannot be it, nor one of the
    // state's length that differs in its first letter: most asks end there, before any string
    // compare.
    bool IsInState(int layer, std::string_view name) const {
        if (!ValidLayer(layer)) return false;
        const std::string& state = StateDef(layer, layers_[static_cast<size_t>(layer)].current).name;
        const size_t n = name.size();
        if (n == state.size()) return n == 0 || (name[0] == state[0] && name == state);
        const std::string& layerName = LayerDef(layer).name;
        return n == layerName.size() + 1 + state.size() && StateNameIs(name, layerName, state);
    }
    bool IsFadingInto(int layer, std::string_view name) const;
    // The current state's shortNameHash (AnimatorStringToHash of its name); 0 for an invalid
    // layer. A per-step check compares this first and the name only on a match.
    int CurrentStateHash(int layer) const {
        return ValidLayer(layer) ? StateDef(layer, layers_[static_cast<size_t>(layer)].current).shortNameHash : 0;
    }
    bool HasState(int layer, const std::string& stateName) const;

    int layerCount() const;
    int GetLayerIndex(const std::string& layerName) const;  // -1 when absent
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]
    AnimatorLayerPose GetLayerPose(int layer) const;

    // The object below this one named for the bone; null when there is none.
    Transform* GetBoneTransform(HumanBodyBones bone);

    // The behaviour instances on a state, or the first / all of one type on any state.
    std::vector<StateMachineBehaviour*> GetStateBehaviours(int layer, const std::string& stateName) const;
    template <class T>
    T* GetBehaviour() const {
        for (auto& list : behaviours_)
            for (auto& b : list)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto& list : behaviours_)
            for (auto& b : list)
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }

    // One update of `seconds` (scaled by speed). The animator system calls it; a disabled or
    // inactive animator ignores it, and so does a call from inside its own notices.
    void Advance(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Request {
        enum class Kind { None, Play, Fade } kind = Kind::None;
        int state = 0;
        double time = 0;     // normalized start of the target
        float duration = 0;  // seconds, or a fraction of the source when normalizedFade
        bool normalizedFade = false;
    };
    // The fields a resting update reads (see Resting) come first: 64 bytes, one or two lines.
    struct LayerRun {
        int current = 0;
        int next = -1;
        // settledState again when that state also has no exit-time transitions (nor the Any
        // State) and no behaviours, else -1: while it holds, with no request and no fade, an
        // update only moves the time (what keeps it: see Resting).
        int restingState = -1;
        bool entered = false;
        bool fresh = true;      // not yet advanced since it was entered (its start counts for exit times)
        bool selfFade = false;  // next == current: the old run already got its exit
        Request request;
        double time = 0;  // normalized, not wrapped
        // The parameter change count and current state at which no transition held: until
        // either moves, only a transition waiting for an exit time can fire.
        uint64_t settledChanges = ~uint64_t{0};
        const AnimatorStateDef* restingDef = nullptr;  // restingState's, when not -1
        int settledState = -1;
        float weight = 1;
        double nextTime = 0;
        double fadeElapsed = 0, fadeDuration = 0;  // seconds of animator time
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // for damped SetFloat
    };
    enum class Notice { Enter, Update, Exit };

    void Load();
    void BuildRuntime();
    void Attach();
    void Detach();

    const AnimatorLayerDef& LayerDef(int layer) const { return asset_->layers[static_cast<size_t>(layer)]; }
    const AnimatorStateDef& StateDef(int layer, int state) const {
        return LayerDef(layer).states[static_cast<size_t>(state)];
    }
    AnimatorStateInfo Info(int layer, int state, double time) const;
    // Most states have no behaviours: the test is inline, the telling is not.
    void Notify(Notice n, int layer, int state, double time) {
        if (!behaviours_[static_cast<size_t>(stateBase_[static_cast<size_t>(layer)] + state)].empty())
            NotifyBehaviours(n, layer, state, time);
    }
    void NotifyBehaviours(Notice n, int layer, int state, double time);

    // Update steps (AnimatorStep.cpp).
    // A layer whose update would only move its time: settled in a quiet state (restingState),
    // with no parameter changed since (any Set* that changes a value, a consumed trigger, a
    // load), no request (Play, CrossFade) and no cross-fade running. Checked afresh each update.
    bool Resting(const LayerRun& L) const {
        return L.restingState == L.current && L.settledChanges == paramChanges_ &&
               L.request.kind == Request::Kind::None && L.next < 0;
    }
    void StepLayer(int layer, float dt);
    void ApplyRequest(int layer);
    void TryTransitions(int layer, double prev, bool fresh);
    bool Holds(const AnimatorTransitionDef& t, const AnimatorStateDef& source, double prev, double now,
               bool fresh) const;
    void Begin(int layer, int target, double offset, double seconds);
    void EndFade(int layer);
    // The time `dt` animator seconds after `time` in state `s` (inline: every layer, every update).
    double Advanced(const AnimatorStateDef& s, double time, float dt) const {
        float pace = s.speed;
        if (s.speedParameter >= 0 && static_cast<size_t>(s.speedParameter) < params_.size())
            pace *= std::max(0.0f, params_[static_cast<size_t>(s.speedParameter)].f);
        double t = time + static_cast<double>(dt) * pace / s.length;
        return s.loop ? t : std::min(t, 1.0);
    }

    // Lookups shared by the public calls; log once per name and return -1 on a miss.
    int Param(AnimatorParam p, AnimatorParameterType type, const char* call) const {
        return asset_ ? Typed(FindParam(p), p, type, call) : -1;  // inert: the load fault was reported already
    }
    // i when parameter i (found for p, or -1) is of `type`; else -1, logged once per name.
    int Typed(int i, AnimatorParam p, AnimatorParameterType type, const char* call) const;
    void SetFloatAt(int i, float value, float dampTime, float deltaTime);
    void SetBoolAt(int i, bool value);
    int FindParam(AnimatorParam p) const { return asset_ ? asset_->FindParameter(p.name, p.hash) : -1; }  // no warning
    bool ResolveState(std::string_view stateName, int& layer, int& state, const char* call) const;
    void WarnOnce(const std::string& key, const std::string& line) const;
    bool ValidLayer(int layer) const { return asset_ && layer >= 0 && layer < static_cast<int>(layers_.size()); }

    // What every update reads sits together, next to the scene fields above; what only loads,
    // lookups of bones or warnings need comes last.
    std::shared_ptr<const AnimatorControllerAsset> asset_;
    std::string loadedName_;  // the controller name last loaded (or tried)
    uint64_t paramChanges_ = 0;
    bool updating_ = false;
    bool reloadAfterUpdate_ = false;
    // Enough for the game's controllers; a bigger one goes to the heap.
    InlineBuffer<LayerRun, 2> layers_;
    InlineBuffer<ParamValue, 24> params_;
    std::vector<int> stateBase_;  // per layer: index of its first state in behaviours_
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;  // per state
    AnimatorSystem* system_ = nullptr;
    mutable std::set<std::string> warned_;
    mutable std::set<std::string, std::less<>> warnedParams_;  // names already reported
    std::array<Ref<Transform>, kHumanBoneCount> bones_;
};

}  // namespace eng
