#include "GameProcess.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string Game(const testsupport::LocalHttpServer& s, const std::string& n) {
    return R"({"packagename":"com.other)" + n + R"(","icon":")" + s.Url("/none") +
           R"(","linkofgame":"https://s.example/)" + n + R"(","image":")" + s.Url("/none") + R"("})";
}

// The whole game, headless, takes its catalogue from --promo-url; when it cannot be had the game
// plays on with a single line about it. (Headless frames outrun the network, so what follows
// the catalogue is left to the in-process tests.)
TEST(PromoRunTest, TheGameDownloadsTheCatalogueNamedOnTheCommandLineAndPlaysOnWithoutIt) {
    testsupport::LocalHttpServer server;
    server.Status("/none", 404);
    server.Serve("/cat.json", R"({"title":"t","games":[)" + Game(server, "1") + "," + Game(server, "2") + "]}");
    testsupport::TempDir dir;
    std::string common =
        "--headless --scene '1. MainMenu' --seconds 60 --no-sound --data-dir '" + dir.path().string() + "'";
    auto run = testsupport::RunGame(common + " --promo-url '" + server.Url("/cat.json") + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(server.Hits("/cat.json"), 1);
    EXPECT_NE(run.output.find("Fetching data"), std::string::npos) << run.output;

    auto offline = testsupport::RunGame(common + " --promo-url 'http://127.0.0.1:1/cat.json'");
    EXPECT_EQ(offline.status, 0) << offline.output;
    size_t first = offline.output.find("ERROR: ");
    ASSERT_NE(first, std::string::npos) << offline.output;
    EXPECT_EQ(offline.output.find("ERROR: ", first + 1), std::string::npos) << "one line";
    EXPECT_EQ(offline.output.find("Process Data"), std::string::npos);
}

}  // namespace
