#pragma once
// The component registry: every component type registers its name, its fields (read from
// scene files, written back, and copied when an object is cloned) and its named operations
// (called by buttons, events and messages).
//
// A clone is a freshly made component with every registered field (its bases' included) copied
// across; anything else on the component is runtime state and starts fresh in the copy. So a
// setting that must survive cloning is a registered field, and a cache or handle is not.
//
//   STORMCAPE_REGISTER(LazyLoad) {
//       r.Field("GO", &LazyLoad::GO);
//       r.Field("TimeDelay", &LazyLoad::TimeDelay);
//   }
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/OpArg.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

using Json = nlohmann::json;
using RemapTable = std::unordered_map<Object*, Object*>;

// What a field reader needs to resolve references while a file is read.
struct LoadContext {
    std::string file;
    std::string object;  // the object being read, for messages
    std::function<GameObject*(const std::string& id)> resolveObject;
    std::function<GameObject*(const std::string& name)> resolveTemplate;
    std::vector<std::string>* errors = nullptr;
    void Fail(const std::string& what) const;
};

// What a field writer needs to name referenced objects.
struct WriteContext {
    // The id a reference to `go` is written with; empty (or unset) writes the object's name.
    std::function<std::string(const GameObject* go)> idOf;
    std::string IdOf(const GameObject* go) const;
};

// FieldIO<V> reads V from JSON (reporting through the context), writes it back, and remaps the
// references inside it after a clone.
template <class T, class = void>
struct FieldIO;

// Copies a field's value into a clone: a described value (and a list of them) field by field,
// so that what it keeps beside its fields starts fresh; anything else by assignment.
template <class V>
void CopyValue(V& to, const V& from);

// Nested value types describe their own fields: static void Describe(StructBuilder<S>&).
template <class S>
class StructBuilder {
public:
    template <class V>
    StructBuilder& Field(const std::string& name, V S::*member) {
        fields_.push_back(
            {name, [member](S& s, const Json& j, LoadContext& ctx) { return FieldIO<V>::Read(j, s.*member, ctx); },
             [member](S& s, const RemapTable& m) { FieldIO<V>::Remap(s.*member, m); },
             [member](const S& s, const WriteContext& ctx) { return FieldIO<V>::Write(s.*member, ctx); },
             [member](S& to, const S& from) { CopyValue(to.*member, from.*member); }});
        return *this;
    }
    struct Entry {
        std::string name;
        std::function<bool(S&, const Json&, LoadContext&)> read;
        std::function<void(S&, const RemapTable&)> remap;
        std::function<Json(const S&, const WriteContext&)> write;
        std::function<void(S& to, const S& from)> copy;
    };
    const std::vector<Entry>& fields() const { return fields_; }

private:
    std::vector<Entry> fields_;
};

template <class S>
concept Described = requires(StructBuilder<S>& b) {
    S::Describe(b);
};

template <class S>
const StructBuilder<S>& DescriptionOf() {
    static const StructBuilder<S> b = [] {
        StructBuilder<S> x;
        S::Describe(x);
        return x;
    }();
    return b;
}

// A number, or "inf" / "-inf" (JSON has no infinity; an unbreakable joint's force is one).
bool ReadNumber(const Json& j, double& out, LoadContext& ctx);

Json WriteNonFinite(double v);  // "inf", "-inf", or null for not-a-number

template <class V>
struct IsList : std::false_type {};
template <class V>
struct IsList<std::vector<V>> : std::true_type {};

template <class V>
void CopyValue(V& to, const V& from) {
    if constexpr (Described<V>) {
        for (auto& f : DescriptionOf<V>().fields()) f.copy(to, from);
    } else if constexpr (IsList<V>::value) {
        if constexpr (Described<typename V::value_type>) {
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i) CopyValue(to[i], from[i]);
        } else {
            to = from;
        }
    } else {
        to = from;
    }
}

