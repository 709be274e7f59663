/*
 * Fetches a JSON catalogue over HTTP, checks it, fills the shared PromoData lists and then
 * downloads the pictures they link to. Control runs from Start through FetchData, ProcessData and
 * ConvertToSpriteCall, which starts two coroutines side by side, one for icons and one for large
 * images. Both draw on a single static byte budget. The static state outlives the component, so a
 * later instance finds Fetched set and goes straight to showing its panel and enabling the scroll
 * handler.
 */
#include "game/promo/CallForData.h"

#include "game/promo/JsonScrollHandler.h"
#include "game/promo/PromoData.h"
#include "platform/core/Log.h"
#include "platform/net/Net.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Pictures.h"

#include <array>

namespace game {

using eng::HttpBody;
using eng::Log;

std::string CallForData::CatalogueUrl() { return catalogueUrl.empty() ? eng::Settings::Get().promoUrl : catalogueUrl; }

void CallForData::ResetForTests() {
    Fetched = false;
    catalogueUrl.clear();
    catalogueLimits = eng::HttpLimits::Catalogue();
    pictureLimits = eng::HttpLimits::Picture();
    pictureBudget = kMaxPictureBytes;
    pictureBytes = 0;
    PromoData::Clear();
}

void CallForData::Start() {
    DataDone = false;
    if (Fetched) {
        if (CPShort) CPShort->SetActive(true);
        EnableScrollHandler();
        return;
    }
    StartCoroutine(FetchData());
    // Set when the download is started, not when it ends, so a scene that starts meanwhile does
    // not send a second request.
    Fetched = true;
}

void CallForData::EnableScrollHandler() {
    if (!JSONHandler) return;
    if (auto* h = JSONHandler->GetComponent<JsonScrollHandler>()) h->SetEnabled(true);
}

eng::Routine CallForData::FetchData() {
    Log::Info("Fetching data");
    eng::HttpDownload d = eng::Net::Of(*gameObject()->world()).Get(CatalogueUrl(), HttpBody::Text, catalogueLimits);
    // The lambda may hold d by reference because d lives in the coroutine's frame for the whole
    // wait.
    co_await eng::Until([&d] { return d.done(); });
    if (!d.result().ok) {
        Log::Warning("ERROR: {}", d.result().error);
        if (CPShort) CPShort->SetActive(false);
        if (CrossPromotionScroller) CrossPromotionScroller->SetActive(false);
        co_return;
    }
    ProcessData(d.result().text);
}

void CallForData::ProcessData(const std::string& text) {
    Log::Info("Process Data");
    struct Record {
        std::string packagename, icon, linkofgame, image;
    };
    // Checked whole before the store is touched: a catalogue is taken whole or not at all.
    auto refuse = [](const std::string& why) { Log::Warning("ERROR: the promotion catalogue is refused: {}", why); };
    eng::JsonTree doc;
    std::string why;
    if (!eng::JsonTree::Parse(text, doc, why)) return refuse(why);
    if (!doc.Has("title")) return refuse("no \"title\"");
    eng::JsonTree games = doc.Member("games");
    if (!games.IsArray()) return refuse("\"games\" is not a list");
    // Holds copies of the texts until the loop is through, so a refusal at game 3 comes before
    // games 0 to 2 have reached the store.
    std::vector<Record> records;
    size_t count = games.Count();
    // The cap is applied before the records are checked and before the own one is skipped. Of 60
    // games, numbers 50 to 59 are not looked at, and 49 remain if the own record is among the
    // first 50.
    if (count > kMaxGames) {
        Log::Warning("promotion catalogue lists {} games; only the first {} are shown", count, kMaxGames);
        count = kMaxGames;
    }
    static const std::array<const char*, 4> kKeys = {"packagename", "icon", "linkofgame", "image"};
    for (size_t i = 0; i < count; ++i) {
        eng::JsonTree g = games.At(i);
        if (!g.IsObject()) return refuse("game " + std::to_string(i) + " is not an object");
        for (const char* k : kKeys)
            if (!g.Has(k)) return refuse("game " + std::to_string(i) + " has no \"" + k + "\"");
        records.push_back({g.Member("packagename").Text(), g.Member("icon").Text(), g.Member("linkofgame").Text(),
                           g.Member("image").Text()});
    }

    ParsedData = doc;
    PromoData::Title = doc.Member("title").Text();
    // Makes each list present but empty, dropping what it held. Presence matters by itself:
    // FillScrollList gives up when ImageSprites is absent.
    PromoData::IconLinks.emplace();
    PromoData::GameLinks.emplace();
    PromoData::ImageLinks.emplace();
    PromoData::IconSprites.emplace();
    PromoData::ImageSprites.emplace();
    for (const Record& r : records) {
        // Skipped before any of the three pushes, so the lists stay in step: if the own record is
        // number 1 of 0 to 2, game 2 becomes entry 1 in each of them.
        if (r.packagename == CurrentAppPackageName) {
            Log::Info("Skip Data");
            continue;
        }
        Log::Info("ADD Data");
        PromoData::IconLinks->push_back(r.icon);
        PromoData::GameLinks->push_back(r.linkofgame);
        PromoData::ImageLinks->push_back(r.image);
    }
    DataDone = true;
    StartCoroutine(ConvertToSpriteCall());
}

eng::Routine CallForData::ConvertToSpriteCall() {
    Log::Info("ConvertTospriteCall");
    // ProcessData sets DataDone before it starts this coroutine, so the condition already holds
    // when it is first tested.
    co_await eng::Until([this] { return DataDone; });
    StartCoroutine(ConvertToSprite());
    StartCoroutine(ConvertToSpriteBackImage());
}

namespace {

// Downloads links[i] for every i in order, one at a time, appending a picture for each (the
// placeholder for one that failed).
eng::Routine DownloadPictures(eng::World* world, const PromoData::List& links, PromoData::List& sprites) {
    // The count is read anew on each pass, since the lists are shared and may change during a
    // wait; a cleared list counts as 0 and ends the loop.
    for (size_t i = 0; i < PromoData::Count(links); ++i) {
        std::string url = (*links)[i];
        eng::HttpDownload d = eng::Net::Of(*world).Get(url, HttpBody::Image, CallForData::pictureLimits);
        co_await eng::Until([&d] { return d.done(); });
        const eng::HttpResult& r = d.result();
        std::string name = eng::Pictures::Placeholder();
        // The subtraction is unsigned and relies on pictureBytes not exceeding pictureBudget,
        // which holds as long as only pictures that fit are added and the budget is not lowered
        // below what is used. With a budget of 100 and 70 used, 30 bytes fit and 31 do not.
        bool fits = r.rgba.size() <= CallForData::pictureBudget - CallForData::pictureBytes;
        if (r.ok && !fits) {
            Log::Warning("ERROR: promotion picture {}: over the {} bytes kept for pictures", url.substr(0, 120),
                         CallForData::pictureBudget);
        } else if (r.ok) {
            // No wait lies between the check above and this addition, so the two download
            // coroutines cannot both claim the same remaining bytes.
            CallForData::pictureBytes += r.rgba.size();
            eng::Picture p;
            p.width = r.width;
            p.height = r.height;
            p.rgba = r.rgba;
            name = eng::Pictures::Add(std::move(p));
        } else {
            Log::Warning("ERROR: promotion picture {}: {}", url.substr(0, 120), r.error);
        }
        // The store may have been cleared during the wait, and an absent optional must be given a
        // vector before anything is pushed.
        if (!sprites) sprites.emplace();
        sprites->push_back(name);
    }
}

}  // namespace

eng::Routine CallForData::ConvertToSprite() {
    Log::Info("ConvertTosprite");
    co_await DownloadPictures(gameObject()->world(), PromoData::IconLinks, PromoData::IconSprites);
    if (CPShort) CPShort->SetActive(true);
}

eng::Routine CallForData::ConvertToSpriteBackImage() {
    Log::Info("ConvertTospriteBackImage");
    // The scroll handler is enabled only after this, because FillScrollList looks up each picture
    // once and does not come back for one that arrives later.
    co_await DownloadPictures(gameObject()->world(), PromoData::ImageLinks, PromoData::ImageSprites);
    Log::Info("Scroller Turn on");
    if (CrossPromotionScroller) CrossPromotionScroller->SetActive(true);
    EnableScrollHandler();
}

STORMCAPE_REGISTER(CallForData) {
    r.Field("CPShort", &CallForData::CPShort);
    r.Field("CrossPromotionScroller", &CallForData::CrossPromotionScroller);
    r.Field("JSONHandler", &CallForData::JSONHandler);
    r.Field("CurrentAppPackageName", &CallForData::CurrentAppPackageName);
}

}  // namespace game
