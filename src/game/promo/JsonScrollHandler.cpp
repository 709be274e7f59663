/*
 * Builds a row of clickable copies of a template and finds the game behind a click by the copy's
 * name. FillScrollList runs as a coroutine from Start: it places copy i, waits for a request, then
 * gives the copy its picture and click handler. ClickOnScrollView turns the name back into i and
 * opens that entry of GameLinks, so the names must stay plain decimal numbers.
 */
#include "game/promo/JsonScrollHandler.h"

#include "game/promo/CallForData.h"
#include "game/promo/JsonConvert.h"
#include "game/promo/PromoData.h"
#include "platform/net/Net.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

#include <charconv>
#include <cstdint>

namespace game {

void JsonScrollHandler::Start() { StartCoroutine(FillScrollList()); }

eng::Routine JsonScrollHandler::FillScrollList() {
    if (!PromoData::ImageSprites) co_return;
    for (size_t i = 0; i < PromoData::Count(PromoData::ImageLinks); ++i) {
        // Tested on each pass, as either object may have gone during the previous wait.
        if (!Button_instantiate || !ScrollViewContent) co_return;
        eng::GameObject* copy = eng::Instantiate(Button_instantiate.Get(), ScrollViewContent->transform());
        copy->name = std::to_string(i);
        copy->SetActive(true);
        // Side by side, left to right; the content grows to hold them.
        auto* rt = copy->GetComponent<eng::RectTransform>();
        auto* content = ScrollViewContent->GetComponent<eng::RectTransform>();
        if (rt && content) {
            float step = rt->sizeDelta.x + kGap;
            // For an entry 300 wide the step is 324: copy 2 moves 648 to the right, and the
            // content becomes at least 3 * 324 + 24 = 996 wide.
            rt->anchoredPosition.x += static_cast<float>(i) * step;
            content->sizeDelta.x = std::max(content->sizeDelta.x, static_cast<float>(i + 1) * step + kGap);
        }
        // A Ref instead of the raw pointer, because the copy may be destroyed during the wait; the
        // test after it then skips the entry.
        eng::Ref<eng::GameObject> entry = copy;
        std::string url = (*PromoData::ImageLinks)[i];
        eng::HttpDownload d =
            eng::Net::Of(*gameObject()->world()).Get(url, eng::HttpBody::Text, CallForData::pictureLimits);
        co_await eng::Until([&d] { return d.done(); });
        if (!entry) continue;
        if (const std::string* sprite = PromoData::Entry(PromoData::ImageSprites, i))
            if (auto* image = entry->GetComponent<eng::Image>()) image->sprite = *sprite;
        if (auto* button = entry->GetComponent<eng::Button>())
            button->onClick.AddListener(*this, [this] { ClickOnScrollView(); });
    }
}

void JsonScrollHandler::ClickOnScrollView() {
    eng::Selectable* current = eng::Selectable::current();
    if (!current || !current->gameObject()) return;
    const std::string& name = current->gameObject()->name;
    int16_t n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name must be a number from 0 to 32767. "12" passes, while "12a" leaves a rest,
    // "-1" is negative and "40000" overflows int16_t, so those open nothing.
    if (ec != std::errc() || end != name.data() + name.size() || n < 0) return;
    OpenPromoLink(gameObject()->world(), PromoData::Entry(PromoData::GameLinks, static_cast<size_t>(n)));
}

STORMCAPE_REGISTER(JsonScrollHandler) {
    r.Field("ScrollViewContent", &JsonScrollHandler::ScrollViewContent);
    r.Field("Button_instantiate", &JsonScrollHandler::Button_instantiate);
    r.Op("ClickOnScrollView", &JsonScrollHandler::ClickOnScrollView);
}

}  // namespace game
