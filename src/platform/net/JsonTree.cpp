/*
 * Reads JSON into a tree whose lookups give an empty tree, not an exception, when the key, index
 * or type does not match, so a chain like Member("a").At(0).Text() needs no checks between. Each
 * lookup copies the value it finds into a node of its own, so a child does not depend on its
 * parent's lifetime.
 */
#include "platform/net/JsonTree.h"

#include <nlohmann/json.hpp>

namespace eng {

struct JsonTree::Node {
    nlohmann::json value;
};

namespace {
// Thrown from the parser callback to stop parsing at once; being no nlohmann exception, it is told
// apart from a syntax error.
struct TooDeep {};
}  // namespace

JsonTree::JsonTree() = default;
JsonTree::~JsonTree() = default;
JsonTree::JsonTree(const JsonTree& o) = default;
JsonTree& JsonTree::operator=(const JsonTree& o) = default;

bool JsonTree::Parse(const std::string& text, JsonTree& out, std::string& why) {
    // Cleared first, so a failed parse leaves an empty tree and not the previous content.
    out.node_.reset();
    if (text.size() > kMaxText) {
        why = "the text is longer than " + std::to_string(kMaxText) + " bytes";
        return false;
    }
    auto node = std::make_shared<Node>();
    try {
        node->value = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    } catch (const nlohmann::json::exception& e) {
        why = "not JSON";
        if (auto* pe = dynamic_cast<const nlohmann::json::parse_error*>(&e))
            why += " (at byte " + std::to_string(pe->byte) + ")";
        return false;
    }
    out.node_ = std::move(node);
    return true;
}

bool JsonTree::IsNull() const { return !node_ || node_->value.is_null(); }
bool JsonTree::IsObject() const { return node_ && node_->value.is_object(); }
bool JsonTree::IsArray() const { return node_ && node_->value.is_array(); }

bool JsonTree::Has(const std::string& key) const { return IsObject() && node_->value.contains(key); }

JsonTree JsonTree::Member(const std::string& key) const {
    JsonTree t;
    if (!Has(key)) return t;
    // A copy of the member: catalogues are small.
    auto n = std::make_shared<Node>();
    n->value = node_->value.at(key);
    t.node_ = std::move(n);
    return t;
}

JsonTree JsonTree::At(size_t i) const {
    JsonTree t;
    if (!IsArray() || i >= node_->value.size()) return t;
    auto n = std::make_shared<Node>();
    n->value = node_->value.at(i);
    t.node_ = std::move(n);
    return t;
}

size_t JsonTree::Count() const {
    // nlohmann gives a string or number the size 1, hence the type test.
    if (!node_ || !(node_->value.is_array() || node_->value.is_object())) return 0;
    return node_->value.size();
}

// A string comes back without quotes, other values as compact JSON. An explicit null gives "null",
// while an empty tree gives an empty string.
std::string JsonTree::Text() const {
    if (!node_) return {};
    if (node_->value.is_string()) return node_->value.get<std::string>();
    return node_->value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng
