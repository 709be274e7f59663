#include "app/Script.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace app {

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptAction>& out, std::string& error) {
    std::istringstream in(text);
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
        try {
            size_t used = 0;
            a.at = std::stod(at, &used);
            if (used != at.size() || !std::isfinite(a.at) || a.at < 0) throw std::invalid_argument(at);
        } catch (...) {
            error = "script line " + std::to_string(lineNo) + ": '" + at + "' is not a time in seconds";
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
            try {
                size_t used = 0;
                a.value = std::stof(value, &used);
                if (used != value.size() || !std::isfinite(a.value)) throw std::invalid_argument(value);
            } catch (...) {
                error = "script line " + std::to_string(lineNo) + ": '" + value + "' is not a number";
                return false;
            }
        } else if (a.verb == "quit") {
            if (!rest.empty()) {
                error = "script line " + std::to_string(lineNo) + ": quit takes no arguments";
                return false;
            }
        } else {
            error = "script line " + std::to_string(lineNo) + ": unknown verb '" + a.verb +
                    "' (click, press, release, axis, quit)";
            return false;
        }
        out.push_back(a);
    }
    // Actions run in time order; equal times keep their written order.
    std::stable_sort(out.begin(), out.end(), [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
    return true;
}

bool ScriptRunner::RunDue(double realTime) {
    while (next_ < actions_.size() && actions_[next_].at <= realTime + 1e-9) {
        const ScriptAction& a = actions_[next_++];
        if (a.verb == "click") {
            if (eng::Button* b = eng::FindClickableButton(a.arg)) {
                eng::Log::Info("script: click {}", a.arg);
                b->Click();
            } else if (eng::FindClickableButton(a.arg, false)) {
                ++failures_;
                eng::Log::Error("script line {}: button \"{}\" is behind an open panel", a.line, a.arg);
            } else {
                ++failures_;
                eng::Log::Error("script line {}: no active, interactable button named or labelled \"{}\"", a.line,
                                a.arg);
            }
        } else if (a.verb == "press") {
            eng::Input::SetButton(a.arg, true, "script");
        } else if (a.verb == "release") {
            eng::Input::SetButton(a.arg, false, "script");
        } else if (a.verb == "axis") {
            eng::Input::SetAxis(a.arg, a.value, "script");
        } else if (a.verb == "quit") {
            eng::Log::Info("script: quit");
            return false;
        }
    }
    return true;
}

}  // namespace app
