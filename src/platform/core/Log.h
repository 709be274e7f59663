#pragma once
// Plain-text diagnostic log. Lines go to every sink; tests install a capture sink.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, const std::string& line);
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }

    // Returns an id for RemoveSink. Sinks see lines at or above the minimum level.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    // Optional prefix source (the driver's --log-time); empty function = no prefix.
    static void SetPrefix(std::function<std::string()> prefix);
    // Count of error lines since start; the driver uses it for its exit status.
    static int ErrorCount();
    static void ResetErrorCount();
};

// Collects lines while alive; used by tests to assert on diagnostics.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace eng
