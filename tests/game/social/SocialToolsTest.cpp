/*
 * Checks the path from the social buttons to the outside world: which links may be opened, how a
 * screenshot is saved and shared, and what the desktop share panel does. SocialTools reaches the
 * launcher, the share sheet and the screen capture through the world's SystemServices, and the
 * fixture swaps all three for recorders, so no browser or window is needed. Sharing takes two
 * stages: ShareIt() only asks for it, and a later frame captures the picture and shows the sheet.
 * The link and panel tests build their own openers, and one of them starts a real process.
 */
#include "TestSupport.h"
#include "game/social/SocialTools.h"
#include "platform/media/PictureFile.h"
#include "platform/render/Screenshot.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PanelShareSheet.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Widgets.h"

#include <chrono>
#include <thread>

using namespace eng;
using testsupport::Step;

namespace {

TEST(LinkOpenerTest, OnlySafeWebLinksReachTheOpenerAsOneArgument) {
    RecordingLauncher rec;
    LinkOpener opener(rec);
    // Refusal must come before the launcher: OpenUrl returns false and the recorder stays empty.
    // The list mixes other schemes, shell characters, blanks, a line break, a missing host, a
    // leading dash that a program could read as an option, and an empty string.
    for (std::string bad :
         {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/$(reboot)", "https://x.example/a;rm -rf ~",
          "https://x.example/`id`", "https://x.example/a|b", "https://x.example/a b", "https:///nohost", "market://x",
          "-https://x.example", "", "https://x.example/\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(opener.OpenUrl(bad));
    }
    EXPECT_TRUE(rec.launched.empty());
    const std::string good = "https://play.google.com/store/apps/details?id=com.a&hl=en#top";
    EXPECT_TRUE(opener.OpenUrl(good));
    // The scheme is matched without regard to case, and plain http with a port is accepted too.
    EXPECT_TRUE(opener.OpenUrl("HTTP://127.0.0.1:8080/x"));
    ASSERT_EQ(rec.launched.size(), 2u);
    // The whole link is a single argument, with its & and # intact, after the program name.
    EXPECT_EQ(rec.launched[0], (std::vector<std::string>{"xdg-open", good}));
    rec.succeed = false;
    EXPECT_FALSE(opener.OpenUrl(good)) << "an opener that cannot start is reported";
}

// The real launcher starts the program with its arguments as they are: no shell splits them.
TEST(LinkOpenerTest, TheProcessLauncherPassesTheArgumentUntouched) {
    testsupport::TempDir dir;
    // If a shell saw this name, it would split at the blank and the semicolon and touch would
    // create other files. Passed on as it is, it makes exactly one file with this odd name.
    auto target = dir.path() / "a b;c $(x)";
    ProcessLauncher launcher;
    ASSERT_TRUE(launcher.Launch({"touch", target.string()}));
    // Launch() does not wait for the program to finish, so the file is polled for: 200 tries of 10
    // ms, about two seconds at most.
    for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // A program that cannot be found is reported by Launch() itself and not lost in the child
    // process.
    EXPECT_FALSE(launcher.Launch({"no-such-program-stormcape"}));
}

class SocialToolsTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& s = SystemServices::Of(*world);
        s.cacheDir = dir.path() / "cache";
        auto launcher = std::make_unique<RecordingLauncher>();
        // Points into the recorder, which SystemServices owns after the next line; it is valid
        // only as long as that launcher stays installed.
        launched = &launcher->launched;
        s.UseLauncher(std::move(launcher));
        auto sheet = std::make_unique<RecordingShareSheet>();
        // The local variable hides the member of the same name, hence this->. The pointer is taken
        // before ownership moves on.
        this->sheet = sheet.get();
        s.UseShareSheet(std::move(sheet));
        // Stands in for the window's frame: a 4 x 2 picture whose first pixel counts captures.
        s.capture = [this](const std::filesystem::path& p) {
            if (failCapture) return false;
            // All 24 bytes get the number of the capture, so the first saved frame reads 1 and the
            // second 2. A failed capture returns earlier and does not count.
            std::vector<uint8_t> rgb(4 * 2 * 3, static_cast<uint8_t>(++captures));
            return PictureFile::SaveRgb(p, 4, 2, rgb.data());
        };
        // The sink writes into this fixture's lines, so it has to be removed before the fixture
        // goes away; TearDown does that first.
        logSink = Log::AddSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
        tools = world->CreateGameObject("Social")->AddComponent<game::SocialTools>();
        tools->screenshotName = "Stormcape";
        tools->textDescription = "Play it";
        tools->androidPackageName = "com.stormcape.game";
        tools->androidMoreGames = "https://store.example/dev?id=maker";
    }
    void TearDown() override {
        Log::RemoveSink(logSink);
        WorldTest::TearDown();
    }
    // Returns -1 when the file cannot be loaded, a value no pixel byte can have.
    int FirstPixel(const std::filesystem::path& p) {
        int w, h;
        std::vector<uint8_t> rgba;
        std::string e;
        return PictureFile::Load(p, w, h, rgba, e) ? rgba[0] : -1;
    }
    testsupport::TempDir dir;
    game::SocialTools* tools = nullptr;
    RecordingShareSheet* sheet = nullptr;
    std::vector<std::vector<std::string>>* launched = nullptr;
    std::vector<std::string> lines;
    int logSink = 0;
    int captures = 0;
    bool failCapture = false;
};

