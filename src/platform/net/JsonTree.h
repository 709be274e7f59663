#pragma once
// A JSON reader for downloaded documents: the text is parsed whole (size and depth capped) into
// a tree the game walks by key and index. Reading a missing member or element gives an empty
// tree rather than failing, so a caller checks Has / IsArray where a value is required.
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

class JsonTree {
public:
    static constexpr size_t kMaxText = 1024 * 1024;
    static constexpr int kMaxDepth = 32;

    JsonTree();
    ~JsonTree();
    JsonTree(const JsonTree& o);
    JsonTree& operator=(const JsonTree& o);

    // False, with a short reason, for text that is too long, too deep or not JSON.
    static bool Parse(const std::string& text, JsonTree& out, std::string& why);

    bool IsNull() const;  // also a missing member
    bool IsObject() const;
    bool IsArray() const;
    bool Has(const std::string& key) const;  // an object with that member
    JsonTree Member(const std::string& key) const;
    JsonTree At(size_t i) const;
    size_t Count() const;  // elements of an array, members of an object, else 0
    // A string as it is; any other value in its JSON form ("12", "true", "[1,2]").
    std::string Text() const;

    struct Node;

private:
    std::shared_ptr<const Node> node_;
};

}  // namespace eng
