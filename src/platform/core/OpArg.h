#pragma once
// The optional argument of a named operation (buttons, events, messages call these).
#include <string>
#include <variant>

namespace eng {
class Object;
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;
}  // namespace eng
