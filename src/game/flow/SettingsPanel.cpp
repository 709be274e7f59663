/*
 * Turns button presses into settings changes and shows the stored values as labels. A change
 * copies the current settings, alters one field, hands the whole copy to Settings::Set and calls
 * Refresh, which reads the settings again instead of trusting the copy. The controls list is a
 * separate object, made on first use and kept in controls_ for later openings.
 */
#include "game/flow/SettingsPanel.h"

#include "game/flow/ControlsPanel.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

#include <cmath>

namespace game {

namespace {
// Rounds to the nearest whole percent: 0.846 reads 85%, where a plain cast would give 84%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }
}  // namespace

void SettingsPanel::Open() {
    if (panel) panel->SetActive(true);
    // The labels hold text from the last refresh, not live values, so they are rewritten on each
    // opening.
    Refresh();
}

void SettingsPanel::Close() {
    // The controls list is created under the panel's parent, so hiding the panel alone would leave
    // it on screen.
    if (controls_) controls_->GetComponent<ControlsPanel>()->Close();
    if (panel) panel->SetActive(false);
}

void SettingsPanel::CycleTextSpeed() {
    eng::SettingsValues v = eng::Settings::Get();
    // Steps through the speeds by number and wraps: 3 becomes (3 + 1) % 4 = 0. The 4 must match
    // the number of TextSpeed values.
    v.textSpeed = static_cast<eng::TextSpeed>((static_cast<int>(v.textSpeed) + 1) % 4);
    eng::Settings::Set(v);
    Refresh();
}

void SettingsPanel::OpenControls() {
    if (controls_) {
        controls_->GetComponent<ControlsPanel>()->Open();
        return;
    }
    eng::GameObject* p = panel.Get();
    eng::Transform* parent = p ? p->transform()->parent() : nullptr;
    // Without a panel or a parent to attach to, nothing is made and controls_ stays empty, so the
    // next call tries again.
    if (!parent) return;
    controls_ = ControlsPanel::Create(*p->world(), parent->gameObject())->gameObject();
}

void SettingsPanel::Nudge(float eng::SettingsValues::*field, float delta) {
    eng::SettingsValues v = eng::Settings::Get();
    // Round to the step so repeated nudges land on tidy values.
    v.*field = std::round((v.*field + delta) * 100.0f) / 100.0f;
    eng::Settings::Set(v);
    Refresh();
}

void SettingsPanel::ToggleMute() {
    eng::SettingsValues v = eng::Settings::Get();
    v.mute = !v.mute;
    eng::Settings::Set(v);
    Refresh();
}

void SettingsPanel::ToggleFullscreen() {
    eng::SettingsValues v = eng::Settings::Get();
    v.fullscreen = !v.fullscreen;
    eng::Settings::Set(v);
    Refresh();
}

void SettingsPanel::ToggleTouchControls() {
    eng::SettingsValues v = eng::Settings::Get();
    v.alwaysShowTouch = !v.alwaysShowTouch;
    eng::Settings::Set(v);
    Refresh();
}

void SettingsPanel::ToggleShadows() {
    eng::SettingsValues v = eng::Settings::Get();
    v.shadows = !v.shadows;
    eng::Settings::Set(v);
    Refresh();
}

// Each label is optional, so a panel that lacks some rows still refreshes the rest. The mute label
// shows the state of the sound, not of the flag: v.mute set reads OFF.
void SettingsPanel::Refresh() {
    const eng::SettingsValues& v = eng::Settings::Get();
    if (master) master->text = Percent(v.masterVolume);
    if (music) music->text = Percent(v.musicVolume);
    if (effects) effects->text = Percent(v.effectsVolume);
    // Without a sound device there is nothing to switch on: say so rather than "ON".
    if (mute) mute->text = std::string(eng::Audio::BackendName()) == "silent" ? "NO DEVICE" : v.mute ? "OFF" : "ON";
    if (display) display->text = v.fullscreen ? "FULL" : "WINDOW";
    if (uiScale) uiScale->text = Percent(v.uiScale);
    if (touch) touch->text = v.alwaysShowTouch ? "ALWAYS" : "AUTO";
    if (textSpeed) textSpeed->text = eng::TextSpeedLabel(v.textSpeed);
    if (shadows) shadows->text = v.shadows ? "ON" : "OFF";
}

STORMCAPE_REGISTER(SettingsPanel) {
    r.Field("panel", &SettingsPanel::panel);
    r.Field("master", &SettingsPanel::master);
    r.Field("music", &SettingsPanel::music);
    r.Field("effects", &SettingsPanel::effects);
    r.Field("mute", &SettingsPanel::mute);
    r.Field("display", &SettingsPanel::display);
    r.Field("uiScale", &SettingsPanel::uiScale);
    r.Field("touch", &SettingsPanel::touch);
    r.Field("textSpeed", &SettingsPanel::textSpeed);
    r.Field("shadows", &SettingsPanel::shadows);
    r.Field("step", &SettingsPanel::step);
    // These methods share one signature, so a single loop can register them; a method that takes
    // an argument needs its own r.Op call.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (SettingsPanel::*)()>>{
             {"Open", &SettingsPanel::Open},
             {"Close", &SettingsPanel::Close},
             {"MasterUp", &SettingsPanel::MasterUp},
             {"MasterDown", &SettingsPanel::MasterDown},
             {"MusicUp", &SettingsPanel::MusicUp},
             {"MusicDown", &SettingsPanel::MusicDown},
             {"EffectsUp", &SettingsPanel::EffectsUp},
             {"EffectsDown", &SettingsPanel::EffectsDown},
             {"UiScaleUp", &SettingsPanel::UiScaleUp},
             {"UiScaleDown", &SettingsPanel::UiScaleDown},
             {"ToggleMute", &SettingsPanel::ToggleMute},
             {"ToggleFullscreen", &SettingsPanel::ToggleFullscreen},
             {"ToggleTouchControls", &SettingsPanel::ToggleTouchControls},
             {"CycleTextSpeed", &SettingsPanel::CycleTextSpeed},
             {"ToggleShadows", &SettingsPanel::ToggleShadows},
             {"OpenControls", &SettingsPanel::OpenControls}})
        r.Op(name, fn);
}

}  // namespace game
