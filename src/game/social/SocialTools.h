#pragma once
#include "platform/core/World.h"

#include <filesystem>
#include <string>

namespace game {

// The menus' share, rate and more-games buttons. Share saves a PNG of the frame in the cache
// folder and offers it, with the text and the game's store link, through the share sheet;
// rate and more games open store pages in the system's browser.
class SocialTools : public eng::Behaviour {
public:
    std::string screenshotName;
    std::string textDescription;
    std::string androidPackageName;
    std::string androidMoreGames;
    std::string StoreUrlPrefix = "https://play.google.com/store/apps/details?id=";

    void ShareIt();
    void RateThisGame();
    void MoreGames();

    // The screenshot file: the cache folder joined with the sanitised name and ".png".
    std::filesystem::path ScreenshotPath() const;
    // Letters, digits, '-' and '_' kept, anything else made '_', at most 64 characters;
    // "screenshot" when nothing is left.
    static std::string SafeFileName(const std::string& name);

private:
    eng::Routine TakeScreenshotAndShare();
};

}  // namespace game
