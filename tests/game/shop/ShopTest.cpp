/*
 * Drives the hero shop through its own methods in the real hero selection scene, with a recording
 * ad package in place of real ads. Coins, owned heroes and the chosen hero all live in
 * PlayerPrefs, so a test sets a balance there, calls the shop, and reads back both the stored
 * values and what the screen shows. Open() has to come first in the shop tests, since the helpers
 * read through the shop pointer it sets. The last test leaves the shop out and checks how the play
 * scene turns the stored choice into an active hero.
 */
#include "TestSupport.h"
#include "game/ads/Implementation.h"
#include "game/flow/ProgressKeys.h"
#include "game/shop/Check_Player.h"
#include "game/shop/inapppurchase.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Advertising.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using testsupport::Step;

namespace {

class ShopTest : public testsupport::GameWorldTest {
protected:
    // The raw pointer is taken before the move, because SetInstance takes over the package; the
    // tests need it later to end a video by hand.
    void SetUp() override {
        GameWorldTest::SetUp();
        auto r = std::make_unique<RecordingAdvertPackage>();
        ads = r.get();
        AdvertPackage::SetInstance(std::move(r));
    }
    // The world is taken down while the ad package is still installed, and the package is removed
    // afterwards. The ads pointer must not be used past that point.
    void TearDown() override {
        GameWorldTest::TearDown();
        AdvertPackage::SetInstance(nullptr);
    }
    // Loads the scene afresh and looks the shop up again, since a pointer from an earlier visit
    // belongs to the scene that was left. The load is checked with EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    game::inapppurchase* Open() {
        EXPECT_TRUE(SceneManager::LoadSceneNow(game::scenes::SelectHero));
        Step(*world, 1);
        shop = world->FindObjectOfType<game::inapppurchase>();
        return shop;
    }
    std::string Price() const { return shop->price->text; }
    bool BuyShown() const { return shop->BuyButton->activeSelf(); }
    bool PlayShown() const { return shop->PlayButton->activeSelf(); }
    // Gives the index of the one visible hero. With any other number visible the result is
    // negative and carries the count, so none gives -100 and two give -102; neither can be
    // mistaken for an index.
    int Shown() const {
        int n = 0, at = -1;
        for (size_t i = 0; i < shop->items.size(); ++i)
            if (shop->items[i]->activeSelf()) ++n, at = static_cast<int>(i);
        return n == 1 ? at : -100 - n;
    }
    int Score() const { return PlayerPrefs::GetInt(game::keys::Score, 0); }

    RecordingAdvertPackage* ads = nullptr;
    game::inapppurchase* shop = nullptr;
};

TEST_F(ShopTest, OpensOnTheStarterHeroOwnedAndWalksTheCarouselWithoutWrapping) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_GE(shop->items.size(), 5u);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(Price(), "SELECTED");
    EXPECT_FALSE(BuyShown());
    EXPECT_TRUE(PlayShown());
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Item(shop->items[0]->name), 0), 1);
    EXPECT_EQ(shop->TotalCoins->text, "0");
    EXPECT_EQ(shop->Prices[0], 0);

    // At the first hero, going back does nothing. The carousel does not jump to the last one.
    shop->PreviousItem();
    EXPECT_EQ(shop->ShownItem, 0);
    EXPECT_EQ(Shown(), 0);
    shop->NextItem();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(Price(), std::to_string(shop->Prices[1]));
    EXPECT_TRUE(BuyShown());
    EXPECT_FALSE(PlayShown());
    EXPECT_FLOAT_EQ(shop->Health->GetComponent<Image>()->fillAmount, shop->P_Health[1]);
    EXPECT_FLOAT_EQ(shop->Sprint->GetComponent<Image>()->fillAmount, shop->P_Sprint[1]);
    // Starts from hero 1 and presses three times more than there are heroes, so the end is passed
    // for certain and the index has to stop at size - 1.
    for (size_t i = 0; i < shop->items.size() + 3; ++i) shop->NextItem();
    EXPECT_EQ(shop->ShownItem, static_cast<int>(shop->items.size()) - 1);
    EXPECT_EQ(Shown(), shop->ShownItem);
}

TEST_F(ShopTest, BalanceEqualToThePriceBuysAndOneCoinShortOpensThePanel) {
    Open();
    shop->NextItem();
    const int cost = shop->Prices[1];
    PlayerPrefs::SetInt(game::keys::Score, cost - 1);
    // Taken after the balance is set, so the comparison covers just what Buy() itself writes.
    auto before = prefs->Snapshot();
    shop->Buy();
    EXPECT_TRUE(shop->Buy_canvas->activeSelf());
    EXPECT_EQ(prefs->Snapshot(), before) << "short of coins: nothing written";
    shop->HideBuy();
    EXPECT_FALSE(shop->Buy_canvas->activeSelf());

    // The exact price is enough and leaves 0 coins, which pins the comparison as "at least the
    // price" and not "more than".
    PlayerPrefs::SetInt(game::keys::Score, cost);
    shop->Buy();
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Item(shop->items[1]->name), 0), 1);
    EXPECT_EQ(Price(), "SELECTED");
    EXPECT_FALSE(BuyShown());
    EXPECT_TRUE(PlayShown());
    EXPECT_EQ(shop->BuyItem, 1);

    // Away and back: still owned.
    shop->NextItem();
    EXPECT_TRUE(BuyShown());
    shop->PreviousItem();
    EXPECT_EQ(Price(), "SELECTED");
    EXPECT_TRUE(PlayShown());
    EXPECT_FALSE(BuyShown());
}

