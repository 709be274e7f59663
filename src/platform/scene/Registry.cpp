/*
 * Holds the type registry and the JSON conversion for the basic field types. Types are inserted
 * with only their own fields and operations, and the first Find of a type merges in those of its
 * bases. Clone, WriteFields and Call all go through Find, so they work on the merged lists.
 * Readers report problems through LoadContext::Fail and return false, and the caller is expected
 * to stop there.
 */
#include "platform/scene/Registry.h"

#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace eng {

// Gives lines such as "a.json: object 'Door': expected text". Without an error list the message is
// dropped, but the reader still returns false.
void LoadContext::Fail(const std::string& what) const {
    if (errors) errors->push_back(file + ": object '" + object + "': " + what);
}

bool ReadNumber(const Json& j, double& out, LoadContext& ctx) {
    if (j == "inf" || j == "-inf") {
        out = j == "inf" ? HUGE_VAL : -HUGE_VAL;
        return true;
    }
    if (!j.is_number()) {
        ctx.Fail("expected a number, got " + json::Excerpt(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

// Meant for values already known not to be finite: an ordinary positive number would come out as
// "inf" too.
Json WriteNonFinite(double v) {
    if (std::isnan(v)) return nullptr;
    return v > 0 ? "inf" : "-inf";
}

bool FieldIO<bool>::Read(const Json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Fail("expected true or false, got " + json::Excerpt(j));
        return false;
    }
    v = j.get<bool>();
    return true;
}

bool FieldIO<std::string>::Read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Fail("expected text, got " + json::Excerpt(j));
        return false;
    }
    v = j.get<std::string>();
    return true;
}

namespace {
// The length must match n exactly. On failure out may be partly filled, so callers read into a
// local array and assign their value only on success.
bool ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " + json::Excerpt(j));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        double d;
        if (!ReadNumber(j[i], d, ctx)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace

bool FieldIO<Vec3>::Read(const Json& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    if (!ReadFloats(j, f, 3, ctx)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
bool FieldIO<Vec2>::Read(const Json& j, Vec2& v, LoadContext& ctx) {
    float f[2];
    if (!ReadFloats(j, f, 2, ctx)) return false;
    v = {f[0], f[1]};
    return true;
}
bool FieldIO<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        if (s.size() >= 7 && s[0] == '#') {
            try {
                unsigned long x = std::stoul(s.substr(1), nullptr, 16);
                // Six digits carry no alpha, so the value moves up a byte and gets full alpha:
                // "#ff8800" parses as 0xff8800, becomes 0xff8800ff, and yields 1, 136/255, 0 and
                // 1.
                if (s.size() == 7) x = (x << 8) | 0xff;
                v = {((x >> 24) & 0xff) / 255.0f, ((x >> 16) & 0xff) / 255.0f, ((x >> 8) & 0xff) / 255.0f,
                     (x & 0xff) / 255.0f};
                return true;
            } catch (...) {
            }
        }
        ctx.Fail("expected a colour like \"#ff8800\", got " + json::Excerpt(j));
        return false;
    }
    // Three numbers mean an opaque colour. Any other length falls through to the four-number read,
    // which reports the mismatch.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (!ReadFloats(j, f, 3, ctx)) return false;
        v = {f[0], f[1], f[2], 1.0f};
        return true;
    }
    float f[4];
    if (!ReadFloats(j, f, 4, ctx)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json FieldIO<Vec3>::Write(const Vec3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
Json FieldIO<Vec2>::Write(const Vec2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
Json FieldIO<Color>::Write(const Color& v, const WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
Json FieldIO<Quat>::Write(const Quat& v, const WriteContext& ctx) {
    return FieldIO<Vec3>::Write(math::EulerAngles(v), ctx);
}

bool FieldIO<Quat>::Read(const Json& j, Quat& v, LoadContext& ctx) {
    Vec3 e;
    if (!FieldIO<Vec3>::Read(j, e, ctx)) return false;
    v = math::Euler(e);
    return true;
}

// Null comes back both for a null reference and for a failure; only ok tells them apart, so
// callers must check it before using the result.
GameObject* ReadObjectRef(const Json& j, LoadContext& ctx, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        std::string id = j["ref"].get<std::string>();
        // A context with no resolver set treats each id as unknown.
        GameObject* go = ctx.resolveObject ? ctx.resolveObject(id) : nullptr;
        if (!go) {
            ctx.Fail("unknown object id '" + id + "'");
            ok = false;
        }
        return go;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        std::string name = j["template"].get<std::string>();
        GameObject* go = ctx.resolveTemplate ? ctx.resolveTemplate(name) : nullptr;
        if (!go) {
            ctx.Fail("unknown template '" + name + "'");
            ok = false;
        }
        return go;
    }
    ctx.Fail("expected {\"ref\": id}, {\"template\": name} or null, got " + json::Excerpt(j));
    ok = false;
    return nullptr;
}

// go must not be null, since its name is the fallback; WriteObjectRef checks this first.
std::string WriteContext::IdOf(const GameObject* go) const {
    std::string id = idOf ? idOf(go) : std::string();
    return id.empty() ? go->name : id;
}

// A component is written as the object it sits on, so which component was meant is not saved. The
// reader finds it again from the field's type.
Json WriteObjectRef(const Object* o, const WriteContext& ctx) {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<const Component*>(o)) go = c->gameObject();
    if (!go) return nullptr;
    return Json{{"ref", ctx.IdOf(go)}};
}

const TypeInfo::Field* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const TypeInfo::Op* TypeInfo::FindOp(const std::string& n) const {
    // Later registrations (the derived type's own) win over inherited ones.
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

// The registry is a local static because registrations run during static initialisation, in no
// fixed order across source files; the first caller creates it. The same first call installs the
// hook that routes GameObject messages to Call, and the second static keeps that to once.
Registry& Registry::Get() {
    static Registry r;
    static bool hooked = [] {
        GameObject::messageDispatch = [](Component& c, const std::string& op, const OpArg& arg) {
            return Registry::Get().Call(c, op, arg);
        };
        return true;
    }();
    (void)hooked;
    return r;
}

void Registry::Insert(std::unique_ptr<TypeInfo> info) {
    // Must come before the move below, which empties info. The TypeInfo itself stays at the same
    // address, so this plain pointer remains good while byName_ owns it.
    byType_[info->type] = info.get();
    byName_[info->name] = std::move(info);
}

// Runs on lookup rather than on insertion, because a base may be registered after the types that
// inherit it.
void Registry::Resolve(TypeInfo& t, int depth) {
    if (t.resolved || depth > 16) return;
    // Set before the bases are visited, so a circle of bases ends here and a second lookup does
    // not merge the lists again.
    t.resolved = true;
    std::vector<TypeInfo::Field> fields;
    std::vector<TypeInfo::Op> ops;
    for (auto& b : t.bases) {
        auto it = byName_.find(b);
        if (it == byName_.end()) {
            Log::Error("registry: type {} inherits unknown type {}", t.name, b);
            continue;
        }
        Resolve(*it->second, depth + 1);
        // A field the type declares itself replaces the base's field of that name. Operations are
        // all kept: base Open and Close plus an own Open give Open, Close, Open, and FindOp
        // searches from the back.
        for (auto& f : it->second->fields)
            if (!t.FindField(f.name)) fields.push_back(f);
        ops.insert(ops.end(), it->second->ops.begin(), it->second->ops.end());
    }
    fields.insert(fields.end(), t.fields.begin(), t.fields.end());
    ops.insert(ops.end(), t.ops.begin(), t.ops.end());
    // Stored only now, because FindField in the loop above must see just the type's own fields.
    t.fields = std::move(fields);
    t.ops = std::move(ops);
}

const TypeInfo* Registry::Find(const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    Resolve(*it->second, 0);
    return it->second.get();
}

const TypeInfo* Registry::Find(const Component& c) {
    // Matches the exact runtime type. An unregistered class derived from a registered one is not
    // found.
    auto it = byType_.find(typeid(c));
    if (it == byType_.end()) return nullptr;
    Resolve(*it->second, 0);
    return it->second;
}

std::vector<std::string> Registry::TypeNames() {
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    return out;
}

std::unique_ptr<Component> Registry::Clone(const Component& c) {
    const TypeInfo* t = Find(c);
    if (!t || !t->create) return nullptr;
    std::unique_ptr<Component> copy = t->create();
    // Each copy function casts both components to the registered type, which holds because create
    // came from the TypeInfo found for c.
    for (auto& f : t->fields) f.copy(*copy, c);
    return copy;
}

Json Registry::WriteFields(const Component& c, const WriteContext& ctx) {
    // An unregistered component gives an empty object rather than null.
    Json out = Json::object();
    if (const TypeInfo* t = Find(c))
        for (auto& f : t->fields) out[f.name] = f.write(c, ctx);
    return out;
}

// False means that the type or the operation was not found. An argument of the wrong kind still
// counts as a call, with ArgAs supplying a default where it cannot convert.
bool Registry::Call(Component& c, const std::string& op, const OpArg& arg) {
    const TypeInfo* t = Find(c);
    if (!t) return false;
    const TypeInfo::Op* o = t->FindOp(op);
    if (!o) return false;
    o->call(c, arg);
    return true;
}

}  // namespace eng
