#pragma once
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <vector>

namespace game {

// The hero shop: a carousel of heroes with prices and stat bars, bought with coins.
// Ownership is "item" + the hero object's name; index 0 is the starter hero.
class inapppurchase : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::GameObject>> items;
    std::vector<std::string> Animations;
    std::vector<int> Prices;
    std::vector<float> P_Health, P_Damage, P_Sprint;
    eng::Ref<eng::Text> price;
    eng::Ref<eng::Text> TotalCoins;
    eng::Ref<eng::GameObject> Health, Damage, Sprint;
    eng::Ref<eng::GameObject> BuyButton, PlayButton;
    eng::Ref<eng::GameObject> Buy_canvas;
    int ShownItem = 0;
    int BuyItem = 0;

    void Start() override;
    void Update() override;
    void NextItem();
    void PreviousItem();
    void Buy();
    void BuyPaid();
    void WatchVideo();
    void HideBuy();
    void Play();
    void back();
    void Reset();

    static constexpr const char* kSelected = "SELECTED";

private:
    std::string OwnershipKey(int index) const;
    bool Owned(int index) const;
    void Show(int index, bool visible);
    void SetBars();
    void SetPrice(const std::string& text);
    template <class T>
    T At(const std::vector<T>& list, int i, T fallback) const;
};

}  // namespace game
