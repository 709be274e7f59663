#pragma once
// The advert package as the game sees it: one shared instance, reached through Instance().
// Backends: the game's own house adverts (HouseAdverts), and a recorder for tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class BannerPosition { Top, Bottom };
enum class BannerKind { Banner, SmartBanner, Adaptive };

class AdvertPackage {
public:
    virtual ~AdvertPackage() = default;
    virtual void SetConsent(bool consent) = 0;
    virtual void Initialize() = 0;  // a second or later call does nothing
    virtual bool IsInitialized() const = 0;
    virtual void ShowBanner(BannerPosition position, BannerKind kind) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    // Shows an interstitial when one is loaded; `done` (may be empty) runs when it closes.
    virtual void ShowInterstitial(std::function<void()> done = {}) = 0;
    // Shows a rewarded video; `completed(true)` when watched to the end, false otherwise
    // (closed early, or none loaded). Called on the main loop, never from inside this call.
    virtual void ShowRewardedVideo(std::function<void(bool)> completed) = 0;

    static AdvertPackage& Instance();
    // Replaces the shared instance (the app at start, tests); null restores the recorder.
    static void SetInstance(std::unique_ptr<AdvertPackage> p);
};

// Remembers every call in order; videos complete only when a test says so.
class RecordingAdvertPackage : public AdvertPackage {
public:
    void SetConsent(bool consent) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void ShowBanner(BannerPosition position, BannerKind kind) override;
    void HideBanner() override;
    bool IsInterstitialAvailable() const override { return available; }
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowInterstitial(std::function<void()> done) override;
    void ShowRewardedVideo(std::function<void(bool)> completed) override;

    // Ends the oldest running rewarded video with the given outcome; false when none runs.
    bool FinishVideo(bool watchedToEnd);
    bool consent() const { return consent_; }
    const std::vector<std::string>& calls() const { return calls_; }
    bool bannerShown() const { return banner_; }
    BannerPosition bannerPosition() const { return position_; }
    bool available = true;

protected:
    std::vector<std::string> calls_;
    std::vector<std::function<void(bool)>> videos_;
    bool consent_ = false;
    bool initialized_ = false;
    bool banner_ = false;
    BannerPosition position_ = BannerPosition::Bottom;
};

}  // namespace eng
