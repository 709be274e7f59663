#pragma once
// The game's own advert package: house adverts drawn by the game. A banner strip at the top
// or bottom edge, and interstitials and rewarded videos as full-screen overlays with a
// countdown; the video can be closed early (no reward). Overlays count real time, so they
// run and close while the game is paused. Nothing leaves the machine.
#include "platform/core/World.h"
#include "platform/services/Advertising.h"

#include <deque>

namespace eng {

// Who watches: a person in the window, or a simulated viewer for headless runs.
enum class AdViewer { Person, Watch, Skip, None };

class AdvertOverlay;

class HouseAdverts : public AdvertPackage {
public:
    struct Settings {
        double loadSeconds = 1.0;          // real seconds until the next advert is available
        double interstitialSeconds = 3.0;  // an interstitial closes itself after this
        double videoSeconds = 6.0;         // a rewarded video pays after this
        double skipAfter = 1.0;            // the simulated skipping viewer closes after this
        AdViewer viewer = AdViewer::Person;
    };
    static constexpr float kBannerHeight = 90;  // canvas units of the 1280 x 720 reference

    explicit HouseAdverts(Settings s);
    HouseAdverts() : HouseAdverts(Settings{}) {}
    ~HouseAdverts() override;

    void SetConsent(bool consent) override { consent_ = consent; }
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void ShowBanner(BannerPosition position, BannerKind kind) override;
    void HideBanner() override;
    bool IsInterstitialAvailable() const override { return Available(); }
    bool IsRewardedVideoAvailable() const override { return Available(); }
    void ShowInterstitial(std::function<void()> done) override;
    void ShowRewardedVideo(std::function<void(bool)> completed) override;

    // What is on screen (for tests and the driver's log).
    bool bannerShown() const { return banner_; }
    BannerPosition bannerPosition() const { return position_; }
    bool overlayShown() const { return overlay_ != Overlay::None; }
    bool consent() const { return consent_; }
    // The person's close button on the overlay.
    void CloseOverlay();
    // Advances countdowns and delivers outcomes; run once per frame by the overlay object.
    void Tick();

private:
    enum class Overlay { None, Interstitial, Video };
    bool Available() const;
    AdvertOverlay* Ui();
    void Finish(bool watchedToEnd);
    void Refresh();

    Settings settings_;
    bool consent_ = false;
    bool initialized_ = false;
    bool banner_ = false;
    BannerPosition position_ = BannerPosition::Bottom;
    Overlay overlay_ = Overlay::None;
    double overlayStart_ = 0;
    double readyAt_ = 0;
    std::function<void()> interstitialDone_;
    std::function<void(bool)> videoDone_;
    std::deque<std::function<void()>> pending_;  // outcomes delivered on the next tick
    Ref<GameObject> root_;
};

// The persistent object that draws the strip and overlays and ticks the package.
class AdvertOverlay : public Behaviour {
public:
    HouseAdverts* owner = nullptr;
    Ref<GameObject> banner, overlay;
    Ref<Component> countdown, title;
    void Update() override;
};

AdViewer ParseAdViewer(const std::string& s, bool& ok);

}  // namespace eng
