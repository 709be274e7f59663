#include "platform/core/JsonLimits.h"

#include <fmt/format.h>

#include <algorithm>

namespace eng::json {

using Json = nlohmann::json;

namespace {
std::string Clip(std::string text) {
    if (text.size() <= kMaxExcerpt) return text;
    size_t cut = kMaxExcerpt - 3;
    // Never cut a UTF-8 sequence in half.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// The deepest nesting of lists and objects in `text`, counted outside strings; stops counting
// past `limit`. Malformed text is the parser's to report.
int DepthOf(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

bool Parse(const std::string& text, Json& out, std::string& error, int maxDepth) {
    // Counted before parsing, so deep input is refused before any of it is built; and without
    // the parser's per-value callback, which rescans a list at the end of each of its objects
    // (quadratic in a long list of objects).
    if (DepthOf(text, maxDepth) > maxDepth) {
        error = fmt::format("not valid JSON here: nested more than {} levels deep", maxDepth);
        return false;
    }
    try {
        Json doc = Json::parse(text);
        out = std::move(doc);
        return true;
    } catch (const Json::parse_error& e) {
        // The parser counts the end of input as one more byte, so past the end means cut short.
        error = e.byte > text.size()
                    ? fmt::format("not valid JSON: it ends too early, truncated at {} bytes?", text.size())
                    : fmt::format("not valid JSON: error at byte {} of {}", e.byte, text.size());
    } catch (const Json::out_of_range&) {
        error = "not valid JSON here: a number is too large";
    } catch (const Json::exception& e) {
        error = fmt::format("not valid JSON: {}", Clip(e.what()));
    }
    return false;
}

std::string Excerpt(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return value.empty() ? "{}"
                                 : fmt::format("an object of {} key{}", value.size(), value.size() == 1 ? "" : "s");
        case Json::value_t::array:
            return value.empty() ? "[]"
                                 : fmt::format("a list of {} item{}", value.size(), value.size() == 1 ? "" : "s");
        case Json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            // Shorten before quoting so a huge string is never copied whole.
            std::string head = s.size() > kMaxExcerpt ? s.substr(0, kMaxExcerpt) : s;
            std::string quoted = Json(head).dump(-1, ' ', false, Json::error_handler_t::replace);
            if (s.size() > kMaxExcerpt) quoted.insert(quoted.size() - 1, "...");
            return Clip(quoted);
        }
        default: return Clip(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

}  // namespace eng::json
