/*
 * Runs two promotion displays in a simulated world and checks what they show and which store links
 * they open. The cycling panel takes its games from the static lists in PromoData, so those are
 * filled before the panel is made, and game time is then stepped to moments just after each change
 * of icon. The fixed buttons depend on a count of starts kept in PlayerPrefs, which carries over
 * from one simulated start to the next. Taps are judged by the links that the fixture's recording
 * launcher collects.
 */
#include "PromoTestSupport.h"
#include "game/flow/ProgressKeys.h"
#include "game/promo/JsonConvert.h"
#include "game/promo/Promotion.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using game::PromoData;
using testsupport::Step;
using testsupport::StepSeconds;

namespace {

class PanelsTest : public testsupport::PromoTest {
protected:
    // The short panel as a scene has it: the cycling button tagged "CPButton" with its own
    // picture, and the panel's component.
    game::JsonConvert* MakeShortPanel() {
        button = world->CreateGameObject("CPButton");
        button->tag = "CPButton";
        button->AddComponent<Image>()->sprite = "";
        GameObject* panel = world->CreateGameObject("CPShort");
        return panel->AddComponent<game::JsonConvert>();
    }
    // The three lists run in parallel: entry i of each belongs to the same game. With `games` at 0
    // they are still created, only empty, so that case tests a catalogue with no games in it
    // rather than lists that were never set.
    void Store(int games) {
        PromoData::IconLinks.emplace();
        PromoData::GameLinks.emplace();
        PromoData::IconSprites.emplace();
        for (int i = 0; i < games; ++i) {
            PromoData::IconLinks->push_back("http://icons.example/" + std::to_string(i));
            PromoData::GameLinks->push_back("https://store.example/" + std::to_string(i));
            PromoData::IconSprites->push_back("@icon" + std::to_string(i));
        }
    }
    std::string Shown() const { return button->GetComponent<Image>()->sprite; }
    // Takes the second word of each recorded launch as the link; at() throws if a launch has fewer
    // than two words.
    std::vector<std::string> Opened() const {
        std::vector<std::string> out;
        for (auto& l : *launched) out.push_back(l.at(1));
        return out;
    }
    GameObject* button = nullptr;
};

TEST_F(PanelsTest, IconsShowAtTwoFourSixAndEightSecondsAndATapOpensTheGameOnShow) {
    struct Case {
        int games;
        std::vector<std::string> shownAt2468;
        std::string opensAt7;  // "" when nothing opens
    };
    const std::vector<Case> cases = {
        {3, {"@icon0", "@icon1", "@icon2", "@icon0"}, "https://store.example/2"},
        {1, {"@icon0", "@icon0", "@icon0", "@icon0"}, "https://store.example/0"},
        {0, {"", "", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.games);
        PromoData::Clear();
        launched->clear();
        Store(c.games);
        if (button) Destroy(button);
        auto* panel = MakeShortPanel();
        StepSeconds(*world, 0.5);
        // At 0.5 s no icon change has happened yet, but a tap already opens game 0 when there is
        // one.
        panel->CrossPromotionClick();
        std::vector<std::string> first = Opened();
        EXPECT_EQ(first, c.games ? std::vector<std::string>{"https://store.example/0"} : std::vector<std::string>{});
        std::vector<std::string> seen;
        // 0.5 + 1.55 = 2.05 s, and the later steps keep that 0.05 s margin, so each reading at
        // 4.05, 6.05 and 8.05 s falls just after a change.
        StepSeconds(*world, 1.55);  // just past 2 s
        seen.push_back(Shown());
        for (int i = 0; i < 2; ++i) {
            StepSeconds(*world, 2.0);
            seen.push_back(Shown());
        }
        StepSeconds(*world, 1.0);  // 7 s: the third icon is on show
        launched->clear();
        panel->CrossPromotionClick();
        EXPECT_EQ(Opened(), c.opensAt7.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opensAt7});
        StepSeconds(*world, 1.0);
        seen.push_back(Shown());
        EXPECT_EQ(seen, c.shownAt2468);
        Destroy(panel->gameObject());
        Step(*world, 1);
    }
}

TEST_F(PanelsTest, FixedPromotionButtonsHideForSixStartsThenShow) {
    for (int start = 1; start <= 8; ++start) {
        SCOPED_TRACE(start);
        GameObject* b = world->CreateGameObject("Promo1");
        GameObject* holder = world->CreateGameObject("Promotion");
        // Kept inactive until its button and link are set, so the component first becomes active
        // with both in place.
        holder->SetActive(false);
        auto* p = holder->AddComponent<game::Promotion>();
        p->promotionButtons.push_back(b);
        p->promotionLink1 = "https://store.example/p1";
        holder->SetActive(true);
        Step(*world, 1);
        EXPECT_EQ(b->activeSelf(), start >= 7);
        // The stored count stops at 6: starts 1 to 6 store 1 to 6 with the button hidden, while
        // starts 7 and 8 leave 6 and show it.
        EXPECT_EQ(PlayerPrefs::GetInt(game::keys::TimeToShowPromotion, 0), std::min(start, 6));
        if (start == 7) {
            p->OpenPromo1();
            p->OpenPromo2();  // no link set: refused, nothing opened
            EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.example/p1"});
        }
        Destroy(holder);
        Destroy(b);
        Step(*world, 1);
    }
}

}  // namespace
