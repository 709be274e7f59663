#pragma once
// A shock ring or blast that swells from its template's size to `endScale` times it over
// `seconds`, spinning about its own up axis.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class GrowEffect : public eng::Behaviour {
public:
    float endScale = 6;
    float seconds = 0.6f;
    float spin = 180;   // degrees per second
    bool flat = false;  // grows in x and z only (a ring keeps its thickness)

    void Start() override;
    void Update() override;

private:
    eng::Vec3 start_{1};
    float t_ = 0;
};

}  // namespace game
