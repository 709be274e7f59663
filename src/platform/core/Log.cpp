/*
 * Sends log lines to the registered sinks from one shared state, built on first use. Write drops
 * lines below the minimum level, adds the prefix and calls the sinks in id order. LogCapture is
 * such a sink, keeping the lines it receives while it lives.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int next = 1;
    LogLevel min = LogLevel::Info;
    std::function<std::string()> prefix;
    int errors = 0;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    auto& s = State();
    // Counted before the level test, so errors that are filtered out still count.
    if (level == LogLevel::Error) ++s.errors;
    if (level < s.min) return;
    std::string text = s.prefix ? s.prefix() + line : line;
    // Copy so a sink may remove itself while being called.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    s.sinks[s.next] = std::move(sink);
    return s.next++;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetMinLevel(LogLevel level) { State().min = level; }
LogLevel Log::MinLevel() { return State().min; }
void Log::SetPrefix(std::function<std::string()> prefix) { State().prefix = std::move(prefix); }
int Log::ErrorCount() { return State().errors; }
void Log::ResetErrorCount() { State().errors = 0; }

LogCapture::LogCapture() {
    // The sink holds `this`, so the capture must stay at its address until its destructor removes
    // the sink.
    id_ = Log::AddSink([this](LogLevel, const std::string& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }
bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }
// Counts lines, not occurrences: a line with the fragment twice adds 1.
int LogCapture::Count(const std::string& fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

}  // namespace eng