template <>
struct FieldIO<bool> {
    static bool Read(const Json& j, bool& v, LoadContext& ctx);
    static Json Write(bool v, const WriteContext&) { return v; }
    static void Remap(bool&, const RemapTable&) {}
};
template <>
struct FieldIO<std::string> {
    static bool Read(const Json& j, std::string& v, LoadContext& ctx);
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static void Remap(std::string&, const RemapTable&) {}
};
template <class N>
struct FieldIO<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static bool Read(const Json& j, N& v, LoadContext& ctx) {
        double d;
        if (!ReadNumber(j, d, ctx)) return false;
        if constexpr (std::is_integral_v<N>) {
            if (!(d >= static_cast<double>(std::numeric_limits<N>::lowest()) &&
                  d <= static_cast<double>(std::numeric_limits<N>::max()))) {
                ctx.Fail("number out of range");
                return false;
            }
            if (d != static_cast<double>(static_cast<long long>(d))) {
                ctx.Fail("expected a whole number");
                return false;
            }
        }
        v = static_cast<N>(d);
        return true;
    }
    static Json Write(N v, const WriteContext&) {
        if constexpr (std::is_floating_point_v<N>)
            if (!std::isfinite(v)) return WriteNonFinite(static_cast<double>(v));
        return v;
    }
    static void Remap(N&, const RemapTable&) {}
};
template <class E>
struct FieldIO<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& v, LoadContext& ctx) {
        int i;
        if (!FieldIO<int>::Read(j, i, ctx)) return false;
        v = static_cast<E>(i);
        return true;
    }
    static Json Write(E v, const WriteContext&) { return static_cast<int>(v); }
    static void Remap(E&, const RemapTable&) {}
};
template <>
struct FieldIO<Vec3> {
    static bool Read(const Json& j, Vec3& v, LoadContext& ctx);
    static Json Write(const Vec3& v, const WriteContext&);
    static void Remap(Vec3&, const RemapTable&) {}
};
template <>
struct FieldIO<Vec2> {
    static bool Read(const Json& j, Vec2& v, LoadContext& ctx);
    static Json Write(const Vec2& v, const WriteContext&);
    static void Remap(Vec2&, const RemapTable&) {}
};
template <>
struct FieldIO<Color> {
    static bool Read(const Json& j, Color& v, LoadContext& ctx);
    static Json Write(const Color& v, const WriteContext&);
    static void Remap(Color&, const RemapTable&) {}
};
template <>
struct FieldIO<Quat> {  // written as Euler degrees
    static bool Read(const Json& j, Quat& v, LoadContext& ctx);
    static Json Write(const Quat& v, const WriteContext&);
    static void Remap(Quat&, const RemapTable&) {}
};

// A reference: {"ref": "object-id"} (optionally "type": "Component"), {"template": "name"}, or null.
GameObject* ReadObjectRef(const Json& j, LoadContext& ctx, bool& ok);
// {"ref": id} for the object `o` is or belongs to, or null.
Json WriteObjectRef(const Object* o, const WriteContext& ctx);
template <class T>
struct FieldIO<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        bool ok = true;
        GameObject* go = ReadObjectRef(j, ctx, ok);
        if (!ok) return false;
        if (!go) {
            v.Reset();
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = go->transform();
        } else {
            T* c = go->GetComponent<T>();
            if (!c) {
                ctx.Fail("referenced object '" + go->name + "' has no component of the expected kind");
                return false;
            }
            v = c;
        }
        return true;
    }
    static Json Write(const Ref<T>& v, const WriteContext& ctx) { return WriteObjectRef(v.ObjectPtr(), ctx); }
    static void Remap(Ref<T>& v, const RemapTable& m) {
        Object* o = v.ObjectPtr();
        if (!o) return;
        auto it = m.find(o);
        if (it == m.end()) return;
        if constexpr (std::is_same_v<T, GameObject>)
            v = static_cast<GameObject*>(it->second);
        else
            v = dynamic_cast<T*>(it->second);
    }
};
template <class V>
struct FieldIO<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Fail("expected a list");
            return false;
        }
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldIO<V>::Read(j[i], out[i], ctx)) return false;
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<V>& v, const WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(FieldIO<V>::Write(x, ctx));
        return out;
    }
    static void Remap(std::vector<V>& v, const RemapTable& m) {
        for (auto& x : v) FieldIO<V>::Remap(x, m);
    }
};
template <class S>
struct FieldIO<S, std::enable_if_t<Described<S>>> {
    static bool Read(const Json& j, S& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Fail("expected an object");
            return false;
        }
        const auto& d = DescriptionOf<S>();
        for (auto& [key, val] : j.items()) {
            bool found = false;
            for (auto& f : d.fields())
                if (f.name == key) {
                    found = true;
                    if (!f.read(v, val, ctx)) return false;
                }
            if (!found) {
                ctx.Fail("unknown field '" + key + "'");
                return false;
            }
        }
        return true;
    }
    static Json Write(const S& v, const WriteContext& ctx) {
        Json out = Json::object();
        for (auto& f : DescriptionOf<S>().fields()) out[f.name] = f.write(v, ctx);
        return out;
    }
    static void Remap(S& v, const RemapTable& m) {
        for (auto& f : DescriptionOf<S>().fields()) f.remap(v, m);
    }
};

struct TypeInfo {
    struct Field {
        std::string name;
        std::function<bool(Component&, const Json&, LoadContext&)> read;
        std::function<void(Component&, const RemapTable&)> remap;
        std::function<void(Component& to, const Component& from)> copy;  // both of this type
        std::function<Json(const Component&, const WriteContext&)> write;
    };
    struct Op {
        std::string name;
        std::function<void(Component&, const OpArg&)> call;
    };
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for types that cannot be made
    std::vector<Field> fields;                           // after Find: the bases' fields, then the type's own
    std::vector<Op> ops;
    std::vector<std::string> bases;
    bool resolved = false;

    const Field* FindField(const std::string& n) const;
    const Op* FindOp(const std::string& n) const;
};

