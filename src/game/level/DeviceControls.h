#pragma once
// Fits the controls to the device in use. Sits on the on-screen controls' canvas: the pads
// show while the player touches the screen (or always, by the setting) and hide once keys,
// the mouse or a gamepad are used. While the mission plays with no panel open, the mouse is
// captured for looking; menus, the pause and a window that loses the focus release it, and
// losing the focus also pauses the mission.
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace Kestrova {
class vGameController;
}

namespace game {

class DeviceControls final : public eng::Behaviour {
public:
    // The rules, apart from the scene.
    static bool ShowsPads(eng::InputDevice last, bool alwaysShow) {
        return alwaysShow || last == eng::InputDevice::Touch;
    }
    static bool Captures(bool playing, eng::InputDevice last) { return playing && last != eng::InputDevice::Touch; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    bool Playing();
    bool wasFocused_ = true;
    // The scene's level controller, looked up once at start (none outside the play scene).
    eng::Ref<Kestrova::vGameController> controller_;
};

}  // namespace game
