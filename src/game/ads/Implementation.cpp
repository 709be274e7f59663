/*
 * Passes advert requests on to the advertising service and pays coins for a completed video that
 * was asked for as an unlock. Awake makes the component the current instance, Start shows what its
 * settings ask for, and Update refreshes the availability flags. The role outlives a scene through
 * the static instance and g_keptHolder: OnDestroy leaves a clone on a persistent object, which the
 * next ordinary Awake removes. A video's outcome returns through Completion, which looks up the
 * instance at that moment.
 */
#include "game/ads/Implementation.h"

#include "game/flow/Coins.h"
#include "game/flow/ProgressKeys.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/services/Advertising.h"

namespace game {

using eng::AdvertPackage;

namespace {
// Set by OnDestroy and cleared by the next Awake of a glue that is not itself a kept copy.
eng::Ref<eng::GameObject> g_keptHolder;
}

void Implementation::Awake() {
    if (!kept_ && g_keptHolder) {
        // A new glue takes over from the stand-in of an earlier scene.
        eng::Destroy(g_keptHolder.Get());
        g_keptHolder.Reset();
    }
    instance = this;
    AdvertPackage::Instance().Initialize();
}

void Implementation::Start() {
    if (kept_) return;  // the stand-in never repeats its scene's start-up adverts
    // topBanner counts only while useBanner is set.
    if (!useBanner)
        HideBanner();
    else if (topBanner)
        ShowBannerTop();
    else
        ShowBannerBottom();
    if (interstitialWhenOpen) ShowInterstitial();
    if (rewardWhenOpen) ShowRewardedVideo();
}

void Implementation::Update() {
    interstitialIsReady = AdvertPackage::Instance().IsInterstitialAvailable();
    rewardIsReady = AdvertPackage::Instance().IsRewardedVideoAvailable();
}

void Implementation::OnDestroy() {
    // A glue that another has already replaced as instance leaves no copy behind.
    if (instance.Get() != this) return;
    eng::World* w = gameObject() ? gameObject()->world() : nullptr;
    // When the game is quitting there is no later scene to serve, so no copy is made.
    if (!w || w->quitRequested()) return;
    // Keep serving: a clone on an object that survives scene loads, with the settings and the
    // state of the requests under way.
    std::unique_ptr<eng::Component> made = eng::Registry::Get().Clone(*this);
    if (!made) return;
    auto* copy = static_cast<Implementation*>(made.get());
    // These flags are not among the fields registered below, so they are carried over by hand.
    // rewardIsForUnlock decides the payment if a video requested before the scene change ends
    // afterwards.
    copy->interstitialIsReady = interstitialIsReady;
    copy->rewardIsReady = rewardIsReady;
    copy->rewardIsForUnlock = rewardIsForUnlock;
    // Set before Attach, so the flag already holds when the copy's Awake and Start test it.
    copy->kept_ = true;
    eng::GameObject* holder = w->CreateGameObject("Implementation (kept)");
    w->DontDestroyOnLoad(holder);
    holder->Attach(std::move(made));
    g_keptHolder = holder;
}

void Implementation::HideBanner() { AdvertPackage::Instance().HideBanner(); }

void Implementation::ShowBannerTop() {
    // The banner on show is taken down first, so the new position replaces the old one.
    AdvertPackage::Instance().HideBanner();
    AdvertPackage::Instance().ShowBanner(eng::BannerPosition::Top, eng::BannerKind::SmartBanner);
}

void Implementation::ShowBannerBottom() {
    AdvertPackage::Instance().HideBanner();
    AdvertPackage::Instance().ShowBanner(eng::BannerPosition::Bottom, eng::BannerKind::SmartBanner);
}

void Implementation::ShowInterstitial() { AdvertPackage::Instance().ShowInterstitial(); }

namespace {
// The outcome goes to the glue in use when the video ends, which reads the latest request.
void Completion(bool completed) {
    // With no instance left the outcome is dropped.
    if (Implementation::instance) Implementation::instance->RewardedVideoCallback(completed);
}
}  // namespace

void Implementation::ShowRewardedVideo() {
    rewardIsForUnlock = false;
    AdvertPackage::Instance().ShowRewardedVideo(Completion);
}

void Implementation::ShowRewardedVideoForUnlock() {
    // Recorded before the request, because Completion learns only whether the video was completed,
    // not what it was for.
    rewardIsForUnlock = true;
    AdvertPackage::Instance().ShowRewardedVideo(Completion);
}

void Implementation::RewardedVideoCallback(bool completed) {
    // A video broken off, or one started by ShowRewardedVideo, adds no coins.
    if (completed && rewardIsForUnlock) coins::Add(kUnlockReward);
}

STORMCAPE_REGISTER(Implementation) {
    r.Field("useBanner", &Implementation::useBanner);
    r.Field("topBanner", &Implementation::topBanner);
    r.Field("interstitialWhenOpen", &Implementation::interstitialWhenOpen);
    r.Field("rewardWhenOpen", &Implementation::rewardWhenOpen);
    r.Op("HideBanner", &Implementation::HideBanner);
    r.Op("ShowBannerTop", &Implementation::ShowBannerTop);
    r.Op("ShowBannerBottom", &Implementation::ShowBannerBottom);
    r.Op("ShowInterstitial", &Implementation::ShowInterstitial);
    r.Op("ShowRewardedVideo", &Implementation::ShowRewardedVideo);
    r.Op("ShowRewardedVideoForUnlock", &Implementation::ShowRewardedVideoForUnlock);
    r.Op("RewardedVideoCallback", &Implementation::RewardedVideoCallback);
}

}  // namespace game
