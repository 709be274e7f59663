#pragma once
// The main loop: the same frames with the window front end or headless.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    int fps = 60;           // headless frame rate; each frame lasts exactly 1/fps
    double seconds = -1;    // stop after this much simulated real time (< 0: no limit)
    long long frames = -1;  // or after this many frames
    std::string scene;      // start here instead of the splash
    std::string dataDir;
    bool dataDirGiven = false;  // an empty --data-dir is an error, not "use the default"
    uint64_t seed = 1;
    bool logTime = false;
    std::string script;
    std::string logLevel = "info";
    bool noSound = false;
    std::string windowed;  // "WxH"
    bool fullscreen = false;
    long long screenshotAfter = -1;  // window: save `screenshot` after this many frames, then quit
    std::string screenshot;          // PNG path for screenshotAfter
    std::string ads = "watch";       // headless advert viewer: watch, skip or none
    std::string stateLog;            // every 60 frames: frame, world-state hash and a summary
    std::string promoUrl;            // promotion catalogue for this run (empty: the setting)
    bool autoplay = false;           // the bot plays (game/bot)
    std::string level = "all";       // the bot's mission: "1".."20" or "all" (every one in order)
};

// The missions `--level` names ("all" or one number), in play order; empty when it names none.
std::vector<int> LevelsToPlay(const std::string& level);

// Longest --seconds accepted: about 31 years of play.
inline constexpr double kMaxSeconds = 1e9;

// Parses the command line. Returns -1 to go on, else the exit status (help, version, errors).
int ParseCommandLine(int argc, char** argv, Options& o);

// Runs the game; returns the process exit status. Catches every exception: one logged line
// and status 1, with the progress saved.
int Run(const Options& o);

}  // namespace app
