#pragma once
// Scripts that sit on animation states and hear when their state is entered, updated and left.
// They are not components: each animator owns one instance per behaviour entry of each state
// (cloned from the controller file's prototype: a fresh instance with the registered fields
// copied) for its lifetime.
//
// Types register like components, in the type's .cpp inside its namespace:
//   STORMCAPE_REGISTER_STATE_BEHAVIOUR(vMeleeAttackControl) {
//       r.Field("startDamage", &vMeleeAttackControl::startDamage);
//   }
// and a controller file names them: {"type": "vMeleeAttackControl", "fields": {"startDamage": 0.1}}.
#include "platform/scene/Registry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    StateMachineBehaviour() = default;
    StateMachineBehaviour(const StateMachineBehaviour&) = delete;  // cloned through the field list
    StateMachineBehaviour& operator=(const StateMachineBehaviour&) = delete;
    virtual ~StateMachineBehaviour() = default;

    // Order within one animator update: see Animator.h. `state` describes this behaviour's state.
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}

    // The registered type name ("" for a type that never registered).
    const char* TypeName() const { return typeName_; }
    void SetTypeName(const char* n) { typeName_ = n; }

private:
    const char* typeName_ = "";
};

struct StateBehaviourType {
    struct Field {
        std::string name;
        std::function<bool(StateMachineBehaviour&, const Json&, LoadContext&)> read;
        std::function<void(StateMachineBehaviour& to, const StateMachineBehaviour& from)> copy;
    };
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    std::vector<Field> fields;

    const Field* FindField(const std::string& n) const;
};

template <class T>
class StateBehaviourBuilder {
public:
    explicit StateBehaviourBuilder(StateBehaviourType& info) : info_(info) {}
    template <class V, class C>
    StateBehaviourBuilder& Field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name,
                                [member](StateMachineBehaviour& b, const Json& j, LoadContext& ctx) {
                                    return FieldIO<V>::Read(j, static_cast<C&>(static_cast<T&>(b)).*member, ctx);
                                },
                                [member](StateMachineBehaviour& to, const StateMachineBehaviour& from) {
                                    CopyValue(static_cast<C&>(static_cast<T&>(to)).*member,
                                              static_cast<const C&>(static_cast<const T&>(from)).*member);
                                }});
        return *this;
    }

private:
    StateBehaviourType& info_;
};

class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Get();

    template <class T>
    bool Add(const char* name, void (*describe)(StateBehaviourBuilder<T>&)) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        static_assert(std::is_default_constructible_v<T>, "state behaviours are made from files");
        auto info = std::make_unique<StateBehaviourType>();
        info->name = name;
        info->type = typeid(T);
        info->create = [name] {
            auto b = std::make_unique<T>();
            b->SetTypeName(name);
            return std::unique_ptr<StateMachineBehaviour>(std::move(b));
        };
        StateBehaviourBuilder<T> builder(*info);
        describe(builder);
        Insert(std::move(info));
        return true;
    }

    const StateBehaviourType* Find(const std::string& name) const;
    const StateBehaviourType* Find(const StateMachineBehaviour& b) const;
    // A fresh instance of `b`'s registered type with its registered fields copied; null for an
    // unregistered type.
    std::unique_ptr<StateMachineBehaviour> Clone(const StateMachineBehaviour& b) const;

private:
    void Insert(std::unique_ptr<StateBehaviourType> info);
    std::map<std::string, std::unique_ptr<StateBehaviourType>> byName_;
    std::unordered_map<std::type_index, StateBehaviourType*> byType_;
};

#define STORMCAPE_REGISTER_STATE_BEHAVIOUR_AS(Type, Name)                                               \
    static void StormcapeDescribeStateBehaviour_##Name(::eng::StateBehaviourBuilder<Type>& r);          \
    [[maybe_unused]] static const bool stormcape_state_behaviour_registered_##Name =                    \
        ::eng::StateBehaviourRegistry::Get().Add<Type>(#Name, &StormcapeDescribeStateBehaviour_##Name); \
    static void StormcapeDescribeStateBehaviour_##Name([[maybe_unused]] ::eng::StateBehaviourBuilder<Type>& r)
#define STORMCAPE_REGISTER_STATE_BEHAVIOUR(Type) STORMCAPE_REGISTER_STATE_BEHAVIOUR_AS(Type, Type)

}  // namespace eng
