#pragma once
// The ears of the scene (the camera carries it): its Transform places and turns the listener.
// With several enabled, the first one enabled is used; with none, the listener sits at the
// origin facing +z.
#include "platform/core/Behaviour.h"

namespace eng {

class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
