/*
 * Holds the one shared advert package and implements the recorder that fills the slot by default.
 * The recorder turns calls into short texts kept in order and shows nothing. Callbacks of rewarded
 * videos wait in a queue until FinishVideo runs the oldest.
 */
#include "platform/services/Advertising.h"

namespace eng {

namespace {
std::unique_ptr<AdvertPackage>& Slot() {
    static std::unique_ptr<AdvertPackage> p = std::make_unique<RecordingAdvertPackage>();
    return p;
}
}  // namespace

AdvertPackage& AdvertPackage::Instance() { return *Slot(); }
void AdvertPackage::SetInstance(std::unique_ptr<AdvertPackage> p) {
    // The previous package is destroyed here, so a reference taken earlier from Instance() must
    // not be kept across this call.
    Slot() = p ? std::move(p) : std::make_unique<RecordingAdvertPackage>();
}

void RecordingAdvertPackage::SetConsent(bool consent) {
    consent_ = consent;
    calls_.push_back(consent ? "consent true" : "consent false");
}
void RecordingAdvertPackage::Initialize() {
    calls_.push_back("initialize");
    initialized_ = true;
}
void RecordingAdvertPackage::ShowBanner(BannerPosition position, BannerKind kind) {
    // Gives texts such as "banner top smart".
    calls_.push_back(std::string("banner ") + (position == BannerPosition::Top ? "top" : "bottom") +
                     (kind == BannerKind::SmartBanner ? " smart"
                      : kind == BannerKind::Adaptive  ? " adaptive"
                                                      : " plain"));
    banner_ = true;
    position_ = position;
}
void RecordingAdvertPackage::HideBanner() {
    calls_.push_back("hide banner");
    banner_ = false;
}
void RecordingAdvertPackage::ShowInterstitial(std::function<void()> done) {
    calls_.push_back("interstitial");
    // Runs inside the call, unlike a video's callback.
    if (done) done();
}
void RecordingAdvertPackage::ShowRewardedVideo(std::function<void(bool)> completed) {
    calls_.push_back("rewarded video");
    videos_.push_back(std::move(completed));
}
bool RecordingAdvertPackage::FinishVideo(bool watchedToEnd) {
    if (videos_.empty()) return false;
    // Taken out of the queue before it runs, so a callback that starts another video changes a
    // list no longer in use here.
    auto cb = std::move(videos_.front());
    videos_.erase(videos_.begin());
    if (cb) cb(watchedToEnd);
    return true;
}

}  // namespace eng
