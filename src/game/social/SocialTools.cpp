/*
 * Shares a screenshot and opens store pages through the system services of the object's world.
 * ShareIt only starts a coroutine, which waits for the end of the frame, captures to
 * ScreenshotPath and hands file, text and link to the share sheet. The two store buttons pass a
 * URL straight to the opener.
 */
#include "game/social/SocialTools.h"

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/services/SystemServices.h"

#include <cctype>

namespace game {

// Works on bytes, so a two-byte UTF-8 letter becomes two underscores and a path separator cannot
// add a folder: "a/b" gives "a_b".
std::string SocialTools::SafeFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (out.size() >= 64) break;
        // std::isalnum is undefined for negative values other than EOF, which a signed char can
        // hold, hence the cast.
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x80 && (std::isalnum(u) || c == '-' || c == '_')) ? c : '_';
    }
    bool meaningful = false;
    for (char c : out) meaningful = meaningful || c != '_';
    return meaningful ? out : "screenshot";
}

std::filesystem::path SocialTools::ScreenshotPath() const {
    return eng::SystemServices::Of(*gameObject()->world()).cacheDir / (SafeFileName(screenshotName) + ".png");
}

void SocialTools::ShareIt() { StartCoroutine(TakeScreenshotAndShare()); }

eng::Routine SocialTools::TakeScreenshotAndShare() {
    co_await eng::EndOfFrame{};
    auto& services = eng::SystemServices::Of(*gameObject()->world());
    std::filesystem::path file = ScreenshotPath();
    // With an error_code the call reports a filesystem failure without throwing; the capture
    // result below decides whether sharing goes on.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!services.capture || !services.capture(file)) {
        eng::Log::Warning("share: the screenshot could not be saved as {}; nothing shared", file.string());
        services.shareSheet().Tell("The screenshot could not be saved, so there is nothing to share.");
        co_return;
    }
    eng::ShareRequest request;
    request.file = file;
    request.subject = screenshotName;
    request.text = textDescription + "\n";
    request.url = StoreUrlPrefix + androidPackageName;
    // The callback captures nothing, so it does not depend on this component still existing when
    // the sheet reports back.
    services.shareSheet().Show(std::move(request), [](eng::ShareOutcome outcome, const std::string& app) {
        eng::Log::Info("Share result: {}, selected app: {}", eng::ShareOutcomeName(outcome), app);
    });
}

void SocialTools::RateThisGame() {
    eng::SystemServices::Of(*gameObject()->world()).opener().OpenUrl(StoreUrlPrefix + androidPackageName);
}

void SocialTools::MoreGames() { eng::SystemServices::Of(*gameObject()->world()).opener().OpenUrl(androidMoreGames); }

STORMCAPE_REGISTER(SocialTools) {
    r.Field("screenshotName", &SocialTools::screenshotName);
    r.Field("textDescription", &SocialTools::textDescription);
    r.Field("androidPackageName", &SocialTools::androidPackageName);
    r.Field("androidMoreGames", &SocialTools::androidMoreGames);
    r.Field("StoreUrlPrefix", &SocialTools::StoreUrlPrefix);
    r.Op("ShareIt", &SocialTools::ShareIt);
    r.Op("RateThisGame", &SocialTools::RateThisGame);
    r.Op("MoreGames", &SocialTools::MoreGames);
}

}  // namespace game
