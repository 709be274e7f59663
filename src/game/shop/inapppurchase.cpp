/*
 * Runs a hero carousel over parallel lists, where one index picks the figure, animation, price and
 * stat values. NextItem and PreviousItem move ShownItem, swap the visible figure and refresh
 * buttons, bars and price from the ownership flag in PlayerPrefs. Buying sets that flag, and Play
 * stores an index that Check_Player later reads. Coins and ownership are read from PlayerPrefs at
 * each use, so no member holds a copy that could go stale.
 */
#include "game/shop/inapppurchase.h"

#include "game/ads/Implementation.h"
#include "game/flow/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

using eng::PlayerPrefs;

// The scene fills each list separately, so their lengths can differ. With two health values, hero
// 2 logs an error and its bar gets the fallback 0.0.
template <class T>
T inapppurchase::At(const std::vector<T>& list, int i, T fallback) const {
    if (i < 0 || i >= static_cast<int>(list.size())) {
        eng::Log::Error("hero shop: hero {} has no entry in a list of {}; fix the scene", i, list.size());
        return fallback;
    }
    return list[static_cast<size_t>(i)];
}

// The key comes from the object's name, not its index: reordering items keeps purchases, renaming
// a hero object points to another key, and two heroes with one name share ownership.
std::string inapppurchase::OwnershipKey(int index) const {
    eng::GameObject* go = index >= 0 && index < static_cast<int>(items.size()) ? items[index].Get() : nullptr;
    return keys::Item(go ? go->name : std::string());
}

bool inapppurchase::Owned(int index) const { return PlayerPrefs::GetInt(OwnershipKey(index), keys::kItemDefault) == 1; }

void inapppurchase::Show(int index, bool visible) {
    if (index < 0 || index >= static_cast<int>(items.size()) || !items[index]) return;
    items[index]->SetActive(visible);
    if (visible) {
        // Each hero figure plays its showcase animation when it comes on stage.
        std::string state = At(Animations, index, std::string());
        if (!state.empty()) items[index]->SendMessage("Play", state);
    }
}

void inapppurchase::SetPrice(const std::string& text) {
    if (price) price->text = text;
}

void inapppurchase::SetBars() {
    auto fill = [](eng::GameObject* bar, float f) {
        if (!bar) return;
        if (auto* img = bar->GetComponent<eng::Image>()) img->SetFillAmount(f);
    };
    fill(Health.Get(), At(P_Health, ShownItem, 0.0f));
    fill(Damage.Get(), At(P_Damage, ShownItem, 0.0f));
    fill(Sprint.Get(), At(P_Sprint, ShownItem, 0.0f));
}

// Shows hero 0 without hiding the others, which keep whatever state the scene gives them.
void inapppurchase::Start() {
    Show(0, true);
    SetPrice(kSelected);
    ShownItem = 0;
    PlayerPrefs::SetInt(OwnershipKey(0), 1);  // the starter hero is owned from the first launch
    if (BuyButton) BuyButton->SetActive(false);
}

// Polling each frame lets a balance changed by Buy or by other code appear without a notification.
void inapppurchase::Update() {
    if (TotalCoins) TotalCoins->text = std::to_string(PlayerPrefs::GetInt(keys::Score, keys::kScoreDefault));
}

// ShownItem moves first, so the figure to hide is the one at ShownItem - 1. The size is cast to
// int before subtracting: an empty list gives -1 and returns, where an unsigned 0 - 1 would wrap
// to a huge number.
void inapppurchase::NextItem() {
    if (ShownItem >= static_cast<int>(items.size()) - 1) return;  // no wrap-around
    ShownItem += 1;
    bool owned = Owned(ShownItem);
    Show(ShownItem - 1, false);
    Show(ShownItem, true);
    if (BuyButton) BuyButton->SetActive(!owned);
    if (PlayButton) PlayButton->SetActive(owned);
    SetBars();
    SetPrice(owned ? std::string(kSelected) : std::to_string(At(Prices, ShownItem, 0)));
}

