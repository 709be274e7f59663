#pragma once
// Player settings (volumes, window, interface size, text speed, controls), kept in settings.json in the config
// folder. Changes apply at once through onChanged and are saved by atomic replace.
#include "platform/core/Event.h"
#include "platform/input/Controls.h"

#include <filesystem>
#include <string>

namespace eng {

// How fast the story and the mission statements type out.
enum class TextSpeed : int { Slow = 0, Normal = 1, Fast = 2, Instant = 3 };
const char* TextSpeedName(TextSpeed s);   // "slow", "normal", "fast", "instant" (in the file)
const char* TextSpeedLabel(TextSpeed s);  // "SLOW", ... (on the panel)
// The pause after each typed letter is the scene's pause times this (0 for Instant).
float TextSpeedFactor(TextSpeed s);

struct SettingsValues {
    float masterVolume = 1.0f;   // 0..1
    float musicVolume = 0.7f;    // 0..1
    float effectsVolume = 1.0f;  // 0..1
    bool mute = false;
    bool fullscreen = false;
    float uiScale = 1.0f;          // 0.75..1.5
    bool alwaysShowTouch = false;  // on-screen controls even while keys, mouse or a pad are in use
    bool developerTools = false;   // the level map's progress tools (set in the file by hand)
    bool shadows = true;           // the sun's shadows in the window (off: a cheaper frame)
    TextSpeed textSpeed = TextSpeed::Normal;
    inputs::ControlChoices controls;  // rebound keys and buttons, "controls" in the file
    // Where the promotion catalogue is downloaded from (http or https; at most kMaxUrl bytes).
    std::string promoUrl = kDefaultPromoUrl;
    static constexpr const char* kDefaultPromoUrl = "https://promo.stormcape.example/catalogue.json";
    static constexpr size_t kMaxUrl = 2048;
    bool operator==(const SettingsValues&) const = default;
};

class Settings {
public:
    // Reads the file; a damaged one is kept aside, reported in one line, and defaults are used.
    static void Open(const std::filesystem::path& file);
    static void Close();
    static const SettingsValues& Get();
    // Clamps, applies (onChanged) and saves.
    static void Set(const SettingsValues& v);
    static Event<const SettingsValues&>& onChanged();
    static bool Save();

    static constexpr float kMinUiScale = 0.75f, kMaxUiScale = 1.5f;
};

}  // namespace eng