// Converts a call argument to what the operation takes; a missing one becomes the default.
template <class A>
std::decay_t<A> ArgAs(const OpArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        if (auto* i = std::get_if<int>(&a)) return *i != 0;
        return false;
    } else if constexpr (std::is_same_v<D, int>) {
        if (auto* i = std::get_if<int>(&a)) return *i;
        if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
        if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
        return 0;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&a)) return *f;
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        return 0.0f;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return std::string();
    } else if constexpr (std::is_pointer_v<D>) {
        if (auto* o = std::get_if<Object*>(&a)) return dynamic_cast<D>(*o);
        return nullptr;
    } else {
        static_assert(sizeof(D) == 0, "unsupported operation argument");
    }
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class V, class C>
    TypeBuilder& Field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(std::is_copy_assignable_v<V>, "a field is a value that can be copied into a clone");
        info_.fields.push_back(
            {name,
             [member](Component& c, const Json& j, LoadContext& ctx) {
                 return FieldIO<V>::Read(j, As<C>(c).*member, ctx);
             },
             [member](Component& c, const RemapTable& m) { FieldIO<V>::Remap(As<C>(c).*member, m); },
             [member](Component& to, const Component& from) { CopyValue(As<C>(to).*member, As<C>(from).*member); },
             [member](const Component& c, const WriteContext& ctx) {
                 return FieldIO<V>::Write(As<C>(c).*member, ctx);
             }});
        return *this;
    }
    // A field whose value names another file (a controller, a clip): `check` reports a bad one
    // through the context, so the scene is refused at load rather than running broken.
    template <class V, class C>
    TypeBuilder& Field(const std::string& name, V C::*member, bool (*check)(const V&, LoadContext&)) {
        Field(name, member);
        auto read = std::move(info_.fields.back().read);
        info_.fields.back().read = [read, member, check](Component& c, const Json& j, LoadContext& ctx) {
            return read(c, j, ctx) && check(As<C>(c).*member, ctx);
        };
        return *this;
    }
    template <class C>
    TypeBuilder& Op(const std::string& name, void (C::*fn)()) {
        info_.ops.push_back({name, [fn](Component& c, const OpArg&) { (static_cast<C&>(static_cast<T&>(c)).*fn)(); }});
        return *this;
    }
    template <class C, class A>
    TypeBuilder& Op(const std::string& name, void (C::*fn)(A)) {
        info_.ops.push_back(
            {name, [fn](Component& c, const OpArg& a) { (static_cast<C&>(static_cast<T&>(c)).*fn)(ArgAs<A>(a)); }});
        return *this;
    }
    TypeBuilder& Op(const std::string& name, std::function<void(T&, const OpArg&)> fn) {
        info_.ops.push_back({name, [fn](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }
    // Takes over the fields and operations of a registered base type.
    TypeBuilder& Inherit(const std::string& baseName) {
        info_.bases.push_back(baseName);
        return *this;
    }

private:
    template <class C>
    static C& As(Component& c) {
        return static_cast<C&>(static_cast<T&>(c));
    }
    template <class C>
    static const C& As(const Component& c) {
        return static_cast<const C&>(static_cast<const T&>(c));
    }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& Get();

    template <class T>
    bool Add(const char* name, void (*describe)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [name] {
                auto c = std::make_unique<T>();
                c->SetTypeName(name);
                return std::unique_ptr<Component>(std::move(c));
            };
        }
        TypeBuilder<T> b(*info);
        describe(b);
        Insert(std::move(info));
        return true;
    }

    const TypeInfo* Find(const std::string& name);
    const TypeInfo* Find(const Component& c);
    std::vector<std::string> TypeNames();

    // A fresh component of the same registered type as `c` with its registered fields copied
    // (references still pointing where the original's do: remap them for a copied tree). Null
    // for a type that is not registered or cannot be made.
    std::unique_ptr<Component> Clone(const Component& c);
    // The registered fields of `c` as a JSON object, as a scene file gives them.
    Json WriteFields(const Component& c, const WriteContext& ctx = {});

    // Calls a named operation on a component; false when its type has no such operation.
    bool Call(Component& c, const std::string& op, const OpArg& arg = {});

private:
    void Insert(std::unique_ptr<TypeInfo> info);
    void Resolve(TypeInfo& t, int depth);
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

#define STORMCAPE_REGISTER_AS(Type, Name)                                   \
    static void StormcapeDescribe_##Name(::eng::TypeBuilder<Type>& r);      \
    [[maybe_unused]] static const bool stormcape_registered_##Name =        \
        ::eng::Registry::Get().Add<Type>(#Name, &StormcapeDescribe_##Name); \
    static void StormcapeDescribe_##Name([[maybe_unused]] ::eng::TypeBuilder<Type>& r)
#define STORMCAPE_REGISTER(Type) STORMCAPE_REGISTER_AS(Type, Type)

}  // namespace eng
