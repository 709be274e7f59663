/*
 * Steps a button's picture through the icon list in an endless coroutine and, on a click, opens
 * the link of the icon on show. OpenPromoLink also serves the other promotion classes; it turns a
 * null link away, so callers can pass the result of PromoData::Entry unchecked.
 */
#include "game/promo/JsonConvert.h"

#include "game/promo/PromoData.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/Widgets.h"

namespace game {

bool OpenPromoLink(eng::World* world, const std::string* link) {
    if (!world || !link) return false;
    return eng::SystemServices::Of(*world).opener().OpenUrl(*link);
}

void JsonConvert::Start() { StartCoroutine(CycleIcon()); }

eng::Routine JsonConvert::CycleIcon() {
    for (;;) {
        co_await eng::Seconds(kIconSeconds);
        size_t i = static_cast<size_t>(NextIcon);
        const std::string* sprite = PromoData::Entry(PromoData::IconSprites, i);
        // The icon may still be downloading. NextIcon stays put, so the same index is tried again
        // two seconds later and none is skipped.
        if (!PromoData::Entry(PromoData::IconLinks, i) || !sprite) continue;
        if (eng::GameObject* button = gameObject()->world()->FindWithTag("CPButton"))
            if (auto* image = button->GetComponent<eng::Image>()) image->sprite = *sprite;
        shown_ = NextIcon;
        // Wraps by the number of links, not of pictures so far: three links give 0, 1, 2, 0, with
        // a wait at any picture still to come.
        NextIcon = i + 1 >= PromoData::Count(PromoData::IconLinks) ? 0 : NextIcon + 1;
    }
}

void JsonConvert::CrossPromotionClick() {
    // NextIcon has already moved on to the following icon, hence the separate index.
    size_t k = shown_ < 0 ? 0 : static_cast<size_t>(shown_);
    OpenPromoLink(gameObject()->world(), PromoData::Entry(PromoData::GameLinks, k));
}

void JsonConvert::NAVIG(const std::string& scene) { eng::SceneManager::LoadScene(scene); }

STORMCAPE_REGISTER(JsonConvert) {
    r.Op("CrossPromotionClick", &JsonConvert::CrossPromotionClick);
    r.Op("NAVIG", [](JsonConvert& c, const eng::OpArg& a) {
        if (auto* s = std::get_if<std::string>(&a)) c.NAVIG(*s);
    });
}

}  // namespace game