TEST_F(SocialToolsTest, ShareSavesTheFrameInTheCacheAndSharesItWithTextAndStoreLink) {
    tools->ShareIt();
    EXPECT_TRUE(sheet->shown.empty()) << "waits for the frame to be drawn";
    Step(*world, 1);
    ASSERT_EQ(sheet->shown.size(), 1u);
    const ShareRequest r = sheet->shown[0];
    EXPECT_EQ(r.file, dir.path() / "cache" / "Stormcape.png");
    EXPECT_EQ(FirstPixel(r.file), 1);
    EXPECT_EQ(r.subject, "Stormcape");
    // The line break is part of the text, so that the link can follow on its own line. It stays
    // even when the description is empty, as the second share shows.
    EXPECT_EQ(r.text, "Play it\n");
    EXPECT_EQ(r.url, "https://play.google.com/store/apps/details?id=com.stormcape.game");
    ASSERT_TRUE(sheet->Finish(ShareOutcome::Shared, "Clipboard"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Share result: Shared, selected app: Clipboard"), lines.end());

    // A second share writes the same file again, with the newer frame.
    tools->textDescription.clear();
    tools->ShareIt();
    Step(*world, 1);
    ASSERT_EQ(sheet->shown.size(), 2u);
    EXPECT_EQ(sheet->shown[1].file, r.file);
    EXPECT_EQ(FirstPixel(r.file), 2);
    EXPECT_EQ(sheet->shown[1].text, "\n");
}

TEST_F(SocialToolsTest, AScreenshotThatCannotBeWrittenSharesNothingAndTellsThePlayer) {
    failCapture = true;
    tools->ShareIt();
    Step(*world, 2);
    EXPECT_TRUE(sheet->shown.empty());
    ASSERT_EQ(sheet->told.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(tools->ScreenshotPath()));
    // Headless, the real capture has no frame to save: the same.
    SystemServices::Of(*world).capture = CaptureScreenshot;
    tools->ShareIt();
    Step(*world, 2);
    EXPECT_TRUE(sheet->shown.empty());
    // The list adds up over both attempts, so 2 means one message for each failure.
    EXPECT_EQ(sheet->told.size(), 2u);
}

TEST_F(SocialToolsTest, TheFileNameCannotLeaveTheCacheFolder) {
    struct Case {
        std::string name, file;
    };
    // Each character outside the accepted set becomes one underscore: the six characters of
    // "../../" give six, and the slash before passwd one more. An empty name and one made only of
    // dots fall back to "screenshot", and a long one is cut at 64 characters.
    for (const Case& c : std::vector<Case>{{"../../etc/passwd", "______etc_passwd"},
                                           {"a b.c", "a_b_c"},
                                           {"", "screenshot"},
                                           {"..", "screenshot"},
                                           {std::string(100, 'x'), std::string(64, 'x')}}) {
        SCOPED_TRACE(c.name);
        tools->screenshotName = c.name;
        EXPECT_EQ(tools->ScreenshotPath(), dir.path() / "cache" / (c.file + ".png"));
    }
}

TEST_F(SocialToolsTest, RateAndMoreGamesOpenStorePagesAndBadLinksAreRefused) {
    tools->RateThisGame();
    tools->MoreGames();
    tools->androidPackageName.clear();
    tools->RateThisGame();
    tools->androidMoreGames = "javascript:alert(1)";
    tools->MoreGames();
    // Four calls were made, but only three links are expected: the javascript one is refused
    // before it reaches the launcher.
    std::vector<std::string> opened;
    for (auto& l : *launched) {
        ASSERT_EQ(l.size(), 2u);
        opened.push_back(l[1]);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.stormcape.game",
                                                "https://store.example/dev?id=maker",
                                                "https://play.google.com/store/apps/details?id="}));
}

