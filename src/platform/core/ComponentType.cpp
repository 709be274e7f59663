/*
 * Hands out type ids and keeps one table per most-derived component type, which Cast fills through
 * Learn as questions are asked.
 */
#include "platform/core/ComponentType.h"

#include "platform/core/Component.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace eng {

namespace {
int g_nextId = 0;
// Tables by most-derived type, for the run (components keep pointers to them).
std::unordered_map<std::type_index, std::unique_ptr<ComponentType>>& Tables() {
    static std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> t;
    return t;
}
}  // namespace

int ComponentType::NextId() { return g_nextId++; }

const ComponentType& ComponentType::ForType(const std::type_info& t) {
    auto& tables = Tables();
    auto it = tables.find(std::type_index(t));
    if (it != tables.end()) return *it->second;
    std::unique_ptr<ComponentType> made(new ComponentType(t));
    return *tables.emplace(std::type_index(t), std::move(made)).first->second;
}

const ComponentType& ComponentType::Of(const Component& c) { return ForType(typeid(c)); }

void ComponentType::Learn(size_t i, std::ptrdiff_t offset) const {
    // Ids are shared by every table, so some may be skipped here: learning id 5 in a table of two
    // entries grows it to six and leaves 2 to 4 unknown.
    if (i >= casts_.size()) casts_.resize(i + 1, kUnknown);
    casts_[i] = offset;
}

}  // namespace eng
