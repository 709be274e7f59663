#pragma once
#include "platform/core/World.h"

namespace game {

// Places the adverts: the start-up banner of its scene, interstitials and rewarded videos on
// request, and the one advert reward (500 coins for a video watched to the end from the shop).
// The glue that woke last serves every request, even after its scene has gone: when it is
// destroyed while in use, a kept copy takes over until another glue wakes.
class Implementation : public eng::Behaviour {
public:
    static inline eng::Ref<Implementation> instance;
    static constexpr int kUnlockReward = 500;

    bool useBanner = true;
    bool topBanner = false;
    bool interstitialWhenOpen = false;
    bool rewardWhenOpen = false;
    bool interstitialIsReady = false;
    bool rewardIsReady = false;
    bool rewardIsForUnlock = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void HideBanner();
    void ShowBannerTop();
    void ShowBannerBottom();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowRewardedVideoForUnlock();
    void RewardedVideoCallback(bool completed);

private:
    bool kept_ = false;  // the stand-in that outlives its scene
};

}  // namespace game
