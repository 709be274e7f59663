#pragma once
#include "platform/core/World.h"

namespace game {

// The loading screen: after 1.5 s goes on to the play scene, unless the instructions panel
// has never been acknowledged, in which case it shows the panel and waits for `ok`.
class loading_handler : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> instruction;

    void Start() override;
    void ok();

private:
    eng::Routine Wait();
};

}  // namespace game
