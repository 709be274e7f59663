#include "app/Script.h"

#include "platform/input/Bindings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

// Kept apart from the runner so the parser builds on its own (the fuzz target links only this).
namespace app {

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Plain decimal seconds ("12", "0.5", ".25"): what people write. stod would also take hex,
// exponents, "inf" and "nan", none of which belongs in a script.
bool ParseSeconds(const std::string& s, double& out) {
    size_t digits = 0, dots = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return false;
    }
    if (digits == 0 || dots > 1 || s.size() > 32) return false;
    out = std::stod(s);
    return std::isfinite(out);
}

// A script line may be anything; a message quotes only the start of a token.
std::string Short(const std::string& s) { return s.size() > 40 ? s.substr(0, 37) + "..." : s; }

bool KnownInput(const std::string& name) {
    static const std::vector<std::string_view> names = eng::inputs::BoundInputNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string InputList() {
    std::string out;
    for (std::string_view n : eng::inputs::BoundInputNames()) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}
}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptAction>& out, std::string& error) {
    // A byte order mark is how some editors start a UTF-8 file; it is no part of the first line.
    const bool bom = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string raw;
    int lineNo = 0;
    out.clear();
    while (std::getline(in, raw)) {
        ++lineNo;
        auto hash = raw.find('#');
        std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty()) continue;
        std::istringstream ls(line);
        ScriptAction a;
        a.line = lineNo;
        std::string at;
        ls >> at >> a.verb;
        if (!ParseSeconds(at, a.at)) {
            error = "script line " + std::to_string(lineNo) + ": '" + Short(at) + "' is not a time in seconds";
            return false;
        }
        std::string rest;
        std::getline(ls, rest);
        rest = Trim(rest);
        if (a.verb == "click" || a.verb == "press" || a.verb == "release") {
            if (rest.empty()) {
                error = "script line " + std::to_string(lineNo) + ": " + a.verb + " needs a name";
                return false;
            }
            a.arg = rest;
            if (a.verb != "click" && !KnownInput(a.arg)) {
                error = "script line " + std::to_string(lineNo) + ": no input named '" + Short(a.arg) + "' (" +
                        InputList() + ")";
                return false;
            }
        } else if (a.verb == "axis") {
            std::istringstream rs(rest);
            std::string value;
            auto sp = rest.find_last_of(" \t");
            if (sp == std::string::npos) {
                error = "script line " + std::to_string(lineNo) + ": axis needs a name and a value";
                return false;
            }
            a.arg = Trim(rest.substr(0, sp));
            value = Trim(rest.substr(sp + 1));
            if (!KnownInput(a.arg)) {
                error = "script line " + std::to_string(lineNo) + ": no input named '" + Short(a.arg) + "' (" +
                        InputList() + ")";
                return false;
            }
            try {
                size_t used = 0;
                a.value = std::stof(value, &used);
                if (used != value.size() || !std::isfinite(a.value)) throw std::invalid_argument(value);
            } catch (...) {
                error = "script line " + std::to_string(lineNo) + ": '" + Short(value) + "' is not a number";
                return false;
            }
        } else if (a.verb == "quit") {
            if (!rest.empty()) {
                error = "script line " + std::to_string(lineNo) + ": quit takes no arguments";
                return false;
            }
        } else {
            error = "script line " + std::to_string(lineNo) + ": unknown verb '" + Short(a.verb) +
                    "' (click, press, release, axis, quit)";
            return false;
        }
        out.push_back(a);
    }
    // Actions run in time order; equal times keep their written order.
    std::stable_sort(out.begin(), out.end(), [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
    return true;
}

}  // namespace app
