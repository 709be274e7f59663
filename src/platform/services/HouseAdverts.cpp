/*
 * Shows the game's own adverts on a canvas built in code, timed by the unscaled clock. The Show
 * and Hide calls change a small state (banner wanted, overlay kind, start time) and Refresh copies
 * it to the widgets. AdvertOverlay, a component on that canvas, calls Tick each update; Tick runs
 * waiting callbacks, ends an overlay when its time is up and writes the countdown. Finish clears
 * the overlay and queues the result for a later Tick.
 */
#include "platform/services/HouseAdverts.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace eng {

HouseAdverts::HouseAdverts(Settings s) : settings_(s) {}

HouseAdverts::~HouseAdverts() {
    // The overlay component can outlive this object, and its Update calls the owner, so the link
    // is cut here.
    if (auto* ui = root_ ? root_->GetComponent<AdvertOverlay>() : nullptr) ui->owner = nullptr;
}

void HouseAdverts::Initialize() {
    // A repeated call must not start the loading wait again.
    if (initialized_) return;
    initialized_ = true;
    readyAt_ = Time::unscaledTime() + settings_.loadSeconds;
}

// False while an overlay is open, so two can't overlap. The small 1e-9 lets a time that falls
// short of the mark by rounding alone count as reached.
bool HouseAdverts::Available() const {
    return initialized_ && settings_.viewer != AdViewer::None && overlay_ == Overlay::None &&
           Time::unscaledTime() + 1e-9 >= readyAt_;
}

