/*
 * Runs the promotion catalogue from download to scroll list against a local test server. Loading
 * the main menu makes CallForData fetch the catalogue, check it, fill PromoData's parallel lists
 * and turn the links into pictures, after which the panels are switched on and the scroll list is
 * built. The downloads advance as the world is stepped, so tests wait on log lines and object
 * states. PromoData and CallForData's settings are static and carry over from one scene load to
 * the next. Routes, limits and the catalogue address must therefore be set before the scene is
 * loaded.
 */
#include "PromoTestSupport.h"
#include "game/promo/JsonScrollHandler.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using game::CallForData;
using game::PromoData;
using testsupport::Step;

namespace {

// Builds one game record by plain joining, without escaping, so the arguments must not contain
// quotes or backslashes.
std::string Record(const std::string& pkg, const std::string& icon, const std::string& link, const std::string& image) {
    return R"({"packagename":")" + pkg + R"(","icon":")" + icon + R"(","linkofgame":")" + link + R"(","image":")" +
           image + R"("})";
}

class CatalogueTest : public testsupport::PromoTest {
protected:
    // Three promoted games and two records of the game itself (one differing in case only,
    // which is another game).
    void ServeGoodCatalogue() {
        std::string games;
        const char* pkgs[] = {"com.a", "com.stormcape.game", "com.b", "com.stormcape.game", "com.Stormcape.game"};
        // Counts only the records that should end up in the store, so it lags behind i once an own
        // record has been passed. It is also the index expected in PromoData's lists.
        int shown = 0;
        for (int i = 0; i < 5; ++i) {
            if (i) games += ",";
            bool own = std::string(pkgs[i]) == "com.stormcape.game";
            // The five records get the numbers 0, 9, 1, 9, 2. Nothing is served for 9, and a 9 in
            // the lists would reveal that an own record had slipped through.
            std::string n = std::to_string(own ? 9 : shown);
            games += Record(pkgs[i], server.Url("/icon" + n + ".png"), "https://store.example/app?id=" + n,
                            server.Url("/image" + n + ".png"));
            if (!own) {
                // The sizes grow with the index: icons are 8, 9 and 10 wide, images 18, 19 and 20
                // high. A picture's size thus tells which game it belongs to.
                server.Serve("/icon" + n + ".png", testsupport::SolidPng(8 + shown, 8 + shown, 255, 0, 0), "image/png");
                server.Serve("/image" + n + ".png", testsupport::SolidPng(32, 18 + shown, 0, 0, 255), "image/png");
                ++shown;
            }
        }
        server.Serve("/cat.json", R"({"title":"More from us","extra":1,"games":[)" + games + "]}", "application/json");
        CallForData::catalogueUrl = server.Url("/cat.json");
    }
};