// The desktop's share panel: the picture, the text and the link, two targets, and an outcome
// once it closes.
TEST_F(SocialToolsTest, TheSharePanelCopiesTheTextAndReportsWhenItCloses) {
    // These are local to the test and apart from the fixture's recorders. They are declared before
    // the panel that uses them, so they are destroyed after it.
    RecordingLauncher launcher;
    LinkOpener opener(launcher);
    RecordingClipboard clipboard;
    PanelShareSheet panel(opener, clipboard);
    std::filesystem::create_directories(dir.path() / "cache");
    auto file = dir.path() / "cache" / "shot.png";
    // A uniform grey picture: scaling it down to a quarter, 16 to 4 pixels wide, leaves the value
    // 90 unchanged, so one pixel is enough to recognise it.
    std::vector<uint8_t> rgb(16 * 8 * 3, 90);
    ASSERT_TRUE(PictureFile::SaveRgb(file, 16, 8, rgb.data()));
    std::vector<std::pair<ShareOutcome, std::string>> results;
    auto done = [&](ShareOutcome o, const std::string& app) { results.emplace_back(o, app); };

    panel.Show({file, "Stormcape", "Play it\n", "https://store.example/a"}, done);
    Step(*world, 1);
    ASSERT_TRUE(panel.open());
    GameObject* picture = world->Find("Picture");
    ASSERT_NE(picture, nullptr);
    const Picture* shown = Pictures::Get(picture->GetComponent<Image>()->sprite);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 4) << "the screenshot, at a quarter of its size";
    EXPECT_EQ(shown->rgba[0], 90);
    Button* copy = FindClickableButton("Copy text");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(FindClickableButton("Open folder"), nullptr);
    copy->Click();
    // Text and link are joined without a separator of their own; the line break comes from the end
    // of the text.
    EXPECT_EQ(clipboard.texts, std::vector<std::string>{"Play it\nhttps://store.example/a"});
    FindClickableButton("Open folder")->Click();
    ASSERT_EQ(launcher.launched.size(), 1u);
    // The folder that holds the picture is opened, not the picture itself.
    EXPECT_EQ(launcher.launched[0], (std::vector<std::string>{"xdg-open", (dir.path() / "cache").string()}));
    FindClickableButton("Close")->Click();
    EXPECT_TRUE(results.empty()) << "reported on the main loop, not inside the click";
    Step(*world, 1);
    ASSERT_EQ(results.size(), 1u);
    // Both targets were used during this showing; the outcome names the later one, the folder.
    EXPECT_EQ(results[0], std::make_pair(ShareOutcome::Shared, std::string("Folder")));
    EXPECT_EQ(FindClickableButton("Copy text"), nullptr) << "closed";

    // The same panel is shown again and closed without using a target. The outcome must be
    // NotShared with an empty name, so nothing chosen in the first showing may carry over.
    panel.Show({file, "Stormcape", "Play it\n", "https://store.example/a"}, done);
    Step(*world, 1);
    FindClickableButton("Close")->Click();
    Step(*world, 1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], std::make_pair(ShareOutcome::NotShared, std::string()));
}

}  // namespace