TEST_F(ShopTest, PlayStoresTheOwnedHeroOrTheLastBoughtAndTheShopReopensOnHeroZero) {
    Open();
    // Plenty for hero 1; the point here is which index Play() stores, not the balance.
    PlayerPrefs::SetInt(game::keys::Score, 100000);
    shop->NextItem();
    shop->Buy();
    shop->NextItem();  // hero 2, not owned; Play is hidden but a scene could leave it on
    shop->Play();
    Step(*world, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentItemInPlay, -1), 1) << "the hero bought on this visit";
    EXPECT_EQ(SceneManager::ActiveSceneName(), game::scenes::SelectLevel);

    // A new visit forgets which hero was bought last, although ownership stays stored. That is why
    // the unowned hero 2 gives index 1 on the first visit and index 0 on this one.
    Open();
    EXPECT_EQ(shop->ShownItem, 0);
    EXPECT_EQ(Shown(), 0);
    shop->NextItem();
    shop->NextItem();
    shop->Play();  // not owned, nothing bought this visit: the starter hero
    Step(*world, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentItemInPlay, -1), 0);

    Open();
    shop->NextItem();  // owned since the first visit
    EXPECT_EQ(Price(), "SELECTED");
    shop->Play();
    Step(*world, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::CurrentItemInPlay, -1), 1);
}

TEST_F(ShopTest, ShopVideoPaysFiveHundredOnlyWhenWatchedToTheEnd) {
    Open();
    shop->NextItem();
    // The balance is still 0, so the purchase fails and opens the panel that offers the video.
    shop->Buy();
    ASSERT_TRUE(shop->Buy_canvas->activeSelf());
    Button* watch = FindClickableButton("WatchVideo");
    ASSERT_NE(watch, nullptr);
    watch->Click();
    EXPECT_FALSE(shop->Buy_canvas->activeSelf());
    ASSERT_TRUE(ads->FinishVideo(false));  // closed early
    EXPECT_EQ(Score(), 0);
    shop->WatchVideo();
    ASSERT_TRUE(ads->FinishVideo(true));
    EXPECT_EQ(Score(), 500);
    Step(*world, 1);
    EXPECT_EQ(shop->TotalCoins->text, "500") << "the label follows on the next frame";
    EXPECT_EQ(PlayerPrefs::GetInt(game::keys::Item(shop->items[1]->name), 0), 0) << "no hero granted";

    // A no-reward request made while the shop video runs takes the reward away.
    shop->WatchVideo();
    // Two requests are now outstanding, so two videos are finished below. The balance must still
    // be 500 after both, not 1000.
    game::Implementation::instance->ShowRewardedVideo();
    ASSERT_TRUE(ads->FinishVideo(true));
    ASSERT_TRUE(ads->FinishVideo(true));
    EXPECT_EQ(Score(), 500);
}

TEST_F(ShopTest, PlaySceneHeroSwitchTakesTheStoredIndexAndSurvivesABadOne) {
    GameObject* holder = world->CreateGameObject("holder");
    // Keeps the component from running until the roster is filled and the index is stored; it
    // makes its choice once the holder is switched on.
    holder->SetActive(false);
    auto* check = holder->AddComponent<game::Check_Player>();
    std::vector<GameObject*> heroes;
    for (int i = 0; i < 3; ++i) {
        heroes.push_back(world->CreateGameObject("hero"));
        heroes.back()->SetActive(false);
        check->Players.push_back(heroes.back());
    }
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 2);
    holder->SetActive(true);
    Step(*world, 1);
    EXPECT_TRUE(heroes[2]->activeSelf());
    EXPECT_FALSE(heroes[0]->activeSelf());

    heroes[2]->SetActive(false);
    // Only indices 0 to 2 exist. With 9 stored the first hero is used instead and a log line says
    // so.
    PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 9);
    LogCapture log;
    auto* again = world->CreateGameObject("again")->AddComponent<game::Check_Player>();
    // The object is already active here, yet filling the roster now is early enough, because the
    // choice is made in the following step and not when the component is added.
    again->Players = check->Players;
    Step(*world, 1);
    EXPECT_TRUE(heroes[0]->activeSelf());
    EXPECT_TRUE(log.Contains("not in the roster"));
}

}  // namespace