TEST_F(CatalogueTest, AGoodCatalogueFillsTheStoreInOrderWithPicturesAndSwitchesThePanelsOn) {
    ServeGoodCatalogue();
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    // Both conditions are needed before the lists are read: the closing log line and the panel
    // that goes with it.
    ASSERT_TRUE(StepUntil([&] { return Count("Scroller Turn on") == 1 && Obj("CPShort")->activeSelf(); }));

    EXPECT_EQ(PromoData::Title, "More from us");
    std::vector<std::string> icons, links, images;
    for (int i = 0; i < 3; ++i) {
        icons.push_back(server.Url("/icon" + std::to_string(i) + ".png"));
        links.push_back("https://store.example/app?id=" + std::to_string(i));
        images.push_back(server.Url("/image" + std::to_string(i) + ".png"));
    }
    EXPECT_EQ(*PromoData::IconLinks, icons);
    EXPECT_EQ(*PromoData::GameLinks, links);
    EXPECT_EQ(*PromoData::ImageLinks, images);
    // The sizes are asserted before the loop indexes the lists.
    ASSERT_EQ(PromoData::Count(PromoData::IconSprites), 3u);
    ASSERT_EQ(PromoData::Count(PromoData::ImageSprites), 3u);
    for (int i = 0; i < 3; ++i) {
        const Picture* icon = Pictures::Get((*PromoData::IconSprites)[i]);
        const Picture* image = Pictures::Get((*PromoData::ImageSprites)[i]);
        ASSERT_TRUE(icon && image);
        EXPECT_EQ(icon->width, 8 + i) << "entry " << i << " is the same game in every list";
        EXPECT_EQ(image->height, 18 + i);
        // Icons were served in solid red and images in solid blue, so the first and third bytes of
        // a pixel show that the two kinds were not swapped.
        EXPECT_EQ(icon->rgba[0], 255);
        EXPECT_EQ(image->rgba[2], 255);
    }
    EXPECT_TRUE(Obj("CrossPromotionScroller")->activeSelf());
    EXPECT_TRUE(Obj("JSONHandler")->GetComponent<game::JsonScrollHandler>()->enabled());
    // Two own records are skipped and three are added, the one that differs in case among them.
    EXPECT_EQ(Count("Skip Data"), 2);
    EXPECT_EQ(Count("ADD Data"), 3);
    EXPECT_EQ(CountStartingWith("ERROR"), 0);
    std::vector<std::string> order = {
        "Fetching data",   "Process Data", "ConvertTospriteCall", "ConvertTosprite", "ConvertTospriteBackImage",
        "Scroller Turn on"};
    // Each search resumes where the last one matched, so other lines may lie in between but the
    // order must hold. Whole lines are compared, so ConvertTosprite does not match the longer
    // names that begin with it.
    auto at = lines.begin();
    for (auto& l : order) {
        at = std::find(at, lines.end(), l);
        ASSERT_NE(at, lines.end()) << l << " missing or out of order";
    }

    // The scroll list: one entry per game, named by index, each with its picture and link.
    GameObject* content = Obj("Content");
    // Child 3 is the third game, as child 0 is the template. Its click handler is the sign that
    // the list is finished, and the count is tested first because the children appear only after
    // some steps.
    ASSERT_TRUE(StepUntil([&] {
        auto* last = content->transform()->childCount() > 3 ? content->transform()->GetChild(3) : nullptr;
        return last && last->gameObject()->GetComponent<Button>()->onClick.Count() > 0;
    }));
    for (int i = 0; i < 3; ++i) {
        GameObject* entry = content->transform()->GetChild(i + 1)->gameObject();  // child 0: the template
        EXPECT_EQ(entry->name, std::to_string(i));
        EXPECT_EQ(entry->GetComponent<Image>()->sprite, (*PromoData::ImageSprites)[i]);
    }
    // Child 2 is entry 1, again because of the template, so the link opened must be links[1].
    ASSERT_TRUE(content->transform()->GetChild(2)->gameObject()->GetComponent<Button>()->Click());
    ASSERT_EQ(launched->size(), 1u);
    EXPECT_EQ(launched->back(), (std::vector<std::string>{"xdg-open", links[1]}));

    // A second scene of the run: no download, the short panel on at once, the scroller as the
    // scene has it.
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    Step(*world, 1);
    EXPECT_TRUE(Obj("CPShort")->activeSelf());
    EXPECT_FALSE(Obj("CrossPromotionScroller")->activeSelf());
    EXPECT_TRUE(Obj("JSONHandler")->GetComponent<game::JsonScrollHandler>()->enabled());
    // Still one hit and one log line after two scene loads: the second scene works from the static
    // data.
    EXPECT_EQ(server.Hits("/cat.json"), 1);
    EXPECT_EQ(Count("Fetching data"), 1);
}

