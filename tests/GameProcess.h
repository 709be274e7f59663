#pragma once
// Runs the real game binary and collects what it printed, for tests of whole runs.
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct RunResult {
    int status = -1;  // exit status, -1 when the game did not exit normally
    std::string output;
};

// Runs a shell command line and collects its standard output.
inline RunResult RunShell(const std::string& cmd) {
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// `env` is put in front of the command (e.g. "DISPLAY=:1"); stderr is merged into the output.
// The promotion catalogue is asked of a closed local port, so a test run never leaves the
// machine; a test that serves one passes its own --promo-url.
inline RunResult RunGame(const std::string& args, const std::string& env = "") {
    std::string promo = args.find("--promo-url") == std::string::npos ? " --promo-url http://127.0.0.1:1/" : "";
    return RunShell(env + " '" + std::string(STORMCAPE_BINARY) + "' " + args + promo + " 2>&1");
}

}  // namespace testsupport
