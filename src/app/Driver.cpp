/*
 * Turns the command line into Options, plays the game with them in a window or headless, and ends
 * with an exit status. ParseCommandLine fills and checks the options. Run resolves the folders,
 * takes the data lock and opens the log, in that order, then calls RunWithLog inside a try block.
 * RunWithLog sets up process-wide services such as settings, audio and preferences, loads the
 * first scene, runs the frames through the window or its own loop, and takes the services down.
 * The world's listeners refer to locals of RunWithLog, so the world has to go before they do.
 */
#include "app/Driver.h"

#include "app/DataLock.h"
#include "app/Paths.h"
#include "app/Script.h"
#include "app/StateLog.h"
#include "app/Window.h"
#include "game/bot/Autoplay.h"
#include "game/flow/ProgressKeys.h"
#include "game/promo/CallForData.h"
#include "platform/audio/Audio.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/net/Net.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/HouseAdverts.h"
#include "platform/services/PanelShareSheet.h"
#include "platform/services/SystemServices.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace app {

namespace {
constexpr double kAfterScriptSeconds = 10;  // headless, unlimited: time left after a script's end
// LevelsToPlay and the --level error text follow this number, but the --level help text spells out
// 20 and has to be changed with it.
constexpr int kLevels = 20;                 // the missions of the play scene
}  // namespace

std::vector<int> LevelsToPlay(const std::string& level) {
    std::vector<int> out;
    if (level == "all") {
        for (int n = 1; n <= kLevels; ++n) out.push_back(n);
        return out;
    }
    int n = 0;
    // Two characters at most keep n below 100, so the sum below cannot overflow. "7" and "07" both
    // give 7; "0" and "21" pass the digit loop but fail the range test and leave the list empty.
    if (level.empty() || level.size() > 2) return out;
    for (char c : level) {
        if (c < '0' || c > '9') return out;
        n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= kLevels) out.push_back(n);
    return out;
}

int ParseCommandLine(int argc, char** argv, Options& o) {
    CLI::App cli{"Stormcape: a third-person superhero action game."};
    cli.set_version_flag("--version", std::string("stormcape ") + STORMCAPE_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window, as fast as the machine allows");
    // The lower bound of 1 matters: RunWithLog divides by this value to get the frame length.
    cli.add_option("--fps", o.fps, "Headless frame rate (frames of 1/N s)")->check(CLI::Range(1, 1000));
    // NaN passes a "not negative" check and never compares past the end; a huge value would
    // overflow the frame count.
    const CLI::Validator seconds(
        [](std::string& text) -> std::string {
            double v = 0;
            // An empty string tells CLI11 that the value is accepted. At the top rate of 1000
            // frames a second, the largest value gives 1e9 * 1000 = 1e12 frames, which fits a long
            // long.
            if (CLI::detail::lexical_cast(text, v) && std::isfinite(v) && v >= 0 && v <= kMaxSeconds) return "";
            return fmt::format("wants a number of seconds from 0 to {:.0f}, not '{:.40}'", kMaxSeconds, text);
        },
        "SECONDS");
    auto* sec = cli.add_option("--seconds", o.seconds, "Stop after S seconds of simulated real time")->check(seconds);
    // Since the two limits exclude each other, RunWithLog can look at frames first without hiding
    // a given --seconds. Negative counts are refused, which leaves -1 free to mean "no limit".
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber)->excludes(sec);
    cli.add_option("--scene", o.scene, "Start in this scene instead of the splash");
    cli.add_option("--data-dir", o.dataDir, "Keep progress, settings and cache under DIR");
    cli.add_option("--seed", o.seed, "Seed for the game's randomness");
    cli.add_flag("--log-time", o.logTime, "Prefix each log line with the real and game time");
    cli.add_option("--script", o.script, "Drive the game from a script file")->check(CLI::ExistingFile);
    cli.add_option("--log-level", o.logLevel, "debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    cli.add_flag("--no-sound", o.noSound, "Play no sound");
    cli.add_option("--windowed", o.windowed, "Window size WxH");
    cli.add_flag("--fullscreen", o.fullscreen, "Start full screen");
    // For tests and store pictures: left out of --help, described in README.md.
    // Hidden options print blank names in CLI11's own "requires" errors, so the pair is checked below.
    auto* shotAfter =
        cli.add_option("--screenshot-after", o.screenshotAfter, "")->check(CLI::PositiveNumber)->group("");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "")->group("");
    cli.add_option("--ads", o.ads, "Headless: what the simulated advert viewer does (watch, skip, none)")
        ->check(CLI::IsMember({"watch", "skip", "none"}));
    cli.add_option("--promo-url", o.promoUrl, "Download the promotion catalogue from URL in this run");
    cli.add_flag("--autoplay", o.autoplay, "The bot plays: through the menus, then the missions --level names");
    cli.add_option("--level", o.level, "The bot's mission: 1 to 20, or all (every one in order; the default)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The check asks LevelsToPlay itself, so a level accepted here gives RunWithLog a
                // list with at least one entry, which its levels.front() needs.
                return LevelsToPlay(text).empty() ? fmt::format("wants 1 to {} or all, not '{:.20}'", kLevels, text)
                                                  : "";
            },
            "LEVEL"));
    cli.add_option("--state-log", o.stateLog, "Every 60 frames write the frame, a state hash and a summary to FILE");
    // CLI11 reports help and version requests as exceptions derived from ParseError. Their
    // handlers must stay above the general one, or both requests would print as errors and return
    // 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("stormcape %s\n", STORMCAPE_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "stormcape: %s (see --help)\n", e.what());
        return 2;
    }
    if (shotAfter->count() != shot->count()) {
        std::fprintf(stderr, "stormcape: --screenshot-after N and --screenshot FILE go together (see README.md)\n");
        return 2;
    }
    if (shot->count() && o.screenshot.empty()) {
        std::fprintf(stderr, "stormcape: --screenshot needs a file name\n");
        return 2;
    }
    o.dataDirGiven = cli.count("--data-dir") > 0;
    if (o.dataDirGiven && o.dataDir.empty()) {
        // An empty folder name would fall back to the player's real profile.
        std::fprintf(stderr, "stormcape: --data-dir needs a folder name (it was given an empty one)\n");
        return 2;
    }
    return -1;
}