// A bad catalogue ends within its limit, is logged once and fills nothing; the game plays on.
TEST_F(CatalogueTest, EveryBadCatalogueIsLoggedOnceAndLeavesTheStoreEmpty) {
    // Kept short so that the stalled and trickling answers end quickly: 3 s in total, or one
    // second below 100 bytes per second.
    CallForData::catalogueLimits.totalTimeoutMs = 3000;
    CallForData::catalogueLimits.lowSpeedBytes = 100;
    CallForData::catalogueLimits.lowSpeedSeconds = 1;
    // A valid record placed inside bad catalogues, to show that one fault discards the sound
    // entries too. Its icon must never be requested.
    std::string good = Record("com.a", server.Url("/i.png"), "https://s.example/a", server.Url("/m.png"));
    server.Status("/missing", 404);
    server.Stall("/stall");
    server.Trickle("/trickle");
    server.Endless("/endless");
    server.Redirect("/loop", "/loop");
    server.Redirect("/tofile", "file:///etc/passwd");
    server.Serve("/cut", R"({"title":"x","games":[)" + good);
    server.Serve("/notlist", R"({"title":"x","games":{"a":1}})");
    server.Serve("/notitle", R"({"games":[)" + good + "]}");
    // Two complete records come before the faulty one. The message counts from 0, so the third is
    // reported as game 2.
    server.Serve("/noimage", R"({"title":"x","games":[)" + good + "," + good + R"(,{"packagename":"c","icon":"i",)" +
                                 R"("linkofgame":"l"}]})");
    server.Serve("/deep", std::string(100, '[') + std::string(100, ']'));
    // Pairs each path with a fragment that its error message must contain.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/missing", "HTTP status 404"},
        {"/stall", ""},
        {"/trickle", ""},
        {"/endless", "larger than 65536 bytes"},
        {"/loop", "redirects"},
        {"/tofile", "not supported"},
        {"/cut", "not JSON"},
        {"/notlist", "\"games\" is not a list"},
        {"/notitle", "no \"title\""},
        {"/noimage", "game 2 has no \"image\""},
        {"/deep", "nested deeper than"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        // The flag is static and stops later scenes from downloading, so without this reset only
        // the first case would fetch anything.
        CallForData::Fetched = false;
        CallForData::catalogueUrl = server.Url(path);
        // Emptied for each case, since the checks below count the errors of this load alone.
        lines.clear();
        ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(StepUntil([&] { return CountStartingWith("ERROR: ") > 0; }, 5));
        // 2.5 s is less than the 3 s total limit, so a stalled transfer that passes here was not
        // ended by the total timeout.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.5);
        // Runs on after the error, so that a second message or a late fill of the lists would
        // still be caught.
        Step(*world, 30);
        ASSERT_EQ(CountStartingWith("ERROR: "), 1);
        // The result can be dereferenced because exactly one such line was asserted just above.
        auto error = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("ERROR: ", 0) == 0; });
        EXPECT_NE(error->find(why), std::string::npos) << *error;
        // The lists are optionals. They must stay unset, which is stricter than being empty.
        EXPECT_FALSE(PromoData::IconLinks.has_value());
        EXPECT_FALSE(PromoData::GameLinks.has_value());
        EXPECT_FALSE(PromoData::ImageSprites.has_value());
        EXPECT_FALSE(Obj("CPShort")->activeSelf());
        EXPECT_FALSE(Obj("CrossPromotionScroller")->activeSelf());
        EXPECT_EQ(Count("ConvertTospriteCall"), 0);
        EXPECT_EQ(server.Hits("/i.png"), 0);
    }
    // The game keeps running: the menu's buttons still work.
    ASSERT_NE(FindClickableButton("PLAY"), nullptr);
}

TEST_F(CatalogueTest, AGarbledCatalogueAfterAGoodOneLeavesTheStoreAsItWas) {
    GameObject* go = world->CreateGameObject("data");
    auto* c = go->AddComponent<CallForData>();
    // Differs from the packages used below, so none of the records is skipped as the game's own.
    c->CurrentAppPackageName = "me";
    c->ProcessData(R"({"title":"T","games":[)" + Record("com.a", "http://127.0.0.1:1/i", "https://s.example/a", "x") +
                   "]}");
    ASSERT_EQ(PromoData::Count(PromoData::GameLinks), 1u);
    // The title and the first record are valid, but the second lacks its other fields. Neither U
    // nor com.b may appear, so nothing is stored until the whole catalogue has passed.
    c->ProcessData(R"({"title":"U","games":[)" + Record("com.b", "i", "l", "m") + R"(,{"packagename":"c"}]})");
    EXPECT_EQ(PromoData::Title, "T");
    EXPECT_EQ(*PromoData::GameLinks, std::vector<std::string>{"https://s.example/a"});
    // Values of other types are read in their text form.
    c->ProcessData(R"({"title":12,"games":[{"packagename":"n","icon":1,"linkofgame":true,"image":null}]})");
    EXPECT_EQ(PromoData::Title, "12");
    EXPECT_EQ(*PromoData::IconLinks, std::vector<std::string>{"1"});
    EXPECT_EQ(*PromoData::GameLinks, std::vector<std::string>{"true"});
    EXPECT_EQ(*PromoData::ImageLinks, std::vector<std::string>{"null"});
}

