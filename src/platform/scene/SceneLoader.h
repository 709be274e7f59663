#pragma once
// Scene and template files: JSON lists of objects, read into object trees, and deep copies
// of templates with their inner references remapped.
//
// An object entry: {"id", "name", "tag", "layer", "active", "parent", "position", "rotation"
// (Euler degrees), "scale", "components": [{"type", "enabled", "fields": {...}}]}, or a
// template instance {"id", "template": name, ... , "overrides": [{"path", "active",
// "components"}]} whose components entries change or add to the copy.
#include "platform/scene/Registry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Waking, activating, copying and destroying walk a hierarchy by recursion: a scene or
// template that nests objects deeper than this (template copies included) is refused.
inline constexpr int kMaxHierarchyDepth = 100;

struct ObjectTree {
    std::vector<std::unique_ptr<GameObject>> objects;  // parents before children
    std::vector<GameObject*> roots;
};

// Reads a list of object entries into `out`. On any error nothing is kept and every error
// (naming the file and the object) is added to `errors`.
bool BuildObjects(const Json& objects, const std::string& file, ObjectTree& out, std::vector<std::string>& errors);

// Deep copy of `root` and its children into `out`; `map` receives original -> copy for
// objects and components. Objects keep name, tag, layer, active flag and local pose; components
// are cloned through the registry (registered fields and the enabled flag; all else starts
// fresh). References that pointed inside the original point inside the copy.
GameObject* CloneTree(GameObject* root, ObjectTree& out, RemapTable& map);

// Template files under <content>/templates/<name>.json, read once and kept for the run.
class Templates {
public:
    static Templates& Get();
    void SetDirectory(std::filesystem::path dir);
    // The template's root object (never part of a world), or null with errors added.
    GameObject* Find(const std::string& name, std::vector<std::string>* errors = nullptr);
    void Clear();

private:
    std::filesystem::path dir_;
    std::vector<std::string> loading_;
    std::map<std::string, ObjectTree> trees_;
};

// Spawns a copy of `original` (a template or a scene object) into the current world.
GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
// Keeps the original's local pose, under `parent` when given.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& error);

}  // namespace eng
