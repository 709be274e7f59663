#pragma once
// The headless driver's script: one action per line, "<seconds> <verb> <args>", with the verbs
// click <name-or-label>, press <input>, release <input>, axis <name> <value>, quit.
// "#" starts a comment. Seconds count simulated real time from the start of the run.
#include <string>
#include <vector>

namespace app {

struct ScriptAction {
    double at = 0;
    std::string verb;
    std::string arg;
    float value = 0;
    int line = 0;
};

// Parses a whole script; on a bad line returns false with a message naming the line.
bool ParseScript(const std::string& text, std::vector<ScriptAction>& out, std::string& error);

class ScriptRunner {
public:
    explicit ScriptRunner(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}
    // Runs every action due by `realTime`. Returns false once a quit action ran.
    bool RunDue(double realTime);
    int failures() const { return failures_; }
    bool finished() const { return next_ >= actions_.size(); }

private:
    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
    int failures_ = 0;
};

}  // namespace app