// Pictures that fail keep their place: a placeholder, so entry i stays the same game.
TEST_F(CatalogueTest, PicturesThatFailBecomePlaceholdersInTheirPlace) {
    std::string png = testsupport::SolidPng(4, 4, 0, 255, 0);
    server.Serve("/ok.png", png, "image/png");
    // Announced as a PNG but holding plain text, so the failure has to come from the content and
    // not from the declared type.
    server.Serve("/text.png", "hello", "image/png");
    // The length is passed because the data contains zero bytes. Without it the string would end
    // at the first of them.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x10\0\0\0\x10\0\x08\x02\0\0\0\0\0\0\0", 33);
    server.Serve("/huge.png", huge, "image/png");
    server.Status("/gone.png", 404);
    // Spreads the failures over both lists: the icons of a and c fail, and so do the images of b
    // and c. That makes four logged errors and leaves one good picture in each list.
    std::string games = Record("a", server.Url("/text.png"), "https://s.example/a", server.Url("/ok.png")) + "," +
                        Record("b", server.Url("/ok.png"), "https://s.example/b", server.Url("/huge.png")) + "," +
                        Record("c", "file:///etc/passwd", "https://s.example/c", server.Url("/gone.png"));
    server.Serve("/cat.json", R"({"title":"x","games":[)" + games + "]}");
    CallForData::catalogueUrl = server.Url("/cat.json");
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    ASSERT_TRUE(StepUntil([&] { return Count("Scroller Turn on") == 1 && Obj("CPShort")->activeSelf(); }));
    const std::string& placeholder = Pictures::Placeholder();
    // The middle entry is compared with itself, so this line checks the length and the two ends.
    // The next line checks that the middle is a real picture.
    EXPECT_EQ(*PromoData::IconSprites,
              (std::vector<std::string>{placeholder, (*PromoData::IconSprites)[1], placeholder}));
    EXPECT_NE((*PromoData::IconSprites)[1], placeholder);
    EXPECT_EQ(Pictures::Get((*PromoData::IconSprites)[1])->width, 4);
    EXPECT_NE((*PromoData::ImageSprites)[0], placeholder);
    EXPECT_EQ((*PromoData::ImageSprites)[1], placeholder);
    EXPECT_EQ((*PromoData::ImageSprites)[2], placeholder);
    EXPECT_EQ(CountStartingWith("ERROR: promotion picture"), 4);
}

TEST_F(CatalogueTest, LeavingTheSceneStopsItsDownloadAndTheNextSceneDoesNotStartAnother) {
    server.Stall("/stall");
    CallForData::catalogueUrl = server.Url("/stall");
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    // Waits until the request has reached the server, so a transfer is certainly open when the
    // scene is replaced.
    ASSERT_TRUE(StepUntil([&] { return server.Hits("/stall") == 1; }));
    EXPECT_EQ(Net::Of(*world).InFlight(), 1u);
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    Step(*world, 2);
    EXPECT_EQ(Net::Of(*world).InFlight(), 0u) << "the routine stopped with its scene, and its transfer with it";
    // The abandoned attempt still counts as the run's one fetch: the new scene shows its short
    // panel at once and starts no download.
    EXPECT_TRUE(Obj("CPShort")->activeSelf());
    EXPECT_EQ(Count("Fetching data"), 1);
    EXPECT_EQ(CountStartingWith("ERROR"), 0);
}

TEST_F(CatalogueTest, PicturesPastTheRunsBudgetBecomePlaceholders) {
    // The budget is shared by icons and images.
    CallForData::pictureBudget = 100;  // one 4 x 4 picture (64 bytes) fits, a second does not
    server.Serve("/p.png", testsupport::SolidPng(4, 4, 9, 9, 9), "image/png");
    std::string games = Record("a", server.Url("/p.png"), "https://s.example/a", server.Url("/p.png")) + "," +
                        Record("b", server.Url("/p.png"), "https://s.example/b", server.Url("/p.png"));
    server.Serve("/cat.json", R"({"title":"x","games":[)" + games + "]}");
    CallForData::catalogueUrl = server.Url("/cat.json");
    ASSERT_TRUE(SceneManager::LoadSceneNow(game::scenes::MainMenu));
    ASSERT_TRUE(StepUntil([&] { return Count("Scroller Turn on") == 1 && Obj("CPShort")->activeSelf(); }));
    // Icons and images are pooled because the test does not fix which of the four pictures gets
    // the budget, only that one does.
    std::vector<std::string> all = *PromoData::IconSprites;
    all.insert(all.end(), PromoData::ImageSprites->begin(), PromoData::ImageSprites->end());
    EXPECT_EQ(std::count(all.begin(), all.end(), Pictures::Placeholder()), 3);
    // The first picture takes 4 x 4 x 4 = 64 bytes and a second would make 128, above 100. Refused
    // pictures are not added to the total, so it stays at 64. All four share one address, yet the
    // other three are still refused.
    EXPECT_EQ(CallForData::pictureBytes, 64u);
    EXPECT_EQ(CountStartingWith("ERROR: promotion picture"), 3);
}

}  // namespace
