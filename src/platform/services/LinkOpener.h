#pragma once
// The system's link opener: web links go to the desktop's browser or store handler by starting
// `xdg-open` with the link as its one argument (never through a shell). Links come from
// downloads and scenes, so only plain http and https links of a safe shape are handed on.
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// Starts a program detached from the game: argv[0] is looked up on PATH.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

// fork and exec (twice, so the program is not the game's child and leaves no zombie).
class ProcessLauncher final : public Launcher {
public:
    bool Launch(const std::vector<std::string>& argv) override;
};

// Remembers what would have been started; starts nothing.
class RecordingLauncher final : public Launcher {
public:
    bool Launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        return succeed;
    }
    std::vector<std::vector<std::string>> launched;
    bool succeed = true;
};

class LinkOpener {
public:
    explicit LinkOpener(Launcher& launcher, std::string program = "xdg-open")
        : launcher_(&launcher), program_(std::move(program)) {}
    // Starts links with another launcher from now on (the opener itself stays, for its users).
    void SetLauncher(Launcher& launcher) { launcher_ = &launcher; }

    // Opens an http or https link; anything else is refused with a log line. False when
    // refused or the opener could not be started.
    bool OpenUrl(const std::string& url);
    // Shows a folder of the game's own (an absolute path to an existing folder).
    bool OpenFolder(const std::filesystem::path& folder);

    // http:// or https://, a host, no spaces, quotes, control characters or characters a
    // shell would act on (backquote, $, ;, |, <, >, \). `why` says what is wrong.
    static bool IsSafeLink(const std::string& url, std::string& why);

private:
    Launcher* launcher_;
    std::string program_;
};

}  // namespace eng
