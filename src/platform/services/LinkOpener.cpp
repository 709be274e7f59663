/*
 * Checks a link or folder path, logs a refusal, and hands what passes to a launcher as two
 * arguments, the program first. The process launcher looks the program up before it forks, then
 * runs it in a grandchild while the game waits only for the short-lived process in between.
 * Success therefore means that the program was found and both forks worked, not that a page or
 * folder appeared.
 */
#include "platform/services/LinkOpener.h"

#include "platform/core/Log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace eng {

namespace {

constexpr size_t kMaxLink = 2048;

// The first executable `name` on PATH; empty when there is none.
std::string FindOnPath(const std::string& name) {
    // A name with a slash is already a path, so PATH is not searched for it.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // Empty entries are skipped. The last entry has no colon, so end becomes the size and start
    // moves past it: "/bin" goes from 0 to 5 and the loop stops.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string full = dir + "/" + name;
            if (access(full.c_str(), X_OK) == 0) return full;
        }
        start = end + 1;
    }
    return {};
}

// For log lines: a link from a download may be long or odd.
std::string Shown(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 120)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return s.size() > 120 ? out + "..." : out;
}

}  // namespace

bool ProcessLauncher::Launch(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::string program = FindOnPath(argv[0]);
    if (program.empty()) {
        Log::Warning("cannot open: \"{}\" is not installed", Shown(argv[0]));
        return false;
    }
    // Everything the children need is made before forking: they only call exec and _exit.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null.
    args.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // A session of its own keeps the program clear of signals sent to the game's terminal
            // group.
            setsid();
            execv(program.c_str(), args.data());
            // Reached only if execv failed; _exit skips the exit handlers and stream buffers
            // copied from the game.
            _exit(127);
        }
        // Exiting at once orphans the grandchild, so the system reaps it; code 1 reports a failed
        // second fork.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool LinkOpener::IsSafeLink(const std::string& url, std::string& why) {
    if (url.empty() || url.size() > kMaxLink) {
        why = url.empty() ? "empty link" : "link too long";
        return false;
    }
    std::string lower;
    for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t host = 0;
    if (lower.rfind("https://", 0) == 0)
        host = 8;
    else if (lower.rfind("http://", 0) == 0)
        host = 7;
    else {
        why = "not an http or https link";
        return false;
    }
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            why = "space, control or non-ASCII character in the link";
            return false;
        }
        static const std::string kRefused = "`$;|<>\\\"'{}^";
        if (kRefused.find(c) != std::string::npos) {
            why = std::string("character '") + c + "' in the link";
            return false;
        }
    }
    if (host >= url.size() || !(std::isalnum(static_cast<unsigned char>(url[host])) || url[host] == '[')) {
        why = "no host in the link";
        return false;
    }
    return true;
}

bool LinkOpener::OpenUrl(const std::string& url) {
    std::string why;
    if (!IsSafeLink(url, why)) {
        Log::Warning("link refused ({}): {}", why, Shown(url));
        return false;
    }
    if (!launcher_->Launch({program_, url})) {
        Log::Warning("cannot open the link {}", Shown(url));
        return false;
    }
    return true;
}

bool LinkOpener::OpenFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // With ec given, a failed lookup returns false instead of throwing.
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, ec)) {
        Log::Warning("cannot show the folder {}: not a folder", Shown(folder.string()));
        return false;
    }
    if (!launcher_->Launch({program_, folder.string()})) {
        Log::Warning("cannot show the folder {}", Shown(folder.string()));
        return false;
    }
    return true;
}

}  // namespace eng
