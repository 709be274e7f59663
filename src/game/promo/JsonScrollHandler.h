#pragma once
#include "platform/core/World.h"

namespace game {

// The scroll list of promoted games: the first time it is enabled it spawns one entry per game
// under ScrollViewContent (named "0", "1", ...), one after another, each after a round trip to
// its picture's address, and shows the game's large picture on it; a tap opens its store link.
class JsonScrollHandler : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> ScrollViewContent;
    eng::Ref<eng::GameObject> Button_instantiate;

    void Start() override;
    void ClickOnScrollView();

    static constexpr float kGap = 24;  // canvas units between entries

private:
    eng::Routine FillScrollList();
};

}  // namespace game
