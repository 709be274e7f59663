/*
 * Loads a controller into runtime state and serves the requests, parameter writes and queries made
 * on it. Load fetches the shared asset and BuildRuntime sizes layers, parameters and behaviour
 * instances to match, so an index found in the asset also fits the runtime arrays. Play and the
 * cross-fades only leave a request on a layer, and the parameter setters store a value and raise
 * paramChanges_; Advance acts on both later. Enabling adds the animator to its world's
 * AnimatorSystem, and disabling or destroying it takes it off.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Accepts a number from 0 to N - 1, one of the names spelled exactly, or the alias, which yields
// aliasValue. With three names, 2 is accepted and 3 fails. On failure v keeps its old value.
template <class E, size_t N>
bool ReadModeName(const Json& j, E& v, LoadContext& ctx, const std::array<const char*, N>& names, const char* alias,
                  int aliasValue) {
    if (j.is_number_integer()) {
        int i = j.get<int>();
        if (i >= 0 && i < static_cast<int>(N)) {
            v = static_cast<E>(i);
            return true;
        }
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                v = static_cast<E>(i);
                return true;
            }
        if (alias && s == alias) {
            v = static_cast<E>(aliasValue);
            return true;
        }
    }
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    ctx.Fail("expected one of " + list + ", got " + json::Excerpt(j));
    return false;
}

// The article is part of the word because Typed builds "is a float, not a bool" from two of these.
const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Int: return "an int";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "?";
}

}  // namespace

// A name's place in the array is cast to the enum, so the order here must follow the enum's
// values. "Physics" is a second spelling of AnimatePhysics.
bool FieldIO<AnimatorUpdateMode>::Read(const Json& j, AnimatorUpdateMode& v, LoadContext& ctx) {
    static const std::array<const char*, 3> kNames = {"Normal", "AnimatePhysics", "UnscaledTime"};
    return ReadModeName(j, v, ctx, kNames, "Physics", 1);
}

bool FieldIO<AnimatorCullingMode>::Read(const Json& j, AnimatorCullingMode& v, LoadContext& ctx) {
    static const std::array<const char*, 3> kNames = {"AlwaysAnimate", "CullUpdateTransforms", "CullCompletely"};
    return ReadModeName(j, v, ctx, kNames, nullptr, 0);
}

namespace {
// Adding a world system while the world walks its systems is unsafe, and an animator can be
// switched on from inside a system's step (a trigger notice activating an enemy group). So the
// system is made when animators are made: at scene load, template read or spawn time.
void EnsureSystem() {
    // With no current world nothing is made here; Attach then asks the object's own world for the
    // system.
    if (World* w = World::Current()) w->GetSystem<AnimatorSystem>();
}
}  // namespace

Animator::Animator() { EnsureSystem(); }

// The system was handed a plain pointer to this animator, so it has to be taken off before the
// memory goes.
Animator::~Animator() { Detach(); }

// ---- controller ----

void Animator::SetController(const std::string& name) {
    controller = name;
    // Load clears the layers and behaviours that a running update is using, so a call from inside
    // a notice only stores the name and leaves a flag.
    if (updating_) {
        reloadAfterUpdate_ = true;
        return;
    }
    Load();
}

void Animator::Load() {
    // Recorded before the load is tried, so Awake does not repeat a load that failed.
    loadedName_ = controller;
    asset_.reset();
    layers_.clear();
    params_.clear();
    // A load counts as a change, so a script that remembers the count knows it must write its
    // parameters again.
    ++paramChanges_;
    stateBase_.clear();
    behaviours_.clear();
    // Both warning sets start over, so a new controller's misses are reported even for names the
    // last one lacked too.
    warned_.clear();
    warnedParams_.clear();
    // An empty name is a valid choice and leaves the animator inert without an error.
    if (controller.empty()) return;
    asset_ = AnimatorControllers::Get().Load(controller);
    if (!asset_) {
        Log::Error("animator on '{}': controller '{}' could not be loaded; the animator stays still",
                   gameObject() ? gameObject()->name : std::string("?"), controller);
        return;
    }
    BuildRuntime();
}

void Animator::BuildRuntime() {
    // One value per parameter in the asset's order. All three defaults are copied whatever the
    // type; a trigger uses b.
    params_.assign(asset_->parameters.size(), {});
    for (size_t i = 0; i < params_.size(); ++i) {
        const auto& d = asset_->parameters[i];
        params_[i].f = d.defaultFloat;
        params_[i].i = d.defaultInt;
        params_[i].b = d.defaultBool;
    }
    layers_.assign(asset_->layers.size(), {});
    stateBase_.clear();
    behaviours_.clear();
    for (size_t l = 0; l < asset_->layers.size(); ++l) {
        const AnimatorLayerDef& def = asset_->layers[l];
        layers_[l].current = def.defaultState;
        layers_[l].weight = def.weight;
        // behaviours_ is one flat list over all layers, and this is where the layer's states begin
        // in it. With layers of 3 and 2 states the bases are 0 and 3, so state 1 of layer 1 is
        // entry 4.
        stateBase_.push_back(static_cast<int>(behaviours_.size()));
        for (const AnimatorStateDef& s : def.states) {
            // A state without behaviours gets an empty entry too; skipping it would shift the
            // index of those after it.
            behaviours_.emplace_back();
            // Each animator owns its instances, made from the file's prototypes.
            for (auto& b : s.behaviours)
                if (auto c = StateBehaviourRegistry::Get().Clone(*b)) behaviours_.back().push_back(std::move(c));
        }
    }
}

// If SetController already loaded this name, loading again would throw away parameters and
// requests set since then.
void Animator::Awake() {
    if (controller != loadedName_) Load();
}

void Animator::OnEnable() { Attach(); }
void Animator::OnDisable() { Detach(); }
void Animator::OnDestroy() { Detach(); }

// A set system_ means the animator is already added, so a second call does not add it twice.
void Animator::Attach() {
    if (system_ || !gameObject() || !gameObject()->world()) return;
    system_ = &gameObject()->world()->GetSystem<AnimatorSystem>();
    system_->Add(this);
}

// Clearing system_ makes repeated calls harmless: OnDisable, OnDestroy and the destructor may all
// come here for one animator.
void Animator::Detach() {
    if (!system_) return;
    system_->Remove(this);
    system_ = nullptr;
}

// ---- lookups ----

void Animator::WarnOnce(const std::string& key, const std::string& line) const {
    if (warned_.insert(key).second) Log::Warning("{}", line);
}

// Callers must hold an asset or pass -1. Param checks for the asset first, and the IfPresent
// setters come here only with an index that was found.
int Animator::Typed(int i, AnimatorParam p, AnimatorParameterType type, const char* call) const {
    if (i >= 0 && asset_->parameters[static_cast<size_t>(i)].type == type) return i;
    // A miss: reported once per name; a repeated miss costs a lookup, not a message.
    if (warnedParams_.find(p.name) != warnedParams_.end()) return -1;
    // The key is the name alone, so after one warning the same name stays silent for other calls
    // and types until the next Load.
    warnedParams_.emplace(p.name);
    const std::string who = gameObject() ? gameObject()->name : std::string("?");
    if (i < 0) {
        Log::Warning("animator on '{}': {}: controller '{}' has no parameter '{}'", who, call, asset_->name, p.name);
    } else {
        Log::Warning("animator on '{}': {}: parameter '{}' is {}, not {}", who, call, p.name,
                     TypeWord(asset_->parameters[static_cast<size_t>(i)].type), TypeWord(type));
    }
    return -1;
}

namespace {
int StateIn(const AnimatorLayerDef& layer, std::string_view name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

// Turns a name into layer and state indexes. The caller must pass state as -1, because the search
// over all layers runs only while it is negative. For layer -1 the layer found is written back,
// since callers index layers_ with it. An inert animator fails without a message.
bool Animator::ResolveState(std::string_view stateName, int& layer, int& state, const char* call) const {
    if (!asset_) return false;
    auto who = [this] { return gameObject() ? gameObject()->name : std::string("?"); };
    if (layer < -1 || layer >= static_cast<int>(layers_.size())) {
        WarnOnce("l:" + std::to_string(layer),
                 fmt::format("animator on '{}': {}('{}'): no layer {}", who(), call, stateName, layer));
        return false;
    }
    if (layer >= 0) {
        state = StateIn(LayerDef(layer), stateName);
    } else {
        // The lowest layer wins: a name present in layers 1 and 2 resolves to layer 1.
        for (int l = 0; l < static_cast<int>(layers_.size()) && state < 0; ++l) {
            state = StateIn(LayerDef(l), stateName);
            if (state >= 0) layer = l;
        }
    }
    if (state < 0) {
        // After a failed search over all layers, layer is still -1, so the message names no layer.
        WarnOnce("s:" + std::to_string(layer) + ":" + std::string(stateName),
                 fmt::format("animator on '{}': {}: controller '{}' has no state '{}'{}", who(), call, asset_->name,
                             stateName, layer >= 0 ? " in layer '" + LayerDef(layer).name + "'" : std::string()));
        return false;
    }
    return true;
}

// ---- requests ----

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state = -1;
    if (!ResolveState(stateName, layer, state, "Play")) return;
    Request& r = layers_[static_cast<size_t>(layer)].request;
    // Clears what an earlier request in the same frame left, such as a fade's duration.
    r = {};
    r.kind = Request::Kind::Play;
    r.state = state;
    r.time = std::max(0.0f, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int state = -1;
    if (!ResolveState(stateName, layer, state, "CrossFade")) return;
    Request& r = layers_[static_cast<size_t>(layer)].request;
    r = {};
    r.kind = Request::Kind::Fade;
    r.state = state;
    r.time = std::max(0.0f, normalizedTimeOffset);
    r.duration = std::max(0.0f, normalizedDuration);
    // The fraction stays unconverted here; it is measured against the source state's length when
    // the request takes effect.
    r.normalizedFade = true;
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float fixedTimeOffset) {
    int state = -1;
    if (!ResolveState(stateName, layer, state, "CrossFadeInFixedTime")) return;
    Request& r = layers_[static_cast<size_t>(layer)].request;
    r = {};
    r.kind = Request::Kind::Fade;
    r.state = state;
    const AnimatorStateDef& target = StateDef(layer, state);
    // Converts seconds to normalized time at the target's own speed: 0.5 s at speed 2 in a state
    // of length 4 starts at 0.25. A speed parameter is not counted.
    r.time = std::max(0.0f, fixedTimeOffset) * target.speed / target.length;
    r.duration = std::max(0.0f, seconds);
}

// ---- parameters ----

void Animator::SetInteger(AnimatorParam name, int value) {
    int i = Param(name, AnimatorParameterType::Int, "SetInteger");
    // Writing the value already held must not raise the count, or a resting layer would lose its
    // cheap update.
    if (i < 0 || params_[static_cast<size_t>(i)].i == value) return;
    params_[static_cast<size_t>(i)].i = value;
    ++paramChanges_;
}
int Animator::GetInteger(AnimatorParam name) const {
    int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}
void Animator::SetFloat(AnimatorParam name, float value) {
    int i = Param(name, AnimatorParameterType::Float, "SetFloat");
    if (i < 0) return;
    ParamValue& p = params_[static_cast<size_t>(i)];
    // The velocity is checked too: a damped write may be passing through this very value, and a
    // plain write has to stop it.
    if (p.f == value && p.velocity == 0) return;
    p.f = value;
    p.velocity = 0;
    ++paramChanges_;
}
void Animator::SetFloat(AnimatorParam name, float value, float dampTime, float deltaTime) {
    SetFloatAt(Param(name, AnimatorParameterType::Float, "SetFloat"), value, dampTime, deltaTime);
}
void Animator::SetFloatIfPresent(AnimatorParam name, float value, float dampTime, float deltaTime) {
    const int i = FindParam(name);
    // A name the controller lacks is skipped silently, but one of another type still goes through
    // Typed and is warned about.
    if (i >= 0) SetFloatAt(Typed(i, name, AnimatorParameterType::Float, "SetFloat"), value, dampTime, deltaTime);
}
void Animator::SetFloatAt(int i, float value, float dampTime, float deltaTime) {
    if (i < 0) return;
    ParamValue& p = params_[static_cast<size_t>(i)];
    // At rest on the target the spring stays there, whatever the step.
    if (p.f == value && p.velocity == 0) return;
    ++paramChanges_;
    // Without damping the value jumps to the target. With damping but no time passed, value and
    // velocity stay as they are.
    if (dampTime <= 0 || deltaTime <= 0) {
        if (dampTime <= 0) {
            p.f = value;
            p.velocity = 0;
        }
        return;
    }
    // Critically damped spring (the usual smooth-damp); never overshoots the target.
    const float omega = 2.0f / dampTime;
    // The polynomial below approximates e^x, so decay is close to e^-x and stays stable for long
    // steps. From 0 toward 1 with dampTime 0.2 and deltaTime 0.02, omega is 10, x is 0.2 and decay
    // about 0.819; the value moves to about 0.017 and the velocity to about 1.64.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = p.f - value;
    const float temp = (p.velocity + omega * change) * deltaTime;
    p.velocity = (p.velocity - omega * temp) * decay;
    float out = value + (change + temp) * decay;
    // Never overshooting, it would only creep up on the target; within a millionth it is there.
    if ((value - p.f > 0) == (out > value) || (std::abs(out - value) < 1e-6f && std::abs(p.velocity) < 1e-4f)) {
        // p.f still holds the old value, which tells the side the move came from: rising from 0 to
        // 1, an out of 1.01 is past the target; falling from 1 to 0, one of -0.01 is. With the
        // velocity zeroed, the next write of this target returns early.
        out = value;
        p.velocity = 0;
    }
    p.f = out;
}
float Animator::GetFloat(AnimatorParam name) const {
    int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::SetBool(AnimatorParam name, bool value) {
    SetBoolAt(Param(name, AnimatorParameterType::Bool, "SetBool"), value);
}
void Animator::SetBoolIfPresent(AnimatorParam name, bool value) {
    const int i = FindParam(name);
    if (i >= 0) SetBoolAt(Typed(i, name, AnimatorParameterType::Bool, "SetBool"), value);
}
void Animator::SetBoolAt(int i, bool value) {
    if (i < 0 || params_[static_cast<size_t>(i)].b == value) return;
    params_[static_cast<size_t>(i)].b = value;
    ++paramChanges_;
}
bool Animator::GetBool(AnimatorParam name) const {
    // Reads triggers too: true while set and not yet consumed.
    const int t = FindParam(name);
    // Triggers are handled before Param, which would report them as not being a bool.
    if (t >= 0 && asset_->parameters[static_cast<size_t>(t)].type == AnimatorParameterType::Trigger)
        return params_[static_cast<size_t>(t)].b;
    int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}
void Animator::SetTrigger(AnimatorParam name) {
    int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i < 0) return;
    params_[static_cast<size_t>(i)].b = true;
    ++paramChanges_;
}
void Animator::ResetTrigger(AnimatorParam name) {
    int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i < 0) return;
    params_[static_cast<size_t>(i)].b = false;
    ++paramChanges_;
}
// True for a parameter of any type, so a typed call on the same name can still miss.
bool Animator::HasParameter(AnimatorParam name) const { return FindParam(name) >= 0; }

// ---- queries ----

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    // Layer and state must be valid; callers check them first.
    const AnimatorStateDef& s = StateDef(layer, state);
    AnimatorStateInfo info;
    info.name = s.name;
    info.layer = LayerDef(layer).name;
    info.tag = s.tag;
    info.shortNameHash = s.shortNameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    // The time is not wrapped: 2.25 on a looping state means a quarter into its third run.
    info.normalizedTime = static_cast<float>(time);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    return Info(layer, L.current, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer)) return {};
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    // nextTime has meaning only while a fade runs, so without one the info is empty.
    return L.next >= 0 ? Info(layer, L.next, L.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsFadingInto(int layer, std::string_view name) const {
    if (!ValidLayer(layer)) return false;
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    return L.next >= 0 && StateNameIs(name, LayerDef(layer).name, StateDef(layer, L.next).name);
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer) && layers_[static_cast<size_t>(layer)].next >= 0;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    return ValidLayer(layer) && LayerDef(layer).FindState(stateName) >= 0;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(const std::string& layerName) const { return asset_ ? asset_->FindLayer(layerName) : -1; }

std::string Animator::GetLayerName(int layer) const { return ValidLayer(layer) ? LayerDef(layer).name : std::string(); }

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (ValidLayer(layer)) layers_[static_cast<size_t>(layer)].weight = math::Clamp01(weight);
}

AnimatorLayerPose Animator::GetLayerPose(int layer) const {
    AnimatorLayerPose p;
    if (!ValidLayer(layer)) return p;
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    auto phase = [](const AnimatorStateDef& s, double t) {
        // A loop keeps only its fraction, so 2.25 gives 0.25 and exactly 1 gives 0; other states
        // hold at 1.
        return static_cast<float>(s.loop ? t - std::floor(t) : std::min(t, 1.0));
    };
    const AnimatorStateDef& cur = StateDef(layer, L.current);
    p.state = cur.name;
    p.motion = cur.motion;
    p.time = phase(cur, L.time);
    p.weight = L.weight;
    if (L.next >= 0) {
        const AnimatorStateDef& nx = StateDef(layer, L.next);
        p.nextState = nx.name;
        p.nextMotion = nx.motion;
        p.nextTime = phase(nx, L.nextTime);
        // A fade with no duration counts as complete, which also avoids dividing by zero. 0.1 s
        // into a 0.4 s fade gives 0.25.
        p.transition = L.fadeDuration > 0 ? static_cast<float>(std::min(L.fadeElapsed / L.fadeDuration, 1.0)) : 1.0f;
    }
    return p;
}

std::vector<StateMachineBehaviour*> Animator::GetStateBehaviours(int layer, const std::string& stateName) const {
    std::vector<StateMachineBehaviour*> out;
    if (!ValidLayer(layer)) return out;
    const int s = LayerDef(layer).FindState(stateName);
    if (s < 0) return out;
    // The pointers are borrowed: the animator owns the instances, and the next Load destroys them.
    for (auto& b : behaviours_[static_cast<size_t>(stateBase_[static_cast<size_t>(layer)] + s)]) out.push_back(b.get());
    return out;
}

// ---- bones ----

namespace {
// Searches depth first: a child is tested before its own children, and its whole branch before the
// next sibling. An object being destroyed cannot match, though its children are still searched.
Transform* FindBelow(Transform* t, std::string_view name) {
    for (Transform* c : t->children()) {
        if (c->gameObject() && !c->gameObject()->DestroyRequested() && c->gameObject()->name == name) return c;
        if (Transform* r = FindBelow(c, name)) return r;
    }
    return nullptr;
}
}  // namespace

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount || !gameObject()) return nullptr;
    const std::string_view name = BoneName(bone);
    Ref<Transform>& cached = bones_[static_cast<size_t>(i)];
    // Bones can be renamed, moved or destroyed; check the cached one still fits.
    Transform* t = cached.Get();
    // The animator's own object is ruled out because FindBelow looks only beneath it, and both
    // paths must agree.
    if (t && t != transform() && t->IsChildOf(transform()) && t->gameObject()->name == name &&
        !t->gameObject()->DestroyRequested())
        return t;
    t = FindBelow(transform(), name);
    // A miss is stored as null, so the next call searches again and can find a bone added since.
    cached = t;
    return t;
}

namespace {
// A controller file with errors is a content error like a scene's: the scene is refused
// instead of starting with a hero that never moves.
bool ControllerLoads(const std::string& name, LoadContext& ctx) {
    // An object may have an animator without a controller, so an empty name passes the check.
    if (name.empty()) return true;
    std::vector<std::string> errors;
    if (AnimatorControllers::Get().Load(name, &errors)) return true;
    for (const std::string& e : errors) ctx.Fail("animator controller '" + name + "': " + e);
    // A load that fails without giving a reason must still be reported through ctx.
    if (errors.empty()) ctx.Fail("animator controller '" + name + "' could not be loaded");
    return false;
}
}  // namespace

STORMCAPE_REGISTER(Animator) {
    r.Field("controller", &Animator::controller, &ControllerLoads);
    r.Field("applyRootMotion", &Animator::applyRootMotion);
    r.Field("cullingMode", &Animator::cullingMode);
    r.Field("updateMode", &Animator::updateMode);
    r.Field("speed", &Animator::speed);
    // The lambda supplies Play's defaults, which a method pointer would not: the first layer that
    // has the state, from its start.
    r.Op("Play", [](Animator& a, const OpArg& arg) { a.Play(ArgAs<std::string>(arg)); });
    // AnimatorParam only views the string, which has to last until SetTrigger returns; a temporary
    // lives to the end of the statement.
    r.Op("SetTrigger", [](Animator& a, const OpArg& arg) { a.SetTrigger(ArgAs<std::string>(arg)); });
    r.Op("ResetTrigger", [](Animator& a, const OpArg& arg) { a.ResetTrigger(ArgAs<std::string>(arg)); });
}

}  // namespace eng