namespace {

// "info" has no test of its own and takes the final return, as would a name not listed here.
eng::LogLevel LevelFrom(const std::string& s) {
    if (s == "debug") return eng::LogLevel::Debug;
    if (s == "warning") return eng::LogLevel::Warning;
    if (s == "error") return eng::LogLevel::Error;
    return eng::LogLevel::Info;
}

// stderr and stormcape.log; colour only on a terminal and never with NO_COLOR.
class LogOutputs {
public:
    explicit LogOutputs(const std::filesystem::path& file) : file_(file, std::ios::trunc) {
        // Descriptor 2 is stderr. NO_COLOR counts as soon as it is set, even to an empty value,
        // because only the pointer is tested.
        bool colour = isatty(2) && !std::getenv("NO_COLOR");
        // The sink keeps a pointer to this object, so the object must stay where it is while
        // registered. The destructor body removes the sink before the members, file_ among them,
        // are destroyed.
        id_ = eng::Log::AddSink([this, colour](eng::LogLevel lvl, const std::string& line) {
            const char* on = "";
            if (colour) on = lvl == eng::LogLevel::Error ? "\033[31m" : lvl == eng::LogLevel::Warning ? "\033[33m" : "";
            std::fprintf(stderr, "%s%s%s\n", on, line.c_str(), *on ? "\033[0m" : "");
            // Flushing after each line keeps the log complete up to the last message if the
            // process dies abruptly. When the file could not be opened, the lines still reach
            // stderr.
            if (file_) file_ << line << '\n' << std::flush;
        });
    }
    ~LogOutputs() { eng::Log::RemoveSink(id_); }

private:
    std::ofstream file_;
    int id_;
};

// Saves progress when the run is left by an exception: whatever was earned stays earned.
struct SaveWhenUnwinding {
    eng::Prefs& prefs;
    ~SaveWhenUnwinding() {
        // The count is above zero while an exception is unwinding RunWithLog; the normal path does
        // its own save at the end. The object is declared after prefs and before the world, so it
        // saves once the world is gone and while prefs still exists. The handlers in Run matter
        // too: without a matching handler, C++ need not unwind the stack at all.
        if (std::uncaught_exceptions() > 0) prefs.Save();
    }
};

// Returns 2 for an unusable script or state log, 7 when a named display cannot be opened and 3
// when the first scene fails to load. After the frames have run, the status starts from the
// world's exit code.
int RunWithLog(const Options& o, const Paths& paths) {
    std::string error;
    eng::NavMeshCache::SetDirectory(paths.cache);  // baked navmeshes outlive the run
    eng::Prefs::SetLogSink([](const std::string& l) { eng::Log::Warning("{}", l); });

    // The script is read and parsed in full before a window opens, so a syntax error ends the run
    // at once instead of partway through play.
    std::vector<ScriptAction> actions;
    if (!o.script.empty()) {
        std::string text;
        if (eng::files::ReadRegularFile(o.script, eng::files::kMaxScriptBytes, text, error) !=
            eng::files::ReadResult::Ok) {
            // A failed read that leaves no reason is reported as a missing file; the words
            // complete the sentence "the script X does not exist".
            if (error.empty()) error = "does not exist";
            std::fprintf(stderr, "stormcape: the script %s %s\n", o.script.c_str(), error.c_str());
            return 2;
        }
        if (!ParseScript(text, actions, error)) {
            std::fprintf(stderr, "stormcape: %s: %s\n", o.script.c_str(), error.c_str());
            return 2;
        }
    }

    StateLog stateLog;
    if (!o.stateLog.empty() && !stateLog.Open(o.stateLog, error)) {
        std::fprintf(stderr, "stormcape: %s\n", error.c_str());
        return 2;
    }

    bool headless = o.headless;
    std::unique_ptr<Window> window;
    if (!headless) {
        WindowOptions wo;
        if (!o.windowed.empty()) std::sscanf(o.windowed.c_str(), "%dx%d", &wo.width, &wo.height);
        wo.fullscreen = o.fullscreen;
        wo.screenshotAfter = o.screenshotAfter;
        wo.screenshotPath = o.screenshot;
        wo.screenshotDir = paths.data / "screenshots";
        std::string why;
        window = Window::Open(wo, why);
        if (!window && Window::DisplayNamed()) {
            // A display was asked for and is not there: running on unseen would help no one.
            eng::Log::Error("no window: {}; stopping (give --headless to run without one)", why);
            return 7;
        }
        if (!window) {
            eng::Log::Warning("no window: {}; running headless", why);
            // From here on the local flag decides, not o.headless. Sound stays off and the advert
            // viewer comes from o.ads, just as if --headless had been given.
            headless = true;
        }
    }

    // Seeding comes before the world is made and the first scene loads, so random draws during
    // loading follow --seed as well.
    eng::Random::Seed(o.seed);
    const char* contentEnv = std::getenv("STORMCAPE_CONTENT");
    // STORMCAPE_CONTENT replaces the built-in folder only when it is set and not empty.
    std::filesystem::path content = contentEnv && *contentEnv ? contentEnv : STORMCAPE_CONTENT_DIR;
    eng::Settings::Open(paths.config / "settings.json");
    eng::Audio::Init(!o.noSound && !headless);
    {
        // Every sound is checked at start so a broken one is reported now, not mid-mission.
        std::vector<std::string> clipErrors;
        eng::Audio::SetClipDirectory(content / "audio");
        eng::Audio::CheckClips(clipErrors);
    }
    // Settings apply at once: now, and on every change from the settings panel.
    auto applySound = [](const eng::SettingsValues& v) {
        eng::Audio::SetMasterVolume(v.masterVolume);
        eng::Audio::SetMusicVolume(v.musicVolume);
        eng::Audio::SetEffectsVolume(v.effectsVolume);
        eng::Audio::SetMute(v.mute);
    };
    applySound(eng::Settings::Get());
    int soundListener = eng::Settings::onChanged().AddListener(applySound);
    // Rebound keys reach the devices at once; the tables are rebuilt only when they changed.
    // The shadows switch reaches the renderer at once too.
    int controlsListener = 0;
    if (window) {
        window->SetControls(eng::Settings::Get().controls);
        window->SetShadows(eng::Settings::Get().shadows);
        // The listener holds a bare window pointer and its own copy of the last controls, which is
        // why the lambda is mutable. It must be removed before the window is destroyed; the
        // teardown below does that.
        controlsListener = eng::Settings::onChanged().AddListener(
            [w = window.get(), last = eng::Settings::Get().controls](const eng::SettingsValues& v) mutable {
                w->SetShadows(v.shadows);
                if (v.controls == last) return;
                last = v.controls;
                w->SetControls(v.controls);
            });
    }
    {
        eng::HouseAdverts::Settings ads;
        bool ok = true;
        // The result in ok goes unread because ParseCommandLine has already limited --ads to the
        // three known words. With a real window, o.ads has no effect.
        ads.viewer = headless ? eng::ParseAdViewer(o.ads, ok) : eng::AdViewer::Person;
        eng::AdvertPackage::SetInstance(std::make_unique<eng::HouseAdverts>(ads));
    }
    // Declared before the world so that it outlives it: the frame-end listener below holds a
    // reference to it.
    eng::Prefs prefs(paths.data / "prefs.json");
    eng::PlayerPrefs::Use(&prefs);
    SaveWhenUnwinding saveWhenUnwinding{prefs};
    eng::Input::Reset();
    auto world = std::make_unique<eng::World>();
    {
        // The real ways out: downloads, the browser, the share panel, the clipboard.
        world->GetSystem<eng::Net>().SetOnline(true);
        auto& services = eng::SystemServices::Of(*world);
        services.cacheDir = paths.cache;
        services.UseLauncher(std::make_unique<eng::ProcessLauncher>());
        services.UseClipboard(std::make_unique<eng::SdlClipboard>());
        services.UseShareSheet(std::make_unique<eng::PanelShareSheet>(services.opener(), services.clipboard()));
        game::CallForData::catalogueUrl = o.promoUrl;
    }
    if (o.logTime)
        eng::Log::SetPrefix(
            [] { return fmt::format("[real {:.3f} game {:.3f}] ", eng::Time::unscaledTime(), eng::Time::time()); });

    eng::SceneManager::Configure(world.get(), content, game::scenes::BuildList());
    // Added before the first LoadSceneNow, so the starting scene is logged like the later ones.
    eng::SceneManager::sceneLoaded().AddListener([](const std::string& name) {
        eng::Log::Info("Loaded scene \"{}\" at game time {:.2f} s", name, eng::Time::time());
    });
    // Saving at the end of the frame gathers all changes made during it into one write, and a
    // process killed later loses no more than the frame in progress.
    world->onFrameEnd.AddListener([&prefs] {
        if (prefs.Dirty()) prefs.Save();
    });
    if (stateLog.isOpen()) world->onFrameEnd.AddListener([&stateLog, &w = *world] { stateLog.FrameEnded(w); });

    std::string first = o.scene.empty() ? game::scenes::BuildList().front() : o.scene;
    std::unique_ptr<game::bot::Autoplay> bot;
    if (o.autoplay) {
        const std::vector<int> levels = LevelsToPlay(o.level);
        // Started on the play scene itself, the mission is the one the map would have stored.
        if (first == game::scenes::MainScene) eng::PlayerPrefs::SetInt(game::keys::CurrentLevel, levels.front());
        bot = std::make_unique<game::bot::Autoplay>(levels, static_cast<int>(o.seed));
        eng::Log::Info("autoplay: seed {}, level {}", o.seed, o.level);
    }
    // On failure the world is destroyed before the preferences are detached, the same order as in
    // the full teardown at the end.
    if (!eng::SceneManager::LoadSceneNow(first, &error)) {
        std::fprintf(stderr, "stormcape: cannot start scene \"%s\": %s\n", first.c_str(), error.c_str());
        eng::Log::SetPrefix(nullptr);
        world.reset();
        eng::PlayerPrefs::Use(nullptr);
        eng::NavMeshCache::SetDirectory({});
        return 3;
    }

    ScriptRunner script(std::move(actions));
    const double dt = 1.0 / o.fps;
    // A limit of -1 means none, and 0 stops the headless loop before its first frame. Rounding
    // matters: 0.29 s at 100 frames a second comes to 28.999999999999996 in floating point, which
    // must count as 29 frames and would be cut to 28 by a plain cast.
    long long limit =
        o.frames >= 0 ? o.frames : (o.seconds >= 0 ? static_cast<long long>(std::llround(o.seconds * o.fps)) : -1);
    long long frame = 0;
    // Taken after the first scene has loaded, so only scenes refused during play raise the count
    // and change the exit status.
    int contentErrorsAtStart = eng::SceneManager::ContentErrors();
    if (window) {
        // The window gets the same script and limit as the loop below and returns its frame count.
        // The bot is passed as a callback, which does nothing without --autoplay.
        frame = window->Run(*world, script, limit, [&bot, &w = *world] {
            if (bot) bot->BeforeFrame(w);
        });
    } else {
        // A script that has run out, with no limit given, would leave a headless run waiting
        // at full speed for nobody: it ends a little after the script's last action.
        const bool scripted = !o.script.empty();
        long long stopAt = -1;
        // Within a frame, the script and then the bot act before world->Frame, so the world sees
        // their input in that same frame. stopAt stays -1 until a finished script sets it.
        while (!world->quitRequested() && (limit < 0 || frame < limit) && (stopAt < 0 || frame < stopAt)) {
            eng::Input::NewFrame();
            // Time is worked out from the frame number instead of being summed, so rounding errors
            // do not build up: frame 90 at 60 frames a second is 1.5 s. A false result ends the
            // run before this frame is played or counted.
            if (!script.RunDue(static_cast<double>(frame) * dt)) break;
            if (bot) bot->BeforeFrame(*world);
            // The stopAt < 0 test lets this happen once; without it the end would move forward
            // with every frame. If the script finishes at frame 120 with 60 frames a second,
            // stopAt is 120 + 600 = 720 and frame 719 is the last one played.
            if (limit < 0 && scripted && stopAt < 0 && script.finished()) {
                stopAt = frame + static_cast<long long>(std::llround(kAfterScriptSeconds * o.fps));
                eng::Log::Info("script: all actions ran; stopping {} s later (no --seconds or --frames)",
                               kAfterScriptSeconds);
            }
            world->Frame(dt);
            ++frame;
        }
    }

    int status = world->exitCode();
    if (script.failures() > 0) {
        std::fprintf(stderr, "stormcape: %d script action(s) failed\n", script.failures());
        // The first non-zero status wins. An exit code of 5 stays 5 whatever failed; with an exit
        // code of 0, failed actions give 4, and a refused scene then no longer changes it to 3.
        status = status ? status : 4;
    }
    if (eng::SceneManager::ContentErrors() > contentErrorsAtStart) {
        std::fprintf(stderr, "stormcape: a scene was refused because of content errors\n");
        status = status ? status : 3;
    }
    eng::Log::Info("stopped after {} frames", frame);
    eng::Log::SetPrefix(nullptr);
    // The world goes first, while the preferences, adverts, settings and audio that its objects
    // may use are still in place.
    world.reset();
    game::CallForData::ResetForTests();
    eng::AdvertPackage::SetInstance(nullptr);
    eng::Settings::onChanged().RemoveListener(soundListener);
    // Zero means no controls listener was added, as in a headless run.
    if (controlsListener) eng::Settings::onChanged().RemoveListener(controlsListener);
    eng::Settings::Close();
    eng::Audio::Shutdown();
    // Catches changes made after the last frame-end save, including any made while the world was
    // being destroyed. It comes before the detaching below.
    prefs.Save();
    eng::PlayerPrefs::Use(nullptr);
    eng::SceneManager::ResetForTests();
    eng::NavMeshCache::SetDirectory({});
    return status;
}

}  // namespace

