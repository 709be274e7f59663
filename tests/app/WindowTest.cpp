// The real game in a real window (under Xvfb from scripts/test): the main menu is drawn.
#include "GameProcess.h"
#include "TestSupport.h"

#include "app/Window.h"
#include "platform/media/PictureFile.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using testsupport::RunGame;
using testsupport::RunResult;
using testsupport::RunShell;

struct Rgb {
    int r, g, b;
};
Rgb Hex(const char* h) {
    unsigned v = static_cast<unsigned>(std::strtoul(h + 1, nullptr, 16));
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Where an object of the main menu lands on a 1280 x 720 screen, from the scene file itself
// (so moving a button in the file moves the test with it), through the game's own layout maths.
// The name is matched without regard to case; with `button`, only an object with a Button.
eng::UiRect ScreenRectOf(const nlohmann::json& scene, const std::string& name, bool button = false) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    auto hasButton = [](const nlohmann::json& o) {
        for (auto& c : o["components"])
            if (c.value("type", "") == "Button") return true;
        return false;
    };
    std::map<std::string, const nlohmann::json*> byId;
    for (auto& o : scene["objects"]) byId[o.value("id", "")] = &o;
    std::vector<const nlohmann::json*> chain;
    for (auto& o : scene["objects"])
        if (lower(o.value("name", "")) == lower(name) && (!button || hasButton(o))) {
            for (const nlohmann::json* p = &o; p;) {
                chain.insert(chain.begin(), p);
                auto it = byId.find(p->value("parent", ""));
                p = it == byId.end() ? nullptr : it->second;
            }
            break;
        }
    eng::UiRect rect{0, 0, 1280, 720};  // the canvas at its reference size: scale 1
    for (size_t i = 1; i < chain.size(); ++i) {
        eng::RectLayout l;
        for (auto& c : (*chain[i])["components"])
            if (c.value("type", "") == "RectTransform" && c.contains("fields")) {
                auto& f = c["fields"];
                auto v2 = [&f](const char* k, eng::Vec2 d) {
                    return f.contains(k) ? eng::Vec2{f[k][0].get<float>(), f[k][1].get<float>()} : d;
                };
                l.anchorMin = v2("anchorMin", l.anchorMin);
                l.anchorMax = v2("anchorMax", l.anchorMax);
                l.pivot = v2("pivot", l.pivot);
                l.anchoredPosition = v2("anchoredPosition", l.anchoredPosition);
                l.sizeDelta = v2("sizeDelta", l.sizeDelta);
            }
        rect = eng::ResolveRect(rect, l);
    }
    return rect;
}

