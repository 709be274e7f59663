#pragma once
// The menus, clicked through as a person does: PLAY on the main menu, PLAY on the hero shop,
// the mission's icon on the map, OK on the loading instructions; a panel in the way (a rate
// prompt, an advert, a promotion) is closed first. Clicks go through the on-screen buttons and
// only reach an active, interactable button on the top-most panel.
#include <string>

namespace game::bot {

class BotMenus {
public:
    // One frame in menu scene `scene`, heading for mission `level`; `now` is real seconds.
    // False with `failure` set when the way on is barred (the level is locked on the map).
    bool Step(const std::string& scene, int level, double now, std::string& failure);
    // Clicks the button named or labelled `name` if it is up on the top-most panel; else, when
    // it is behind a panel, closes that panel. True when something was clicked.
    static bool ClickOrClear(const std::string& name);
    // As ClickOrClear, but true only when `name` itself was clicked (a panel closed in its way
    // is not yet the step it leads to).
    static bool Clicked(const std::string& name);

private:
    std::string scene_;
    double sceneSince_ = 0;
    double nextClick_ = 0;
};

}  // namespace game::bot
