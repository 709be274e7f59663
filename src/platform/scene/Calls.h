#pragma once
// A list of calls set in a scene file (a button's click, an animation event, ...), each naming
// a target object, a component type and an operation, plus listeners added by code.
#include "platform/core/Event.h"
#include "platform/scene/Registry.h"

#include <string>
#include <vector>

namespace eng {

struct PersistentCall {
    Ref<GameObject> target;
    std::string type;  // a registered component type, or "GameObject" for SetActive
    std::string op;
    OpArg arg;
    Ref<GameObject> argObject;  // kept as a handle so a destroyed argument reads as empty
};

class Calls {
public:
    std::vector<PersistentCall> calls;
    Event<> listeners;

    int AddListener(std::function<void()> fn) { return listeners.AddListener(std::move(fn)); }
    int AddListener(const Object& owner, std::function<void()> fn) {
        return listeners.AddListener(owner, std::move(fn));
    }
    void RemoveAllListeners() { listeners.RemoveAllListeners(); }
    void Invoke() const;
    size_t Count() const { return calls.size() + listeners.Count(); }
};

// Runs one call: finds the component by type on the target and calls its operation.
bool RunCall(GameObject* target, const std::string& type, const std::string& op, const OpArg& arg);
// The first component of a registered type (or a type inheriting it) on an object.
Component* FindComponentByType(GameObject* go, const std::string& type);

template <>
struct FieldIO<Calls> {
    static bool Read(const Json& j, Calls& v, LoadContext& ctx);
    static Json Write(const Calls& v, const WriteContext& ctx);  // the calls; code listeners are not saved
    static void Remap(Calls& v, const RemapTable& m);
};

}  // namespace eng