TEST(WindowTest, TheMainMenuIsDrawnInAWindowAndSavedAsAScreenshot) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    testsupport::TempDir dir;
    auto shot = dir.path() / "menu.png";
    RunResult r = RunGame("--scene '1. MainMenu' --windowed 1280x720 --data-dir '" + dir.path().string() +
                          "' --screenshot-after 20 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.output.find("no window"), std::string::npos) << r.output;

    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    ASSERT_TRUE(eng::PictureFile::Load(shot, w, h, px, error)) << error << "\n" << r.output;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto at = [&](int x, int yUp) {  // bottom-left origin, like the UI rectangles
        size_t i = (static_cast<size_t>(h - 1 - yUp) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    };

    std::ifstream in(std::string(STORMCAPE_CONTENT_DIR) + "/scenes/1. MainMenu.json");
    std::stringstream ss;
    ss << in.rdbuf();
    auto scene = nlohmann::json::parse(ss.str());
    const Rgb background = Hex("#1b263b"), red = Hex("#e63946");

    // Share of pixels in a rectangle (shrunk by a margin) that pass a test.
    auto share = [&](eng::UiRect rc, float margin, auto pred) {
        int n = 0, hits = 0;
        for (int y = static_cast<int>(rc.y + margin); y < static_cast<int>(rc.y + rc.h - margin); ++y)
            for (int x = static_cast<int>(rc.x + margin); x < static_cast<int>(rc.x + rc.w - margin); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                ++n;
                hits += pred(at(x, y)) ? 1 : 0;
            }
        return n ? static_cast<double>(hits) / n : 0.0;
    };
    auto notBackground = [&](Rgb c) { return Distance(c, background) > 60; };
    // The red may be tinted a little when the pointer happens to rest on the button.
    auto isRed = [&](Rgb c) {
        return std::abs(c.r - red.r) <= 32 && std::abs(c.g - red.g) <= 16 && std::abs(c.b - red.b) <= 16;
    };

    eng::UiRect title = ScreenRectOf(scene, "Title");
    // The house banner keeps a strip of its own and the menu lays out in the rest, so the
    // button is looked for where its red is, and must have the size the scene gives it.
    const eng::UiRect laidOut = ScreenRectOf(scene, "Play", true);
    ASSERT_GT(laidOut.w, 0);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (isRed(at(x, y))) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "no red on screen";
    const eng::UiRect play{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                           static_cast<float>(y1 - y0 + 1)};
    EXPECT_NEAR(play.w, laidOut.w, 0.15f * laidOut.w);
    EXPECT_NEAR(play.h, laidOut.h, 0.15f * laidOut.h);
    double titleInk = share(title, 0, notBackground);
    EXPECT_GT(titleInk, 0.05) << "title area looks empty";
    EXPECT_LT(titleInk, 0.9) << "title area is a solid block, not text";
    EXPECT_GT(share(play, 6, notBackground), 0.95);
    EXPECT_GT(share(play, 6, isRed), 0.5) << "the Play button's red is missing";
    // Its label is drawn on it: some pixels of the button are far from red (white text).
    EXPECT_GT(share(play, 6, [&](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 0.02);
    // And the red is where the button is, not everywhere.
    EXPECT_LT(share({0, 0, 1280, 720}, 0, isRed), 0.2);
    EXPECT_GT(share({0, 0, 1280, 720}, 0, [&](Rgb c) { return Distance(c, background) < 12; }), 0.4);
}

TEST(WindowTest, ClosingTheWindowEndsTheGameCleanly) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    testsupport::TempDir dir;
    // SDL turns the terminate signal into the same quit request as the window's close button.
    std::string cmd = "sh -c '\"" + std::string(STORMCAPE_BINARY) + "\" --scene \"1. MainMenu\" --data-dir \"" +
                      dir.path().string() + "\" & p=$!; sleep 3; kill -TERM $p; wait $p; echo exit=$?'";
    RunResult r = RunShell(cmd + " 2>&1");
    EXPECT_NE(r.output.find("exit=0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stopped after"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no window"), std::string::npos) << r.output;
}

TEST(WindowTest, WithoutADisplayTheGameSaysSoInOneLineAndRunsHeadless) {
    testsupport::TempDir dir;
    RunResult r = RunGame("--seconds 1 --data-dir '" + dir.path().string() + "'", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.status, 0) << r.output;
    size_t first = r.output.find("no window:");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no window:", first + 1), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stopped after 60 frames"), std::string::npos) << r.output;
}

TEST(WindowTest, ADisplayThatIsNotThereIsOneLineAndANonZeroExitNotAnUnseenGame) {
    testsupport::TempDir dir;
    RunResult r = RunGame("--seconds 2 --data-dir '" + dir.path().string() + "'",
                          "timeout 60 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97531");
    EXPECT_EQ(r.status, 7) << r.output;
    size_t first = r.output.find("no window: cannot open the display DISPLAY=:97531");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no window", first + 1), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("stopped after"), std::string::npos) << r.output;
    // Asked to run headless, the same environment is no problem.
    RunResult headless = RunGame("--headless --seconds 1 --data-dir '" + dir.path().string() + "'",
                                 "env -u WAYLAND_DISPLAY DISPLAY=:97531");
    EXPECT_EQ(headless.status, 0) << headless.output;
}

TEST(WindowTest, ScreenshotNamesAreFreeAndAFolderThatCannotBeReadIsAMessageNotAnException) {
    testsupport::TempDir dir;
    std::filesystem::path path;
    std::string error;
    ASSERT_TRUE(app::FreeScreenshotPath(dir.path(), "S", path, error)) << error;
    EXPECT_EQ(path, dir.path() / "stormcape-S.png");
    std::ofstream(path) << "taken";
    ASSERT_TRUE(app::FreeScreenshotPath(dir.path(), "S", path, error)) << error;
    EXPECT_EQ(path, dir.path() / "stormcape-S-2.png");
    EXPECT_TRUE(app::FreeScreenshotPath(dir.path() / "not-made-yet", "S", path, error)) << error;
    // A folder that loops into itself cannot be looked into, even by root.
    std::filesystem::create_symlink("loop", dir.path() / "loop");
    error.clear();
    EXPECT_FALSE(app::FreeScreenshotPath(dir.path() / "loop", "S", path, error));
    EXPECT_NE(error.find("cannot look into"), std::string::npos) << error;
}

TEST(WindowTest, AScreenshotThatDoesNotFitOnTheDiskIsReportedAndLeavesNoCutOffFile) {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (scripts/test starts Xvfb)";
    testsupport::TempDir dir;
    auto shot = dir.path() / "menu.png";
    // A file size limit is a full disk the test can make: writes past it fail with EFBIG.
    std::string cmd = "sh -c 'trap \"\" XFSZ; ulimit -f 16; exec \"" + std::string(STORMCAPE_BINARY) +
                      "\" --scene \"1. MainMenu\" --windowed 1280x720 --data-dir \"" + dir.path().string() +
                      "\" --screenshot-after 5 --screenshot \"" + shot.string() + "\"'";
    RunResult r = RunShell(cmd + " 2>&1");
    EXPECT_EQ(r.status, 5) << r.output;
    EXPECT_NE(r.output.find("screenshot: cannot write " + shot.string()), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("screenshot: saved"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(shot)) << "no cut-off picture is left behind";
}

}  // namespace
