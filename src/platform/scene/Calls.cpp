/*
 * Loads, runs, saves and remaps calls that are set as data. Read checks each entry against the
 * Registry and builds the list, Invoke passes each entry to RunCall, and RunCall finds a component
 * by type name and hands the operation to Registry::Call. The name "GameObject" takes its own
 * branch in both Read and RunCall, so a new operation on it has to be added in both places.
 */
#include "platform/scene/Calls.h"

#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace eng {

namespace {
// Walks the base names depth first. The depth limit ends the walk if the registered bases form a
// circle, and a base name that is not registered gives null and so counts as no match.
bool Inherits(const TypeInfo* t, const std::string& type, int depth = 0) {
    if (!t || depth > 16) return false;
    if (t->name == type) return true;
    for (auto& b : t->bases)
        if (Inherits(Registry::Get().Find(b), type, depth + 1)) return true;
    return false;
}
}  // namespace

Component* FindComponentByType(GameObject* go, const std::string& type) {
    if (!go) return nullptr;
    if (type == "Transform") return go->transform();
    // Components come in the object's own order and the first match wins. One already marked for
    // destruction is passed over, so a live one behind it can still take the call.
    for (auto& c : go->components())
        if (!c->DestroyRequested() && Inherits(Registry::Get().Find(*c), type)) return c.get();
    return nullptr;
}

bool RunCall(GameObject* target, const std::string& type, const std::string& op, const OpArg& arg) {
    if (!target) return false;
    if (type == "GameObject") {
        if (op == "SetActive") {
            target->SetActive(ArgAs<bool>(arg));
            return true;
        }
        return false;
    }
    Component* c = FindComponentByType(target, type);
    if (!c) return false;
    // The operation is looked up on the component's actual type, not on the type named in the
    // call, so a derived type's own version runs even when the call names its base.
    return Registry::Get().Call(*c, op, arg);
}

void Calls::Invoke() const {
    auto copy = calls;  // a call may change the list (a scene load, a rebinding)
    for (auto& call : copy) {
        OpArg arg = call.arg;
        // For an object argument the pointer inside arg only marks the kind. The current object
        // comes from argObject, the one Remap updates.
        if (std::holds_alternative<Object*>(arg)) arg = static_cast<Object*>(call.argObject.Get());
        if (!call.target) continue;  // target gone: nothing to do
        if (!RunCall(call.target.Get(), call.type, call.op, arg))
            Log::Warning("call {}.{} found no receiver on {}", call.type, call.op, call.target->name);
    }
    listeners.Invoke();
}

bool FieldIO<Calls>::Read(const Json& j, Calls& v, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected a list of calls");
        return false;
    }
    // Entries gather in a local list, so a failure part way leaves the caller's calls as they
    // were.
    Calls out;
    for (auto& e : j) {
        if (!e.is_object() || !e.contains("target") || !e.contains("type") || !e.contains("op")) {
            ctx.Fail("a call needs target, type and op: " + json::Excerpt(e));
            return false;
        }
        for (auto& [k, val] : e.items())
            if (k != "target" && k != "type" && k != "op" && k != "arg") {
                ctx.Fail("unknown key '" + k + "' in a call");
                return false;
            }
        PersistentCall pc;
        bool ok = true;
        // A plain string is short for a reference: "door" becomes {"ref": "door"}.
        Json target = e["target"].is_string() ? Json{{"ref", e["target"]}} : e["target"];
        // A null target passes with ok still true; Invoke then skips that call.
        pc.target = ReadObjectRef(target, ctx, ok);
        if (!ok) return false;
        if (!e["type"].is_string() || !e["op"].is_string()) {
            ctx.Fail("call type and op must be text");
            return false;
        }
        pc.type = e["type"].get<std::string>();
        pc.op = e["op"].get<std::string>();
        if (pc.type == "GameObject") {
            if (pc.op != "SetActive") {
                ctx.Fail("GameObject has no operation '" + pc.op + "'");
                return false;
            }
        } else {
            const TypeInfo* t = Registry::Get().Find(pc.type);
            if (!t) {
                ctx.Fail("call names unknown type '" + pc.type + "'");
                return false;
            }
            if (!t->FindOp(pc.op)) {
                ctx.Fail("type '" + pc.type + "' has no operation '" + pc.op + "'");
                return false;
            }
        }
        if (e.contains("arg")) {
            const Json& a = e["arg"];
            // Integers must be tested before numbers in general, because is_number also accepts
            // them: 3 is kept as an int, 3.0 as a float.
            if (a.is_boolean())
                pc.arg = a.get<bool>();
            else if (a.is_number_integer())
                pc.arg = a.get<int>();
            else if (a.is_number())
                pc.arg = a.get<float>();
            else if (a.is_string())
                pc.arg = a.get<std::string>();
            else if (a.is_object() || a.is_null()) {
                GameObject* go = ReadObjectRef(a, ctx, ok);
                if (!ok) return false;
                pc.argObject = go;
                // Set even when go is null, so an explicit null argument stays distinct from a
                // missing one and Write puts it back as null.
                pc.arg = static_cast<Object*>(go);
            } else {
                ctx.Fail("unsupported call argument " + json::Excerpt(a));
                return false;
            }
        }
        out.calls.push_back(std::move(pc));
    }
    // Only the calls are replaced; listeners added by code stay.
    v.calls = std::move(out.calls);
    return true;
}

Json FieldIO<Calls>::Write(const Calls& v, const WriteContext& ctx) {
    Json out = Json::array();
    for (auto& c : v.calls) {
        Json e = {{"target", WriteObjectRef(c.target.ObjectPtr(), ctx)}, {"type", c.type}, {"op", c.op}};
        if (auto* b = std::get_if<bool>(&c.arg))
            e["arg"] = *b;
        else if (auto* i = std::get_if<int>(&c.arg))
            e["arg"] = *i;
        else if (auto* f = std::get_if<float>(&c.arg))
            e["arg"] = *f;
        else if (auto* s = std::get_if<std::string>(&c.arg))
            e["arg"] = *s;
        else if (std::holds_alternative<Object*>(c.arg))
            e["arg"] = WriteObjectRef(c.argObject.ObjectPtr(), ctx);
        out.push_back(std::move(e));
    }
    return out;
}

// Leaves the pointer in arg alone, since Invoke and Write take the object from argObject.
void FieldIO<Calls>::Remap(Calls& v, const RemapTable& m) {
    for (auto& c : v.calls) {
        FieldIO<Ref<GameObject>>::Remap(c.target, m);
        FieldIO<Ref<GameObject>>::Remap(c.argObject, m);
    }
}

}  // namespace eng