namespace {
Text* Label(World& w, GameObject* parent, const std::string& text, int size, Color c) {
    GameObject* go = CreateUiChild(w, parent, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    // Lets clicks pass through the text to what lies beneath, such as the Close button.
    t->raycastTarget = false;
    return t;
}
}  // namespace

AdvertOverlay* HouseAdverts::Ui() {
    // The canvas is built on first need and reused afterwards. Without a current world the result
    // is null, which callers have to check.
    if (root_) return root_->GetComponent<AdvertOverlay>();
    World* w = World::Current();
    if (!w) return nullptr;
    // Built in code, not from a scene file, so it exists in every scene and survives loads.
    GameObject* root = w->CreateGameObject("Adverts");
    w->DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;
    // Anchored to the bottom edge across the full width, with its centre half its height up so
    // that it sits flush. Refresh moves it when the top is asked for.
    GameObject* banner =
        CreateUiChild(*w, root, "AdBanner", {0, 0}, {1, 0}, {0, kBannerHeight / 2}, {0, kBannerHeight});
    banner->AddComponent<Image>()->color = {0.95f, 0.77f, 0.2f, 1};
    Label(*w, banner, "Stormcape: new heroes every week! (house advert)", 30, {0.1f, 0.1f, 0.15f, 1});
    GameObject* overlay = CreateUiChild(*w, root, "AdOverlay", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay->AddComponent<Image>()->color = {0.03f, 0.05f, 0.1f, 0.96f};
    GameObject* titleBox = CreateUiChild(*w, overlay, "AdTitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {1000, 120});
    Text* title = Label(*w, titleBox, "", 52, {1, 0.82f, 0.4f, 1});
    GameObject* countBox = CreateUiChild(*w, overlay, "AdCountdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {800, 60});
    Text* count = Label(*w, countBox, "", 32, {0.9f, 0.9f, 0.9f, 1});
    GameObject* close = CreateUiChild(*w, overlay, "AdClose", {1, 1}, {1, 1}, {-110, -60}, {180, 70});
    close->AddComponent<Image>()->color = {0.3f, 0.35f, 0.45f, 1};
    auto* button = close->AddComponent<Button>();
    Label(*w, close, "Close", 30, {1, 1, 1, 1});
    button->onClick.AddListener([this] { CloseOverlay(); });
    overlay->SetActive(false);
    banner->SetActive(false);
    // Added last, once the widgets it points to exist. Its Update is what drives Tick, so nothing
    // is timed or called back until this canvas has been built.
    auto* ui = root->AddComponent<AdvertOverlay>();
    ui->owner = this;
    ui->banner = banner;
    ui->overlay = overlay;
    ui->countdown = count;
    ui->title = title;
    root_ = root;
    return ui;
}

void HouseAdverts::Refresh() {
    AdvertOverlay* ui = Ui();
    if (!ui) return;
    if (ui->banner) {
        // An open overlay hides the banner but leaves `banner_` set, so the banner returns when
        // the overlay closes.
        bool shown = banner_ && overlay_ == Overlay::None;
        bool top = position_ == BannerPosition::Top;
        ui->banner->SetActive(shown);
        if (auto* rt = ui->banner->GetComponent<RectTransform>()) {
            rt->anchorMin = {0, top ? 1.0f : 0.0f};
            rt->anchorMax = {1, top ? 1.0f : 0.0f};
            // The offset points inward from the edge: down by half the height at the top, up by
            // half at the bottom.
            rt->anchoredPosition = {0, top ? -kBannerHeight / 2 : kBannerHeight / 2};
        }
        // The strip is the banner's own: the HUD and the panels lay out beside it, never under.
        if (auto* canvas = root_ ? root_->GetComponent<Canvas>() : nullptr) {
            canvas->reserveTop = shown && top ? kBannerHeight : 0;
            canvas->reserveBottom = shown && !top ? kBannerHeight : 0;
        }
    }
    if (ui->overlay) ui->overlay->SetActive(overlay_ != Overlay::None);
    if (auto* t = dynamic_cast<Text*>(ui->title.Get()))
        t->text =
            overlay_ == Overlay::Video ? "Watch to the end for 500 coins" : "Stormcape: heroes rise with the storm";
}

void HouseAdverts::ShowBanner(BannerPosition position, BannerKind) {
    banner_ = true;
    position_ = position;
    Refresh();
}

void HouseAdverts::HideBanner() {
    banner_ = false;
    Refresh();
}

void HouseAdverts::ShowInterstitial(std::function<void()> done) {
    if (!Available()) return;  // nothing loaded: nothing to show
    overlay_ = Overlay::Interstitial;
    overlayStart_ = Time::unscaledTime();
    interstitialDone_ = std::move(done);
    Log::Info("advert: interstitial shown");
    Refresh();
}

void HouseAdverts::ShowRewardedVideo(std::function<void(bool)> completed) {
    if (!Available()) {
        // Queued even though the answer is known, so the callback never runs inside this call.
        pending_.push_back([completed] {
            if (completed) completed(false);
        });
        // Makes sure the canvas exists: without its Update no Tick would come to empty the queue.
        Ui();
        return;
    }
    overlay_ = Overlay::Video;
    overlayStart_ = Time::unscaledTime();
    videoDone_ = std::move(completed);
    Log::Info("advert: rewarded video shown");
    Refresh();
}

void HouseAdverts::CloseOverlay() {
    if (overlay_ == Overlay::None) return;
    // Closing by button counts as watched only when the full length has passed; earlier it reports
    // false.
    double shown = Time::unscaledTime() - overlayStart_;
    double length = overlay_ == Overlay::Video ? settings_.videoSeconds : settings_.interstitialSeconds;
    Finish(shown + 1e-9 >= length);
}

void HouseAdverts::Finish(bool watchedToEnd) {
    Overlay was = overlay_;
    // Cleared before Refresh, which reads it to hide the overlay and bring back the banner. The
    // loading wait then starts afresh, so the next advert isn't available at once.
    overlay_ = Overlay::None;
    readyAt_ = Time::unscaledTime() + settings_.loadSeconds;
    if (was == Overlay::Video) {
        Log::Info("advert: rewarded video {}", watchedToEnd ? "watched to the end" : "closed early");
        auto cb = std::move(videoDone_);
        videoDone_ = nullptr;
        // Queued and not called here, because Finish can run from a button click. When Tick itself
        // calls Finish, the queue has already been emptied for that round and the callback runs on
        // the next Tick.
        pending_.push_back([cb, watchedToEnd] {
            if (cb) cb(watchedToEnd);
        });
    } else if (was == Overlay::Interstitial) {
        auto cb = std::move(interstitialDone_);
        interstitialDone_ = nullptr;
        if (cb) pending_.push_back(cb);
    }
    Refresh();
}

void HouseAdverts::Tick() {
    while (!pending_.empty()) {
        // Taken off the queue before it runs, so a callback may add entries; those run in this
        // same loop.
        auto fn = std::move(pending_.front());
        pending_.pop_front();
        fn();
    }
    if (overlay_ == Overlay::None) return;
    double shown = Time::unscaledTime() - overlayStart_;
    double length = overlay_ == Overlay::Video ? settings_.videoSeconds : settings_.interstitialSeconds;
    // With `skipAfter` 2 and a length of 5, the advert closes at 2 seconds as not watched. If
    // `skipAfter` is 6, or one long frame jumps past 5, the test fails and the advert ends below
    // as watched.
    if (settings_.viewer == AdViewer::Skip && shown + 1e-9 >= settings_.skipAfter && shown < length) {
        Finish(false);
        return;
    }
    if (shown + 1e-9 >= length) {
        Finish(true);
        return;
    }
    // Rounded up, so 2.1 seconds left shows "3 s". The check above has already ended an advert
    // with no time left, so "0 s" doesn't appear.
    if (auto* ui = Ui())
        if (auto* t = dynamic_cast<Text*>(ui->countdown.Get()))
            t->text = fmt::format("{} s", static_cast<int>(std::ceil(length - shown)));
}

void AdvertOverlay::Update() {
    if (owner) owner->Tick();
}

// Unknown text gives Watch with `ok` false, so the caller has to look at `ok` to tell it from a
// real "watch".
AdViewer ParseAdViewer(const std::string& s, bool& ok) {
    ok = true;
    if (s == "watch") return AdViewer::Watch;
    if (s == "skip") return AdViewer::Skip;
    if (s == "none") return AdViewer::None;
    ok = false;
    return AdViewer::Watch;
}

STORMCAPE_REGISTER(AdvertOverlay) {}

}  // namespace eng
