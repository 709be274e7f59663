#pragma once
// Parsing JSON from files with a bounded nesting depth, and quoting parsed values in error
// messages without printing unbounded input (a dump of deep input would recurse as deep).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace eng::json {

// Far deeper than any file of ours nests; deep enough input is an attack or damage.
inline constexpr int kMaxDepth = 64;
// At most this many characters of a value appear in a message.
inline constexpr size_t kMaxExcerpt = 80;

// Parses `text`; false with `error` (no input quoted beyond an excerpt) when it is not valid
// JSON, nests deeper than `maxDepth`, or holds a number no double can hold.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error, int maxDepth = kMaxDepth);

// A short, one-line rendering of `value` for messages: at most kMaxExcerpt characters, and
// containers are never walked deeper than their first level.
std::string Excerpt(const nlohmann::json& value);

}  // namespace eng::json
