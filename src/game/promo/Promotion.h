#pragma once
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace game {

// Fixed promotion buttons with links set in the scene: hidden on the first six starts of any
// scene that has them ("TimeToShowPromotion" counts them), shown from the seventh on.
class Promotion : public eng::Behaviour {
public:
    static constexpr int kHiddenStarts = 6;

    std::string promotionLink1, promotionLink2, promotionLink3, promotionLink4;
    std::vector<eng::Ref<eng::GameObject>> promotionButtons;
    int ShowCount = 0;

    void Start() override;
    void OpenPromo1();
    void OpenPromo2();
    void OpenPromo3();
    void OpenPromo4();
};

}  // namespace game
