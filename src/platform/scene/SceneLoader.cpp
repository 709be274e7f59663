/*
 * Builds game objects from JSON lists and copies existing trees of them. BuildObjects makes three
 * passes: it creates the objects, links parents, then reads component fields, because parents and
 * field values may name objects that come later in the list. The work goes into a local tree that
 * is handed over only when no error was added. An entry that names a template asks
 * Templates::Find, which builds that template's file through BuildObjects again and caches the
 * result, so nested templates recurse between the two. CloneTree makes the copies for template
 * instances and for Spawn, which gives them to the current world and wakes the root last.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/core/FileRead.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <set>
#include <sstream>

namespace eng {

// Both failure paths put the file path in front of the message, so callers can pass `error` on as
// it is. `error` is left untouched on success.
bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& error) {
    std::string text;
    std::string problem;
    files::ReadResult read = files::ReadRegularFile(path, files::kMaxContentBytes, text, problem);
    if (read != files::ReadResult::Ok) {
        // A missing file gets a fixed message; other read failures carry the reason given by the
        // reader.
        error = path.string() + (read == files::ReadResult::Missing ? ": cannot open file" : ": file " + problem);
        return false;
    }
    if (!json::Parse(text, out, problem)) {
        error = path.string() + ": malformed JSON (" + problem + ")";
        return false;
    }
    return true;
}

namespace {

// A key outside this set is an error, so a misspelt key refuses the file instead of being ignored.
// A new key must be added here as well as handled in BuildObjects.
const std::set<std::string> kObjectKeys = {"id",       "name",     "tag",   "layer",      "active",   "parent",
                                           "position", "rotation", "scale", "components", "template", "overrides"};

// A component's "fields" object, held back until every object exists and has its parent. `fields`
// points into the JSON document, so the document must outlive the last pass of BuildObjects.
// `object` keeps the name to use in error messages, since the context has moved on by then.
struct PendingFields {
    Component* component;
    const Json* fields;
    std::string object;
};

// A missing key counts as success and leaves `v` alone, so the caller's starting value stands.
bool ReadVec(const Json& e, const char* key, Vec3& v, LoadContext& ctx) {
    if (!e.contains(key)) return true;
    return FieldIO<Vec3>::Read(e[key], v, ctx);
}

// Adds or changes the components named in `list` on `go`; field values are read later.
bool ApplyComponents(GameObject* go, const Json& list, LoadContext& ctx, std::vector<PendingFields>& pending,
                     bool mayReuse) {
    if (!list.is_array()) {
        ctx.Fail("\"components\" must be a list");
        return false;
    }
    // A bad entry is skipped or partly applied and the loop goes on, so one run reports the
    // problems of the whole list.
    bool ok = true;
    for (auto& ce : list) {
        if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
            ctx.Fail("a component needs a \"type\": " + json::Excerpt(ce));
            ok = false;
            continue;
        }
        std::string type = ce["type"].get<std::string>();
        for (auto& [k, v] : ce.items())
            if (k != "type" && k != "enabled" && k != "fields") {
                ctx.Fail("component " + type + ": unknown key '" + k + "'");
                ok = false;
            }
        const TypeInfo* info = Registry::Get().Find(type);
        if (!info) {
            ctx.Fail("unknown component type '" + type + "'");
            ok = false;
            continue;
        }
        // Types are compared by their registry entry. The search doesn't stop at the first match,
        // so with two components of one type the last one is changed. With `mayReuse`, a second
        // list entry of the same type also lands on the component the first one attached; without
        // it, each entry attaches a new component.
        Component* c = nullptr;
        if (mayReuse)
            for (auto& existing : go->components())
                if (Registry::Get().Find(*existing) == info) c = existing.get();
        if (!c) {
            // This is reached only when nothing was reused, so a type without a create function
            // can still be changed on a copy that already has it.
            if (!info->create) {
                ctx.Fail("component type '" + type + "' cannot be created from a file");
                ok = false;
                continue;
            }
            c = go->Attach(info->create());
        }
        // Without this key the flag stays as it is, which for a reused component is the value
        // copied from the template. On a component that isn't a Behaviour the key is an error even
        // when its value is a boolean.
        if (ce.contains("enabled")) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!ce["enabled"].is_boolean() || !b) {
                ctx.Fail("component " + type + ": \"enabled\" must be true or false on a behaviour");
                ok = false;
            } else {
                b->SetEnabled(ce["enabled"].get<bool>());
            }
        }
        if (ce.contains("fields")) {
            if (!ce["fields"].is_object()) {
                ctx.Fail("component " + type + ": \"fields\" must be an object");
                ok = false;
            } else {
                // Queue order is kept: when an entry's "components" and its "overrides" set the
                // same field of one component, the override is read later and wins.
                pending.push_back({c, &ce["fields"], ctx.object});
            }
        }
    }
    return ok;
}

// Levels from `t` up to its root, `t` included; counts no further than past the limit.
int DepthOf(const Transform* t) {
    // Null gives 0 and a root gives 1. With a limit of 100 the count stops at 101, which is enough
    // to fail the comparison and also bounds the walk.
    int depth = 0;
    for (; t && depth <= kMaxHierarchyDepth; t = t->parent()) ++depth;
    return depth;
}

// Levels from `t` down to its deepest descendant, `t` included, level by level (not by
// recursion: the subtree is not yet known to be shallow); stops counting past the limit.
int HeightOf(const Transform* t) {
    // A leaf gives 1. `level` holds one generation and `next` collects its children; swapping them
    // reuses both buffers.
    std::vector<const Transform*> level{t}, next;
    int height = 0;
    while (!level.empty() && height <= kMaxHierarchyDepth) {
        ++height;
        next.clear();
        for (const Transform* x : level) next.insert(next.end(), x->children().begin(), x->children().end());
        level.swap(next);
    }
    return height;
}

}  // namespace

bool BuildObjects(const Json& objects, const std::string& file, ObjectTree& out, std::vector<std::string>& errors) {
    // `errors` may already hold messages from the caller, so success is judged by growth past this
    // size and not by an empty list.
    size_t firstError = errors.size();
    ObjectTree tree;
    // Keyed by the entry's "id", which can differ from the object's name. Objects inside a
    // template copy aren't entered here; they are reached by a path from the instance's id.
    std::map<std::string, GameObject*> ids;
    std::vector<std::pair<GameObject*, std::string>> parents;
    std::vector<PendingFields> pending;
    LoadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    // Captures `ids` by reference, so it sees objects added after this point. For "boat/mast/lamp"
    // it looks up "boat" and then follows "mast/lamp" below it; without a slash, substr takes the
    // whole text as the id.
    ctx.resolveObject = [&ids](const std::string& id) -> GameObject* {
        // "id" or "id/child/path" into a template instance.
        auto slash = id.find('/');
        auto it = ids.find(id.substr(0, slash));
        if (it == ids.end()) return nullptr;
        if (slash == std::string::npos) return it->second;
        Transform* t = it->second->transform()->Find(id.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    };
    ctx.resolveTemplate = [&errors](const std::string& name) { return Templates::Get().Find(name, &errors); };

    if (!objects.is_array()) {
        errors.push_back(file + ": \"objects\" must be a list");
        return false;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const Json& e = objects[i];
        // Until the id has been read, messages name the entry by its position, counting from "#0".
        ctx.object = "#" + std::to_string(i);
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) {
            ctx.Fail("every object needs a text \"id\"");
            continue;
        }
        std::string id = e["id"].get<std::string>();
        ctx.object = id;
        for (auto& [k, v] : e.items())
            if (!kObjectKeys.count(k)) ctx.Fail("unknown key '" + k + "'");
        // The first object keeps the id and the second entry is skipped, so later references in
        // this run still resolve to one object.
        if (ids.count(id)) {
            ctx.Fail("duplicate object id");
            continue;
        }
        GameObject* go = nullptr;
        if (e.contains("template")) {
            if (!e["template"].is_string()) {
                ctx.Fail("\"template\" must be a name");
                continue;
            }
            // Collected apart from `errors` so that the line naming this entry comes first and the
            // reasons from the template file follow it.
            std::vector<std::string> templateErrors;
            GameObject* t = Templates::Get().Find(e["template"].get<std::string>(), &templateErrors);
            if (!t) {
                ctx.Fail("unknown template '" + e["template"].get<std::string>() + "'");
                errors.insert(errors.end(), templateErrors.begin(), templateErrors.end());
                continue;
            }
            // Used for this one copy and then dropped: CloneTree has already redirected the inner
            // references when it returns.
            RemapTable map;
            go = CloneTree(t, tree, map);
        } else {
            auto owned = std::make_unique<GameObject>(id);
            // The raw pointer stays valid when ownership moves into `tree`, because the object
            // itself doesn't move.
            go = owned.get();
            tree.objects.push_back(std::move(owned));
        }
        ids[id] = go;
        if (e.contains("name")) {
            if (e["name"].is_string())
                go->name = e["name"].get<std::string>();
            else
                ctx.Fail("\"name\" must be text");
        } else if (!e.contains("template")) {
            // Reached for plain objects only. An instance without a "name" keeps the one copied
            // from the template's root.
            go->name = id;
        }
        if (e.contains("tag")) {
            if (e["tag"].is_string())
                go->tag = e["tag"].get<std::string>();
            else
                ctx.Fail("\"tag\" must be text");
        }
        if (e.contains("layer")) {
            int layer = -1;
            if (FieldIO<int>::Read(e["layer"], layer, ctx)) {
                if (layer < 0 || layer > 31)
                    ctx.Fail("\"layer\" must be 0 to 31");
                else
                    go->layer = layer;
            }
        }
        if (e.contains("active")) {
            if (e["active"].is_boolean())
                go->SetActive(e["active"].get<bool>());
            else
                ctx.Fail("\"active\" must be true or false");
        }
        // Starts from the current pose, so a missing key keeps what is there: the default for a
        // new object, the template's value for an instance.
        Vec3 p = go->transform()->localPosition(), r = go->transform()->localEulerAngles(),
             s = go->transform()->localScale();
        bool hasRot = e.contains("rotation");
        if (ReadVec(e, "position", p, ctx)) go->transform()->SetLocalPosition(p);
        // Set only when the file gives a rotation. Turning a stored rotation into Euler angles and
        // back need not return exactly the same value, so an untouched one is left alone.
        if (hasRot && ReadVec(e, "rotation", r, ctx)) go->transform()->SetLocalEulerAngles(r);
        if (ReadVec(e, "scale", s, ctx)) go->transform()->SetLocalScale(s);
        // Only the id is noted, because the parent may be listed further down. A null parent means
        // the same as no parent.
        if (e.contains("parent") && !e["parent"].is_null()) {
            if (e["parent"].is_string())
                parents.emplace_back(go, e["parent"].get<std::string>());
            else
                ctx.Fail("\"parent\" must be an object id");
        }
        // On a template instance an entry may change a copied component; on a plain object each
        // entry attaches a new one.
        if (e.contains("components")) ApplyComponents(go, e["components"], ctx, pending, e.contains("template"));
        if (e.contains("overrides")) {
            if (!e.contains("template") || !e["overrides"].is_array()) {
                ctx.Fail("\"overrides\" is a list and only for template instances");
            } else {
                for (auto& o : e["overrides"]) {
                    if (!o.is_object() || !o.contains("path") || !o["path"].is_string()) {
                        ctx.Fail("an override needs a \"path\"");
                        continue;
                    }
                    // The path starts at the instance's root, whose copied children already exist.
                    // Objects that other entries hang under it aren't linked until the next pass.
                    Transform* t = go->transform()->Find(o["path"].get<std::string>());
                    if (!t) {
                        ctx.Fail("override path '" + o["path"].get<std::string>() + "' not found in the template");
                        continue;
                    }
                    for (auto& [k, v] : o.items())
                        if (k != "path" && k != "active" && k != "components")
                            ctx.Fail("unknown key '" + k + "' in an override");
                    if (o.contains("active") && o["active"].is_boolean())
                        t->gameObject()->SetActive(o["active"].get<bool>());
                    if (o.contains("components")) ApplyComponents(t->gameObject(), o["components"], ctx, pending, true);
                }
            }
        }
    }
    // Second pass: all ids are known, so a child may be listed before its parent.
    for (auto& [go, pid] : parents) {
        ctx.object = go->name;
        GameObject* p = ctx.resolveObject(pid);
        if (!p) {
            ctx.Fail("unknown parent id '" + pid + "'");
            continue;
        }
        // Links made earlier in this loop count. If A names B as parent and B names A, A goes
        // under B first; then B's request finds A already below B and is refused.
        if (p->transform()->IsChildOf(go->transform())) {
            ctx.Fail("parent '" + pid + "' would make a cycle");
            continue;
        }
        // Checked before the move: moving a subtree already walks it by recursion.
        if (DepthOf(p->transform()) + HeightOf(go->transform()) > kMaxHierarchyDepth) {
            ctx.Fail("objects nest deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
            break;  // the scene is refused; one line says why
        }
        // `false` keeps the local values, so the position, rotation and scale read from the file
        // are relative to the parent.
        go->transform()->SetParent(p->transform(), false);
    }
    // Third pass: with parents linked, a field value can refer to any object in the list, by id or
    // by a path through its children.
    for (auto& pf : pending) {
        ctx.object = pf.object;
        const TypeInfo* info = Registry::Get().Find(*pf.component);
        for (auto& [key, val] : pf.fields->items()) {
            const TypeInfo::Field* f = info ? info->FindField(key) : nullptr;
            if (!f) {
                ctx.Fail("component " + std::string(info ? info->name : "?") + ": unknown field '" + key + "'");
                continue;
            }
            // A copy, so the field name added to `object` doesn't carry over to the next message.
            // For field "speed" of "door" the text is door' field 'speed, which reads properly
            // once it stands between quotes.
            LoadContext fctx = ctx;
            fctx.object = pf.object + "' field '" + key;
            f->read(*pf.component, val, fctx);
        }
    }
    // On failure `out` is untouched, and `tree` destroys everything built so far as it goes out of
    // scope.
    if (errors.size() > firstError) return false;
    // Roots can be told apart only now, after the parent pass. Moving the owners below leaves the
    // objects in place, so these raw pointers stay valid.
    for (auto& o : tree.objects)
        if (!o->transform()->parent()) tree.roots.push_back(o.get());
    for (auto& o : tree.objects) out.objects.push_back(std::move(o));
    for (auto* r : tree.roots) out.roots.push_back(r);
    return true;
}

// Works in two steps: a recursive copy that fills `map`, then a pass that redirects references.
// `out` is appended to, with the new root first among the added objects.
GameObject* CloneTree(GameObject* root, ObjectTree& out, RemapTable& map) {
    std::vector<std::pair<Component*, const TypeInfo*>> cloned;
    // Held in a std::function so the lambda can call itself for the children.
    std::function<GameObject*(GameObject*, Transform*)> copy = [&](GameObject* src, Transform* parent) {
        auto go = std::make_unique<GameObject>(src->name);
        GameObject* raw = go.get();
        // Stored before the children are copied, so each copy comes after its parent in the list.
        out.objects.push_back(std::move(go));
        raw->tag = src->tag;
        raw->layer = src->layer;
        raw->SetActive(src->activeSelf());
        Transform* st = src->transform();
        Transform* t = raw->transform();
        t->SetLocalPosition(st->localPosition());
        t->SetLocalRotation(st->localRotation());
        t->SetLocalScale(st->localScale());
        // The copied root gets no parent here, even when the original has one; placing it is left
        // to the caller.
        if (parent) t->SetParent(parent, false);
        // Object and transform are both entered, so a reference of either kind can be redirected.
        map[src] = raw;
        map[st] = t;
        for (auto& c : src->components()) {
            // The new object already has a transform of its own, and a component waiting to be
            // destroyed must not come back to life in the copy.
            if (c.get() == st || c->DestroyRequested()) continue;
            const TypeInfo* info = Registry::Get().Find(*c);
            // A component that can't be cloned is logged and left out, and the rest of the tree is
            // still copied.
            std::unique_ptr<Component> made = info ? Registry::Get().Clone(*c) : nullptr;
            if (!made) {
                Log::Error("cannot copy a component of an unregistered type on '{}'", src->name);
                continue;
            }
            made->name = c->name;
            // Set before Attach, so the component joins its object with the right flag.
            if (made->IsBehaviour())
                static_cast<Behaviour&>(*made).SetEnabled(static_cast<const Behaviour&>(*c).enabled());
            Component* nc = raw->Attach(std::move(made));
            map[c.get()] = nc;
            cloned.emplace_back(nc, info);
        }
        for (Transform* child : st->children()) copy(child->gameObject(), t);
        return raw;
    };
    GameObject* r = copy(root, nullptr);
    // Must wait until the whole tree is copied: a component can refer to an object that comes
    // later in the walk and isn't in `map` before then.
    for (auto& [c, info] : cloned)
        for (auto& f : info->fields) f.remap(*c, map);
    return r;
}

Templates& Templates::Get() {
    static Templates t;
    return t;
}
// Templates already read stay cached when the directory changes; Clear drops them.
void Templates::SetDirectory(std::filesystem::path dir) { dir_ = std::move(dir); }
// Destroys the cached trees, so pointers returned earlier by Find must no longer be used.
void Templates::Clear() { trees_.clear(); }

GameObject* Templates::Find(const std::string& name, std::vector<std::string>* errors) {
    auto it = trees_.find(name);
    // The first root stands for the template, and it is the shared original: callers copy it with
    // CloneTree instead of placing it in a world.
    if (it != trees_.end()) return it->second.roots.empty() ? nullptr : it->second.roots.front();
    std::vector<std::string> local;
    std::vector<std::string>& errs = errors ? *errors : local;
    // `loading_` is the chain of templates being built right now. If A contains B and B contains
    // A, the chain is A, B when A is asked for again; without this test the two would load each
    // other without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        errs.push_back("template '" + name + "' includes itself");
        return nullptr;
    }
    auto path = dir_ / (name + ".json");
    Json doc;
    std::string error;
    if (!ReadJsonFile(path, doc, error)) {
        errs.push_back(error);
        for (auto& e : local) Log::Error("{}", e);
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("objects")) {
        errs.push_back(path.string() + ": a template file is an object with \"objects\"");
        for (auto& e : local) Log::Error("{}", e);
        return nullptr;
    }
    // On the chain only while its objects are built. It is removed before the result is checked,
    // so a failed template can be asked for again.
    loading_.push_back(name);
    ObjectTree tree;
    bool ok = BuildObjects(doc["objects"], path.string(), tree, errs);
    loading_.pop_back();
    if (!ok || tree.roots.empty()) {
        if (ok) errs.push_back(path.string() + ": template has no objects");
        for (auto& e : local) Log::Error("{}", e);
        return nullptr;
    }
    // Only a successful build is cached, so a failed template is read from disk again next time.
    // Adding more templates later doesn't move this entry.
    auto& stored = trees_[name] = std::move(tree);
    return stored.roots.front();
}

namespace {
// Returns null without an original or a current world. A null `position` or `rotation` leaves that
// part of the copied local pose alone.
GameObject* Spawn(GameObject* original, Transform* parent, const Vec3* position, const Quat* rotation) {
    World* w = World::Current();
    if (!original || !w) return nullptr;
    ObjectTree tree;
    RemapTable map;
    GameObject* root = CloneTree(original, tree, map);
    // The world takes ownership of the whole tree first; `root` still points at the same object
    // afterwards.
    for (auto& o : tree.objects) w->Adopt(std::move(o));
    // The parent comes first, so the position and rotation set next are final and aren't shifted
    // by a later change of parent.
    if (parent) root->transform()->SetParent(parent, false);
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    // Last, so code that runs on waking already sees the final parent and pose.
    w->Wake(root);
    return root;
}
}  // namespace

GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
    return Spawn(original, parent, &position, &rotation);
}
GameObject* Instantiate(GameObject* original, Transform* parent) { return Spawn(original, parent, nullptr, nullptr); }

}  // namespace eng