// Mirrors NextItem: after the step down, the old figure is at ShownItem + 1.
void inapppurchase::PreviousItem() {
    if (ShownItem <= 0) return;
    ShownItem -= 1;
    bool owned = Owned(ShownItem);
    Show(ShownItem + 1, false);
    Show(ShownItem, true);
    if (BuyButton) BuyButton->SetActive(!owned);
    if (PlayButton) PlayButton->SetActive(owned);
    SetBars();
    SetPrice(owned ? std::string(kSelected) : std::to_string(At(Prices, ShownItem, 0)));
}

// A balance equal to the price is enough: 500 coins for a price of 500 leaves 0. With 499 the
// panel opens and nothing is stored.
void inapppurchase::Buy() {
    int balance = PlayerPrefs::GetInt(keys::Score, keys::kScoreDefault);
    int cost = At(Prices, ShownItem, 0);
    if (balance < cost) {
        if (Buy_canvas) Buy_canvas->SetActive(true);
        return;
    }
    PlayerPrefs::SetInt(OwnershipKey(ShownItem), 1);
    PlayerPrefs::SetInt(keys::Score, PlayerPrefs::GetInt(keys::Score, keys::kScoreDefault) - cost);
    if (BuyButton) BuyButton->SetActive(false);
    if (PlayButton) PlayButton->SetActive(true);
    BuyItem = ShownItem;
    SetPrice(kSelected);
    SetBars();
}

// Unlocks the shown hero without checking or reducing the coin balance; the button, price and bar
// updates match those in Buy.
void inapppurchase::BuyPaid() {
    PlayerPrefs::SetInt(OwnershipKey(ShownItem), 1);
    if (BuyButton) BuyButton->SetActive(false);
    if (PlayButton) PlayButton->SetActive(true);
    BuyItem = ShownItem;
    SetPrice(kSelected);
    SetBars();
}

void inapppurchase::WatchVideo() {
    if (Buy_canvas) Buy_canvas->SetActive(false);
    if (Implementation::instance) Implementation::instance->ShowRewardedVideoForUnlock();
}

void inapppurchase::HideBuy() {
    if (Buy_canvas) Buy_canvas->SetActive(false);
}

// An unowned hero on show is replaced by the last one bought in this shop visit, or by 0, the
// starter, if there was none. After buying hero 2 and browsing to unowned hero 3, Play stores 2.
void inapppurchase::Play() {
    PlayerPrefs::SetInt(keys::CurrentItemInPlay, Owned(ShownItem) ? ShownItem : BuyItem);
    eng::SceneManager::LoadScene(scenes::SelectLevel);
}

void inapppurchase::back() { eng::SceneManager::LoadScene(scenes::MainMenu); }

// Clears the whole preference store, so coins and the chosen hero go along with ownership. The
// starter hero's flag is written again at the next Start.
void inapppurchase::Reset() { PlayerPrefs::DeleteAll(); }

STORMCAPE_REGISTER(inapppurchase) {
    r.Field("items", &inapppurchase::items);
    r.Field("Animations", &inapppurchase::Animations);
    r.Field("Prices", &inapppurchase::Prices);
    r.Field("P_Health", &inapppurchase::P_Health);
    r.Field("P_Damage", &inapppurchase::P_Damage);
    r.Field("P_Sprint", &inapppurchase::P_Sprint);
    r.Field("price", &inapppurchase::price);
    r.Field("TotalCoins", &inapppurchase::TotalCoins);
    r.Field("Health", &inapppurchase::Health);
    r.Field("Damage", &inapppurchase::Damage);
    r.Field("Sprint", &inapppurchase::Sprint);
    r.Field("BuyButton", &inapppurchase::BuyButton);
    r.Field("PlayButton", &inapppurchase::PlayButton);
    r.Field("Buy_canvas", &inapppurchase::Buy_canvas);
    r.Op("NextItem", &inapppurchase::NextItem);
    r.Op("PreviousItem", &inapppurchase::PreviousItem);
    r.Op("Buy", &inapppurchase::Buy);
    r.Op("BuyPaid", &inapppurchase::BuyPaid);
    r.Op("WatchVideo", &inapppurchase::WatchVideo);
    r.Op("HideBuy", &inapppurchase::HideBuy);
    r.Op("Play", &inapppurchase::Play);
    r.Op("back", &inapppurchase::back);
    r.Op("Reset", &inapppurchase::Reset);
}

}  // namespace game
