/*
 * Keeps a count of starts in PlayerPrefs, shows or hides a set of buttons by it, and passes each
 * button's own link to OpenPromoLink. The count is compared before it is raised, so the comparison
 * sees the number of earlier starts.
 */
#include "game/promo/Promotion.h"

#include "game/flow/ProgressKeys.h"
#include "game/promo/JsonConvert.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"

namespace game {

void Promotion::Start() {
    ShowCount = eng::PlayerPrefs::GetInt(keys::TimeToShowPromotion, keys::kPromotionDefault);
    // Counting from 0, the first six starts read 0 to 5 and hide the buttons; the seventh reads 6
    // and shows them.
    bool show = ShowCount >= kHiddenStarts;
    for (auto& b : promotionButtons)
        if (b) b->SetActive(show);
    // Written only while the buttons are hidden, so the value stored here never passes 6.
    if (!show) eng::PlayerPrefs::SetInt(keys::TimeToShowPromotion, ShowCount + 1);
}

void Promotion::OpenPromo1() { OpenPromoLink(gameObject()->world(), &promotionLink1); }
void Promotion::OpenPromo2() { OpenPromoLink(gameObject()->world(), &promotionLink2); }
void Promotion::OpenPromo3() { OpenPromoLink(gameObject()->world(), &promotionLink3); }
void Promotion::OpenPromo4() { OpenPromoLink(gameObject()->world(), &promotionLink4); }

STORMCAPE_REGISTER(Promotion) {
    r.Field("promotionLink1", &Promotion::promotionLink1);
    r.Field("promotionLink2", &Promotion::promotionLink2);
    r.Field("promotionLink3", &Promotion::promotionLink3);
    r.Field("promotionLink4", &Promotion::promotionLink4);
    r.Field("promotionButtons", &Promotion::promotionButtons);
    r.Op("OpenPromo1", &Promotion::OpenPromo1);
    r.Op("OpenPromo2", &Promotion::OpenPromo2);
    r.Op("OpenPromo3", &Promotion::OpenPromo3);
    r.Op("OpenPromo4", &Promotion::OpenPromo4);
}

}  // namespace game