int Run(const Options& o) {
    Paths paths;
    std::string error;
    // A null pointer tells Resolve that no folder was given. The log has no sink yet at this
    // stage, so failures here go straight to stderr.
    if (!Paths::Resolve(o.dataDirGiven ? &o.dataDir : nullptr, paths, error) || !paths.Create(error)) {
        std::fprintf(stderr, "stormcape: %s\n", error.c_str());
        return 2;
    }
    // Before the log is opened: a second instance must not truncate the first one's log.
    DataLock lock;
    if (!lock.Acquire(paths.data, error)) {
        std::fprintf(stderr, "stormcape: %s\n", error.c_str());
        // Status 6 lets a caller tell a folder in use from one that cannot be locked, which gives
        // 2. The lock is a local of Run, so it is held through the final save and until the log is
        // closed.
        return lock.heldElsewhere() ? 6 : 2;
    }
    eng::Log::SetMinLevel(LevelFrom(o.logLevel));
    LogOutputs outputs(paths.data / "stormcape.log");
    try {
        // The log outputs live outside the try block, so the handlers can still write to them
        // after the locals of RunWithLog have been destroyed.
        return RunWithLog(o, paths);
    } catch (const std::exception& e) {
        eng::Log::SetPrefix(nullptr);
        eng::Log::Error("stormcape: stopped by an unexpected error: {}", e.what());
    } catch (...) {
        eng::Log::SetPrefix(nullptr);
        eng::Log::Error("stormcape: stopped by an unexpected error");
    }
    // An exception skips the detaching at the end of RunWithLog, and the prefs object registered
    // there no longer exists, so it is detached here.
    eng::PlayerPrefs::Use(nullptr);
    return 1;
}

}  // namespace app
