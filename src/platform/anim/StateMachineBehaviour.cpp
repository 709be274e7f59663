/*
 * Keeps the registered state behaviour types and makes new instances from them. Types are found by
 * name or by an instance's C++ type, and Clone uses the second way to turn a prototype into a
 * separate object.
 */
#include "platform/anim/StateMachineBehaviour.h"

#include "platform/core/Log.h"

namespace eng {

const StateBehaviourType::Field* StateBehaviourType::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    static StateBehaviourRegistry r;
    return r;
}

void StateBehaviourRegistry::Insert(std::unique_ptr<StateBehaviourType> info) {
    if (byName_.count(info->name)) Log::Error("state behaviour type {} registered twice", info->name);
    // byName_ owns the description and byType_ only points to it, so the pointer is taken before
    // ownership moves.
    byType_[info->type] = info.get();
    byName_[info->name] = std::move(info);
}

const StateBehaviourType* StateBehaviourRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const StateBehaviourType* StateBehaviourRegistry::Find(const StateMachineBehaviour& b) const {
    // typeid gives the object's dynamic type here, because the base class has virtual functions.
    auto it = byType_.find(typeid(b));
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Clone(const StateMachineBehaviour& b) const {
    const StateBehaviourType* t = Find(b);
    if (!t) return nullptr;
    std::unique_ptr<StateMachineBehaviour> copy = t->create();
    // Members that were not registered keep the values their constructor gave them.
    for (auto& f : t->fields) f.copy(*copy, b);
    return copy;
}

}  // namespace eng
