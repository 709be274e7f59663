#include "platform/core/JsonLimits.h"

#include <fmt/format.h>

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
}  // namespace

bool Parse(const std::string& text, Json& out, std::string& error, int maxDepth) {
    int depth = 0;
    // Counted on the way in, so deep input is refused before it is all built.
    auto callback = [&](int /*parserDepth*/, Json::parse_event_t event, Json& /*parsed*/) {
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
            if (++depth > maxDepth) throw std::length_error("too deep");
        } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
            --depth;
        }
        return true;
    };
    try {
        Json doc = Json::parse(text, callback);
        out = std::move(doc);
        return true;
    } catch (const Json::parse_error& e) {
        // The parser counts the end of input as one more byte, so past the end means cut short.
        error = e.byte > text.size()
                    ? fmt::format("not valid JSON: it ends too early, truncated at {} bytes?", text.size())
                    : fmt::format("not valid JSON: error at byte {} of {}", e.byte, text.size());
    } catch (const std::length_error&) {
        error = fmt::format("not valid JSON here: nested more than {} levels deep", maxDepth);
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
