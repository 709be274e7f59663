#pragma once
#include "platform/prefs/Settings.h"
#include "platform/ui/Widgets.h"

namespace game {

// The main menu's settings panel: volumes, sound on/off, window or full screen, interface
// size, text speed, shadows on/off, and the controls list (ControlsPanel). Each change applies at once and is
// saved.
class SettingsPanel : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> master, music, effects, mute, display, uiScale, touch, textSpeed, shadows;
    float step = 0.1f;

    void Open();
    void Close();
    void MasterUp() { Nudge(&eng::SettingsValues::masterVolume, step); }
    void MasterDown() { Nudge(&eng::SettingsValues::masterVolume, -step); }
    void MusicUp() { Nudge(&eng::SettingsValues::musicVolume, step); }
    void MusicDown() { Nudge(&eng::SettingsValues::musicVolume, -step); }
    void EffectsUp() { Nudge(&eng::SettingsValues::effectsVolume, step); }
    void EffectsDown() { Nudge(&eng::SettingsValues::effectsVolume, -step); }
    void UiScaleUp() { Nudge(&eng::SettingsValues::uiScale, 0.05f); }
    void UiScaleDown() { Nudge(&eng::SettingsValues::uiScale, -0.05f); }
    void ToggleMute();
    void ToggleFullscreen();
    // On-screen controls: shown only for touch (AUTO) or always.
    void ToggleTouchControls();
    // Slow, normal, fast, instant, and round again.
    void CycleTextSpeed();
    // The sun's shadows in the window.
    void ToggleShadows();
    // The controls list, over this panel (made the first time).
    void OpenControls();
    void Refresh();

private:
    eng::Ref<eng::GameObject> controls_;  // runtime: the controls list once made
    void Nudge(float eng::SettingsValues::*field, float delta);
};

}  // namespace game
