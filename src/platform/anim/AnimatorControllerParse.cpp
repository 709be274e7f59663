// Reading controller documents into AnimatorControllerAsset. Every fault is reported with the
// file and the layer / state / transition it belongs to; reading goes on to find them all.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/core/JsonLimits.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace eng {

// Here with the parser that hashes every name, so the parser links on its own.
int AnimatorStringToHash(std::string_view text) {
    // FNV-1a with the same constants as AnimatorParameterHash. The result is handed back as a
    // signed int to match the hash fields of AnimatorStateDef, so large values come out negative.
    uint32_t h = 2166136261u;
    // Bytes are taken as unsigned: a signed char such as 0xE9 would widen to 0xFFFFFFE9 and flip
    // the upper 24 bits of the hash, so non-ASCII names would hash differently from one platform
    // to another.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Gives the first match. While the layer is being read, states are only appended, so an index
// found here stays good for the transitions that store it.
int AnimatorLayerDef::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// A plain scan that does not touch parameterSlots. The parser relies on that: ReadParameters looks
// for duplicates before IndexParameters has run, when the hashed overload would find no table and
// answer -1.
int AnimatorControllerAsset::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Sizes the table to the first power of two, from 8 up, that is at least twice the parameter
// count: 4 parameters get 8 slots, 5 get 16. The power of two lets a mask stand in for a modulo,
// and the spare slots guarantee that the probe loops here and in the hashed FindParameter reach an
// empty slot and stop.
void AnimatorControllerAsset::IndexParameters() {
    size_t size = 8;
    while (size < 2 * parameters.size()) size *= 2;
    // Every slot is reset to empty, so a second call rebuilds the table instead of adding to the
    // old one.
    parameterSlots.assign(size, {});
    for (size_t i = 0; i < parameters.size(); ++i) {
        const uint32_t h = AnimatorParameterHash(parameters[i].name);
        // The low bits of the hash pick the slot, and a taken slot sends the entry on to the next,
        // wrapping at the end. With 8 slots a hash of 13 starts at 5, then tries 6, 7 and 0. The
        // lookup must walk in the same way.
        size_t slot = h & (size - 1);
        while (parameterSlots[slot].index >= 0) slot = (slot + 1) & (size - 1);
        // The full hash is stored so that a lookup compares names only when all 32 bits agree, not
        // merely the bits that chose the slot.
        parameterSlots[slot] = {h, static_cast<int>(i)};
    }
}

// ReadLayer calls this before it appends its own layer, so a hit means that an earlier layer has
// the name.
int AnimatorControllerAsset::FindLayer(const std::string& n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// The word for Any State in the document, as opposed to AnimatorTransitionDef::kAnyState, the
// index it turns into. ReadState refuses it as a state name, because ReadTransition tests for it
// before looking up states.
const char* const kAnyState = "Any State";

// Collects faults under one heading ("file: layer 'Base Layer': state 'Idle'").
class Scope {
public:
    // Keeps a reference to the list, which must outlive the scope. Nested scopes are built from
    // the parent's where() and the same list, so messages stay in reading order under ever longer
    // headings.
    Scope(std::string where, std::vector<std::string>& errors) : where_(std::move(where)), errors_(errors) {}
    const std::string& where() const { return where_; }
    // Marks this scope alone as failed, and nothing sets it back. A fault in a state's scope
    // leaves the layer's ok() true, which is why the final verdict counts messages instead.
    void Fail(const std::string& what) {
        errors_.push_back(where_ + ": " + what);
        ok_ = false;
    }
    bool ok() const { return ok_; }
    std::vector<std::string>& errors() { return errors_; }

    // Reports each unknown key rather than stopping at the first. Most callers can ignore the
    // result since Fail has already marked the scope.
    bool Keys(const Json& j, std::initializer_list<const char*> allowed) {
        bool good = true;
        for (auto& [k, v] : j.items()) {
            bool known = k == "comment";
            for (const char* a : allowed) known = known || k == a;
            if (!known) {
                Fail("unknown key '" + k + "'");
                good = false;
            }
        }
        return good;
    }
    // The result means "no fault", not "found": an absent optional key gives true and leaves `out`
    // alone, so the caller's default survives. A wrong type also leaves `out` alone but gives
    // false.
    bool String(const Json& j, const char* key, std::string& out, bool required) {
        if (!j.contains(key)) {
            if (required) Fail(std::string("needs \"") + key + "\"");
            return !required;
        }
        if (!j[key].is_string()) {
            Fail(std::string("\"") + key + "\" must be text, got " + json::Excerpt(j[key]));
            return false;
        }
        out = j[key].get<std::string>();
        return true;
    }
    // Same contract as String. Callers chain their own range check behind it with &&, so a value
    // that could not be read does not earn a second message.
    bool Number(const Json& j, const char* key, float& out, bool required) {
        if (!j.contains(key)) {
            if (required) Fail(std::string("needs \"") + key + "\"");
            return !required;
        }
        if (!j[key].is_number()) {
            Fail(std::string("\"") + key + "\" must be a number, got " + json::Excerpt(j[key]));
            return false;
        }
        // Range-checked before narrowing: past float range a value would become infinite, and an
        // int default made from that is undefined.
        const double v = j[key].get<double>();
        // Written as a negated <= so that a NaN, for which every comparison is false, is refused
        // too.
        if (!(std::abs(v) <= kMaxNumber)) {
            Fail(std::string("\"") + key + "\" is out of range, got " + json::Excerpt(j[key]));
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }
    // Below the largest 32-bit int, 2147483647, so a whole number that passes can be cast to int
    // without overflow.
    static constexpr double kMaxNumber = 1e9;
    // Has no `required` flag: an absent key is fine and keeps whatever `out` held, which
    // ReadTransition uses to keep a value it worked out beforehand.
    bool Bool(const Json& j, const char* key, bool& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_boolean()) {
            Fail(std::string("\"") + key + "\" must be true or false, got " + json::Excerpt(j[key]));
            return false;
        }
        out = j[key].get<bool>();
        return true;
    }

private:
    std::string where_;
    std::vector<std::string>& errors_;
    bool ok_ = true;
};

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The finite test is needed because infinity equals its own floor. 2 and -3 pass, 2.5 does not.
bool IsWhole(float v) { return std::isfinite(v) && v == std::floor(v); }

// Appends the parameters that have no fault, in file order. Indices used elsewhere are positions
// in out.parameters, not in the JSON list: if the second entry is dropped, the third gets index 1.
// Conditions naming a dropped parameter then report it as unknown.
void ReadParameters(const Json& list, const std::string& file, AnimatorControllerAsset& out,
                    std::vector<std::string>& errors) {
    if (!list.is_array()) {
        errors.push_back(file + ": \"parameters\" must be a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        // The label is worked out before any check, so even a malformed entry can be pointed at.
        // Without a usable name it is the zero-based position: "#2" is the third entry.
        std::string label = p.is_object() && p.contains("name") && p["name"].is_string()
                                ? Quoted(p["name"].get<std::string>())
                                : "#" + std::to_string(i);
        Scope s(file + ": parameter " + label, errors);
        if (!p.is_object()) {
            s.Fail("must be an object");
            continue;
        }
        s.Keys(p, {"name", "type", "default"});
        AnimatorParameterDef def;
        std::string type;
        if (!s.String(p, "name", def.name, true) || !s.String(p, "type", type, true)) continue;
        if (def.name.empty()) s.Fail("the name is empty");
        if (out.FindParameter(def.name) >= 0) s.Fail("declared twice");
        if (type == "float") {
            def.type = AnimatorParameterType::Float;
            s.Number(p, "default", def.defaultFloat, false);
        } else if (type == "int") {
            def.type = AnimatorParameterType::Int;
            // Stays 0 when the default is absent or unreadable, so the cast below is well defined
            // in either case.
            float d = 0;
            if (s.Number(p, "default", d, false) && !IsWhole(d)) s.Fail("an int default must be a whole number");
            def.defaultInt = static_cast<int>(d);
        } else if (type == "bool" || type == "trigger") {
            def.type = type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
            s.Bool(p, "default", def.defaultBool);
        } else {
            s.Fail("unknown type '" + type + "' (int, float, bool or trigger)");
        }
        if (s.ok()) out.parameters.push_back(std::move(def));
    }
}

// Works in the state's own scope, so a bad behaviour makes the state faulty. Good prototypes are
// appended in file order.
void ReadBehaviours(const Json& list, Scope& state, AnimatorStateDef& out) {
    if (!list.is_array()) {
        state.Fail("\"behaviours\" must be a list");
        return;
    }
    for (const Json& b : list) {
        if (!b.is_object()) {
            state.Fail("a behaviour must be an object, got " + json::Excerpt(b));
            continue;
        }
        std::string type;
        // Goes by the two results and not by state.ok(), which may already be false because of
        // something else in the state.
        if (!state.Keys(b, {"type", "fields"}) || !state.String(b, "type", type, true)) continue;
        const StateBehaviourType* info = StateBehaviourRegistry::Get().Find(type);
        if (!info) {
            state.Fail("unknown behaviour type '" + type + "'");
            continue;
        }
        // A fresh prototype for each entry. Fields that the document leaves out keep the values it
        // was created with, and ownership passes to the state only if all the given fields were
        // read.
        auto proto = info->create();
        bool good = true;
        if (b.contains("fields")) {
            const Json& fields = b["fields"];
            if (!fields.is_object()) {
                state.Fail("behaviour " + type + ": \"fields\" must be an object");
                continue;
            }
            for (auto& [key, val] : fields.items()) {
                const StateBehaviourType::Field* f = info->FindField(key);
                if (!f) {
                    state.Fail("behaviour " + type + ": unknown field '" + key + "'");
                    // Only notes the fault and goes on, so the remaining fields are still checked.
                    // The prototype is discarded after the loop.
                    good = false;
                    continue;
                }
                // FieldIO reports as "<file>: object '<object>': what"; keep only the what.
                std::vector<std::string> fieldErrors;
                // The context and its list are new for each field, so the first message is sure to
                // be about this one.
                LoadContext ctx;
                ctx.errors = &fieldErrors;
                if (!f->read(*proto, val, ctx)) {
                    std::string what = fieldErrors.empty() ? "cannot be read" : fieldErrors.front();
                    // The prefix as it looks with no file and no object name set. "x: object '': "
                    // elsewhere in a message is left alone, since the rfind from position 0
                    // matches at the start only.
                    const std::string prefix = ": object '': ";
                    if (what.rfind(prefix, 0) == 0) what = what.substr(prefix.size());
                    state.Fail("behaviour " + type + ": field '" + key + "': " + what);
                    good = false;
                }
            }
        }
        if (good) out.behaviours.push_back(std::move(proto));
    }
}

// Reads one state and appends it to the layer. An entry that is no object or has no text name is
// not kept, so later states move up an index. ReadLayer ignores the result because the messages
// are already in `errors`.
bool ReadState(const Json& j, size_t index, const std::string& layerWhere, const std::string& layerName,
               const AnimatorControllerAsset& asset, AnimatorLayerDef& layer, std::vector<std::string>& errors) {
    std::string label = j.is_object() && j.contains("name") && j["name"].is_string()
                            ? Quoted(j["name"].get<std::string>())
                            : "#" + std::to_string(index);
    Scope s(layerWhere + ": state " + label, errors);
    if (!j.is_object()) {
        s.Fail("must be an object");
        return false;
    }
    s.Keys(j, {"name", "length", "loop", "speed", "speedParameter", "tag", "motion", "behaviours"});
    AnimatorStateDef st;
    if (!s.String(j, "name", st.name, true)) return false;
    if (st.name.empty() || st.name == kAnyState) s.Fail("is not a usable state name");
    // Must come before the state is appended, or it would find itself.
    if (layer.FindState(st.name) >= 0) s.Fail("appears twice in the layer");
    if (s.Number(j, "length", st.length, true) && !(st.length > 0)) s.Fail("\"length\" must be above 0 seconds");
    if (s.Number(j, "speed", st.speed, false) && !(st.speed >= 0)) s.Fail("\"speed\" must be 0 or more");
    s.Bool(j, "loop", st.loop);
    std::string speedParam;
    if (s.String(j, "speedParameter", speedParam, false) && !speedParam.empty()) {
        st.speedParameter = asset.FindParameter(speedParam);
        // The test for -1 has to come first: cast to size_t it would index far outside the list.
        if (st.speedParameter < 0 ||
            asset.parameters[static_cast<size_t>(st.speedParameter)].type != AnimatorParameterType::Float) {
            s.Fail("\"speedParameter\" must name a float parameter, got '" + speedParam + "'");
            st.speedParameter = -1;
        }
    }
    s.String(j, "tag", st.tag, false);
    // The motion is the state's name unless the key is given. For a state "Idle", no key gives
    // "Idle", "motion": "Run" gives "Run", and null gives an empty motion, which null alone needs
    // a branch for because String accepts only text.
    st.motion = st.name;
    if (j.contains("motion") && j["motion"].is_null())
        st.motion.clear();
    else
        s.String(j, "motion", st.motion, false);
    if (j.contains("behaviours")) ReadBehaviours(j["behaviours"], s, st);
    st.shortNameHash = AnimatorStringToHash(st.name);
    // The full path joins layer and state with a dot, as in "Base Layer.Idle", so states of the
    // same name in two layers can be told apart.
    st.fullPathHash = AnimatorStringToHash(layerName + "." + st.name);
    st.tagHash = AnimatorStringToHash(st.tag);
    // Keep the state even when faulty so transitions to it do not report a second fault.
    layer.states.push_back(std::move(st));
    return s.ok();
}

// Shares the transition's scope. Each early return here follows a fault, so ReadTransition drops
// the whole transition rather than keeping it with one condition fewer, which would let it fire
// too easily.
void ReadCondition(const Json& c, Scope& t, const AnimatorControllerAsset& asset, AnimatorTransitionDef& tr) {
    if (!c.is_object()) {
        t.Fail("a condition must be an object, got " + json::Excerpt(c));
        return;
    }
    t.Keys(c, {"parameter", "mode", "value"});
    std::string param, mode;
    if (!t.String(c, "parameter", param, true)) return;
    AnimatorConditionDef cond;
    cond.parameter = asset.FindParameter(param);
    if (cond.parameter < 0) {
        t.Fail("unknown parameter '" + param + "'");
        return;
    }
    const AnimatorParameterType type = asset.parameters[static_cast<size_t>(cond.parameter)].type;
    // Only a trigger may leave the mode out, having just one that suits it. The line below then
    // fills in "If".
    if (!t.String(c, "mode", mode, type != AnimatorParameterType::Trigger)) return;
    if (mode.empty()) mode = "If";
    static const std::map<std::string, AnimatorConditionMode> kModes = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    auto it = kModes.find(mode);
    if (it == kModes.end()) {
        t.Fail("parameter '" + param + "': unknown mode '" + mode + "'");
        return;
    }
    cond.mode = it->second;
    // The pairs allowed: a trigger takes If; a bool If or IfNot; a float Greater or Less; an int
    // any of the four comparisons. So Equals on a float and If on an int are both faults.
    bool fits = false;
    bool numeric = cond.mode != AnimatorConditionMode::If && cond.mode != AnimatorConditionMode::IfNot;
    switch (type) {
        case AnimatorParameterType::Trigger: fits = cond.mode == AnimatorConditionMode::If; break;
        case AnimatorParameterType::Bool: fits = !numeric; break;
        case AnimatorParameterType::Float:
            fits = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less;
            break;
        case AnimatorParameterType::Int: fits = numeric; break;
    }
    if (!fits) {
        t.Fail("parameter '" + param + "': mode " + mode + " does not suit its type");
        return;
    }
    // An int condition goes through the float as well and ends with both fields set: "value": 3
    // gives floatValue 3 and intValue 3.
    if (numeric) {
        if (!t.Number(c, "value", cond.floatValue, true)) return;
        if (type == AnimatorParameterType::Int) {
            if (!IsWhole(cond.floatValue)) {
                t.Fail("parameter '" + param + "': an int condition needs a whole number");
                return;
            }
            cond.intValue = static_cast<int>(cond.floatValue);
        }
    } else if (c.contains("value")) {
        t.Fail("parameter '" + param + "': mode " + mode + " takes no \"value\"");
        return;
    }
    tr.conditions.push_back(cond);
}

// Turns state names into indices and files the transition under its source state or the layer's
// anyState list. The layer's states must all have been read by then.
void ReadTransition(const Json& j, size_t index, const std::string& layerWhere, const AnimatorControllerAsset& asset,
                    AnimatorLayerDef& layer, std::vector<std::string>& errors) {
    // Read leniently first, just for the heading. The String calls further down read them again
    // and report what is missing or of the wrong type.
    std::string from = j.is_object() && j.contains("from") && j["from"].is_string() ? j["from"].get<std::string>() : "";
    std::string to = j.is_object() && j.contains("to") && j["to"].is_string() ? j["to"].get<std::string>() : "";
    Scope t(layerWhere + ": transition #" + std::to_string(index) + " from " + Quoted(from) + " to " + Quoted(to),
            errors);
    if (!j.is_object()) {
        t.Fail("must be an object");
        return;
    }
    t.Keys(j, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
               "canTransitionToSelf"});
    if (!t.String(j, "from", from, true) || !t.String(j, "to", to, true)) return;
    AnimatorTransitionDef tr;
    if (from == kAnyState) {
        tr.from = AnimatorTransitionDef::kAnyState;
    } else {
        tr.from = layer.FindState(from);
        if (tr.from < 0) t.Fail("no state '" + from + "' in this layer");
    }
    tr.to = layer.FindState(to);
    if (tr.to < 0) t.Fail("no state '" + to + "' in this layer to go to");
    // Waits until both ends have been looked up, so two wrong names give two messages. Past this
    // point both indices are usable.
    if (!t.ok()) return;
    if (j.contains("conditions")) {
        if (!j["conditions"].is_array())
            t.Fail("\"conditions\" must be a list");
        else
            for (const Json& c : j["conditions"]) ReadCondition(c, t, asset, tr);
    }
    // Giving an exit time implies waiting for it, unless "hasExitTime" says otherwise.
    // {"exitTime": 0.9} waits; adding "hasExitTime": false makes it not wait. The order matters,
    // as Bool overwrites this only when the key is there. With "hasExitTime": true alone, the exit
    // time is the default 1.
    tr.hasExitTime = j.contains("exitTime");
    t.Bool(j, "hasExitTime", tr.hasExitTime);
    if (t.Number(j, "exitTime", tr.exitTime, false) && !(tr.exitTime >= 0)) t.Fail("\"exitTime\" must be 0 or more");
    if (t.Number(j, "duration", tr.duration, false) && !(tr.duration >= 0)) t.Fail("\"duration\" must be 0 or more");
    t.Bool(j, "fixedDuration", tr.fixedDuration);
    if (t.Number(j, "offset", tr.offset, false) && !(tr.offset >= 0 && tr.offset <= 1))
        t.Fail("\"offset\" must lie in [0, 1]");
    t.Bool(j, "canTransitionToSelf", tr.canTransitionToSelf);
    // Since an exit time implies waiting, "exitTime" on an Any State transition is a fault even
    // without "hasExitTime". On an ordinary state, the mere presence of "canTransitionToSelf" is
    // one, even when false.
    if (tr.from == AnimatorTransitionDef::kAnyState) {
        if (tr.hasExitTime) t.Fail("an Any State transition cannot wait for an exit time");
    } else if (j.contains("canTransitionToSelf")) {
        t.Fail("\"canTransitionToSelf\" is for Any State transitions only");
    }
    // The ok() test keeps this quiet when the conditions are empty only because they were faulty
    // and already reported.
    if (!tr.hasExitTime && tr.conditions.empty() && t.ok())
        t.Fail("has neither conditions nor an exit time, so it would fire on every update");
    // tr.from is tested first because the Any State index, -1, must not reach the states list.
    if (tr.from >= 0 && tr.hasExitTime && tr.exitTime > 1 && !layer.states[static_cast<size_t>(tr.from)].loop)
        t.Fail("exit time above 1 on a state that does not loop can never be reached");
    if (!t.ok()) return;
    if (tr.from == AnimatorTransitionDef::kAnyState) {
        layer.timedAnyState = layer.timedAnyState || tr.hasExitTime;
        layer.anyState.push_back(std::move(tr));
    } else {
        AnimatorStateDef& from = layer.states[static_cast<size_t>(tr.from)];
        from.timedTransitions = from.timedTransitions || tr.hasExitTime;
        from.transitions.push_back(std::move(tr));
    }
}

// States are read first, then the default state and the transitions, which both look states up by
// name. That lets a transition lead to a state listed after its own.
void ReadLayer(const Json& j, size_t index, const std::string& file, AnimatorControllerAsset& out,
               std::vector<std::string>& errors) {
    std::string label = j.is_object() && j.contains("name") && j["name"].is_string()
                            ? Quoted(j["name"].get<std::string>())
                            : "#" + std::to_string(index);
    Scope s(file + ": layer " + label, errors);
    if (!j.is_object()) {
        s.Fail("must be an object");
        return;
    }
    s.Keys(j, {"name", "weight", "defaultState", "states", "transitions"});
    AnimatorLayerDef layer;
    if (!s.String(j, "name", layer.name, true)) return;
    if (layer.name.empty()) s.Fail("the name is empty");
    if (out.FindLayer(layer.name) >= 0) s.Fail("appears twice");
    if (s.Number(j, "weight", layer.weight, false) && !(layer.weight >= 0 && layer.weight <= 1))
        s.Fail("\"weight\" must lie in [0, 1]");
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        s.Fail("needs a list of \"states\" with at least one state");
        return;
    }
    const Json& states = j["states"];
    // A fault in one state does not stop the others from being read.
    for (size_t i = 0; i < states.size(); ++i) ReadState(states[i], i, s.where(), layer.name, out, layer, errors);
    std::string def;
    if (s.String(j, "defaultState", def, false) && !def.empty()) {
        // Without a "defaultState" the index stays 0, the first state kept. A wrong name is put
        // back to 0 as well, so -1 does not remain in the layer.
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) {
            s.Fail("default state '" + def + "' is not a state of this layer");
            layer.defaultState = 0;
        }
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) {
            s.Fail("\"transitions\" must be a list");
        } else {
            const Json& list = j["transitions"];
            for (size_t i = 0; i < list.size(); ++i) ReadTransition(list[i], i, s.where(), out, layer, errors);
        }
    }
    // Appended even when faulty, so that a later layer of the same name is still reported. It has
    // to be moved: the states own their behaviours through unique_ptr and cannot be copied.
    out.layers.push_back(std::move(layer));
}

}  // namespace

// Appends to `out`, so it expects an empty asset, and leaves out.name unset. After a failure `out`
// may be partly filled and should not be used.
bool ParseAnimatorController(const Json& doc, const std::string& file, AnimatorControllerAsset& out,
                             std::vector<std::string>& errors) {
    // `errors` may already hold messages from the caller, so success means that none were added:
    // with 2 on entry, the list must still hold 2 at the end.
    const size_t before = errors.size();
    out.file = file;
    if (!doc.is_object()) {
        errors.push_back(file + ": a controller file is an object with \"parameters\" and \"layers\"");
        return false;
    }
    Scope top(file, errors);
    top.Keys(doc, {"parameters", "layers"});
    if (doc.contains("parameters")) ReadParameters(doc["parameters"], file, out, errors);
    // Done once the parameter list is final, as the table stores positions in it. It also runs
    // when there are no parameters, giving 8 empty slots.
    out.IndexParameters();
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
        errors.push_back(file + ": needs a list of \"layers\" with at least one layer");
        return false;
    }
    const Json& layers = doc["layers"];
    for (size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], i, file, out, errors);
    return errors.size() == before;
}

}  // namespace eng
