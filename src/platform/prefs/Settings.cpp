/*
 * Holds the user's settings in one process-wide state and keeps a JSON file in step with it. Open
 * resets that state, then parses and clamps what the file holds; Set clamps, compares, tells the
 * listeners and rewrites the whole file. Without an Open, or after Close, changes live in memory
 * only. A file that cannot be read, or is damaged and cannot be moved aside, turns saving off
 * until the next Open. Nothing here takes a lock.
 */
#include "platform/prefs/Settings.h"

#include "platform/core/FileRead.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/prefs/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace eng {

// These names are the file format: Save writes them and ParseTextSpeed matches against them, so
// renaming one makes existing files miss the match.
const char* TextSpeedName(TextSpeed s) {
    switch (s) {
        case TextSpeed::Slow: return "slow";
        case TextSpeed::Fast: return "fast";
        case TextSpeed::Instant: return "instant";
        case TextSpeed::Normal: break;
    }
    return "normal";
}

const char* TextSpeedLabel(TextSpeed s) {
    switch (s) {
        case TextSpeed::Slow: return "SLOW";
        case TextSpeed::Fast: return "FAST";
        case TextSpeed::Instant: return "INSTANT";
        case TextSpeed::Normal: break;
    }
    return "NORMAL";
}

// Larger is slower, so this suits multiplying a duration; dividing by it fails for Instant, which
// gives 0.
float TextSpeedFactor(TextSpeed s) {
    switch (s) {
        case TextSpeed::Slow: return 2.0f;
        case TextSpeed::Fast: return 0.4f;
        case TextSpeed::Instant: return 0.0f;
        case TextSpeed::Normal: break;
    }
    return 1.0f;
}

namespace {
struct State {
    std::filesystem::path file;
    SettingsValues values;
    Event<const SettingsValues&> changed;
    bool writable = true;
    // Keys this version does not know (a newer version's, say), written back as they were.
    nlohmann::json unknown = nlohmann::json::object();
};
// Built on first call, so it does not depend on the order in which other files' statics are set
// up.
State& S() {
    static State s;
    return s;
}

// Volumes of 1.7 and -0.2 become 1 and 0. Non-finite values are caught first because std::clamp
// would let a NaN through.
SettingsValues Clamped(SettingsValues v) {
    auto unit = [](float f) { return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 1.0f; };
    v.masterVolume = unit(v.masterVolume);
    v.musicVolume = unit(v.musicVolume);
    v.effectsVolume = unit(v.effectsVolume);
    // Relies on Instant being the highest enumerator; one added after it would be turned into
    // Normal here and not be found by ParseTextSpeed.
    if (static_cast<int>(v.textSpeed) < 0 || static_cast<int>(v.textSpeed) > static_cast<int>(TextSpeed::Instant))
        v.textSpeed = TextSpeed::Normal;
    v.uiScale = std::isfinite(v.uiScale) ? std::clamp(v.uiScale, Settings::kMinUiScale, Settings::kMaxUiScale) : 1.0f;
    return v;
}

// Parse strips these before keeping the rest as unknown. A key that Save no longer writes
// disappears from the file while listed here, and is carried along once taken out.
const char* const kKeys[] = {"masterVolume",   "musicVolume", "effectsVolume", "mute",
                             "fullscreen",     "uiScale",     "promoUrl",      "alwaysShowTouchControls",
                             "developerTools", "shadows",     "textSpeed",     "controls"};

// Text speed and bindings are read leniently: a wrong entry is logged and skipped, and the
// rest of the file still counts (a hand-edited binding must not cost the volumes).
void ParseTextSpeed(const nlohmann::json& j, SettingsValues& v, const std::string& where) {
    if (!j.contains("textSpeed")) return;
    const auto& t = j["textSpeed"];
    for (int i = 0; i <= static_cast<int>(TextSpeed::Instant); ++i)
        if (t.is_string() && t.get_ref<const std::string&>() == TextSpeedName(static_cast<TextSpeed>(i))) {
            v.textSpeed = static_cast<TextSpeed>(i);
            return;
        }
    Log::Warning("settings file {}: \"textSpeed\" is not slow, normal, fast or instant; using normal", where);
}

void ParseControls(const nlohmann::json& j, SettingsValues& v, const std::string& where) {
    if (!j.contains("controls")) return;
    const auto& c = j["controls"];
    if (!c.is_object()) {
        Log::Warning("settings file {}: \"controls\" is not an object; using the default controls", where);
        return;
    }
    // Bounds the work on a huge file. Rejected entries count too, and those past the bound are
    // dropped without a log line.
    size_t n = 0;
    for (auto it = c.begin(); it != c.end() && n < 2 * inputs::kMaxChoices; ++it, ++n) {
        // Cut to one byte over the limit, so an overlong name still measures as too long instead
        // of passing for a shorter valid one.
        const std::string name = it.key().substr(0, inputs::kMaxNameBytes + 1);
        const auto& e = it.value();
        // Both fields are optional, but one bad field rejects the whole entry, so a good "key" is
        // not taken beside a numeric "pad".
        bool fine = e.is_object();
        for (const char* k : {"key", "pad"})
            if (fine && e.contains(k)) fine = e[k].is_string() && e[k].get_ref<const std::string&>().size() <= 64;
        if (!fine) {
            std::string shown;
            // Works byte by byte: a line break becomes one '?', a two-byte UTF-8 character two.
            for (char ch : name.substr(0, inputs::kMaxNameBytes)) shown += ch >= 0x20 && ch < 0x7f ? ch : '?';
            Log::Warning("settings file {}: control \"{}\" is not {{\"key\": text, \"pad\": text}}; ignored", where,
                         shown);
            continue;
        }
        if (e.contains("key")) v.controls.keys[name] = e["key"].get<std::string>();
        if (e.contains("pad")) v.controls.pads[name] = e["pad"].get<std::string>();
    }
    inputs::Sanitize(v.controls, where);
}

// On failure `v` may be partly filled, while `unknown` is untouched; use `v` only after true.
bool Parse(const std::string& text, const std::string& where, SettingsValues& v, nlohmann::json& unknown,
           std::string& problem) {
    nlohmann::json j;
    if (!json::Parse(text, j, problem)) return false;
    if (!j.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // This reader and the two below treat a missing key as success and leave the default in place;
    // only a wrong type fails.
    auto num = [&](const char* k, float& out) {
        if (!j.contains(k)) return true;
        if (!j[k].is_number()) {
            problem = std::string("\"") + k + "\" is not a number";
            return false;
        }
        // Narrowed only once in float range: a double beyond it would become an infinity.
        out = static_cast<float>(std::clamp(j[k].get<double>(), -1e6, 1e6));
        return true;
    };
    auto flag = [&](const char* k, bool& out) {
        if (!j.contains(k)) return true;
        if (!j[k].is_boolean()) {
            problem = std::string("\"") + k + "\" is not true or false";
            return false;
        }
        out = j[k].get<bool>();
        return true;
    };
    auto url = [&](const char* k, std::string& out) {
        if (!j.contains(k)) return true;
        if (!j[k].is_string() || j[k].get_ref<const std::string&>().size() > SettingsValues::kMaxUrl) {
            problem = std::string("\"") + k + "\" is not an address";
            return false;
        }
        out = j[k].get<std::string>();
        return true;
    };
    // Stops at the first bad value, so `problem` names that one.
    if (!(num("masterVolume", v.masterVolume) && num("musicVolume", v.musicVolume) &&
          num("effectsVolume", v.effectsVolume) && flag("mute", v.mute) && flag("fullscreen", v.fullscreen) &&
          num("uiScale", v.uiScale) && url("promoUrl", v.promoUrl) &&
          flag("alwaysShowTouchControls", v.alwaysShowTouch) && flag("developerTools", v.developerTools) &&
          flag("shadows", v.shadows)))
        return false;
    ParseTextSpeed(j, v, where);
    ParseControls(j, v, where);
    for (const char* k : kKeys) j.erase(k);
    unknown = std::move(j);
    return true;
}
}  // namespace

// Does not invoke the changed event; listeners that need the loaded values must read Get.
void Settings::Open(const std::filesystem::path& file) {
    auto& s = S();
    s.file = file;
    s.values = SettingsValues{};
    s.writable = true;
    s.unknown = nlohmann::json::object();
    std::string text;
    std::string problem;
    files::ReadResult read = files::ReadRegularFile(file, files::kMaxPrefsBytes, text, problem);
    if (read == files::ReadResult::Missing) return;  // first run: defaults
    if (read == files::ReadResult::Failed) {
        s.writable = false;  // whatever is there is not ours to replace
        Log::Warning("settings file {} {}; using defaults without saving", file.string(), problem);
        return;
    }
    SettingsValues v;
    if (!Parse(text, file.string(), v, s.unknown, problem)) {
        s.unknown = nlohmann::json::object();
        std::filesystem::path kept;
        std::string error;
        // Once the damaged file is moved, `writable` stays true and the next save creates a new
        // file at the old path.
        if (files::KeepAside(file, kept, error)) {
            Log::Warning("settings file {} is damaged ({}); kept it as {} and started from the defaults", file.string(),
                         problem, kept.string());
        } else {
            s.writable = false;  // never write over a file we could not keep
            Log::Warning(
                "settings file {} is damaged ({}) and could not be moved aside ({}); using defaults "
                "without saving",
                file.string(), problem, error);
        }
        return;
    }
    // Clamped in memory only; the file keeps an out-of-range number until something saves.
    s.values = Clamped(v);
}

// Save needs the path, so it goes first. Values and listeners survive.
void Settings::Close() {
    Save();
    S().file.clear();
}

const SettingsValues& Settings::Get() { return S().values; }
Event<const SettingsValues&>& Settings::onChanged() { return S().changed; }

// Compares after clamping: asking for volume 1.5 when it is 1 neither notifies nor writes.
// Listeners run before the save, so a Set made inside one is written by the outer save as well. A
// failed save leaves the new values in effect.
void Settings::Set(const SettingsValues& v) {
    auto& s = S();
    SettingsValues c = Clamped(v);
    if (c == s.values) return;
    s.values = c;
    s.changed.Invoke(s.values);
    Save();
}

bool Settings::Save() {
    auto& s = S();
    if (s.file.empty() || !s.writable) return false;
    // Starts from the unknown keys and lays ours over them, so ours win on a clash.
    nlohmann::json j = s.unknown;
    j.update({{"masterVolume", s.values.masterVolume},
              {"musicVolume", s.values.musicVolume},
              {"effectsVolume", s.values.effectsVolume},
              {"mute", s.values.mute},
              {"fullscreen", s.values.fullscreen},
              {"uiScale", s.values.uiScale},
              {"promoUrl", s.values.promoUrl},
              {"alwaysShowTouchControls", s.values.alwaysShowTouch},
              {"developerTools", s.values.developerTools},
              {"shadows", s.values.shadows},
              {"textSpeed", TextSpeedName(s.values.textSpeed)}});
    nlohmann::json controls = nlohmann::json::object();
    // Indexing creates the entry on first use, so a control bound in both maps ends up as one
    // object with "key" and "pad".
    for (auto& [name, key] : s.values.controls.keys) controls[name]["key"] = key;
    for (auto& [name, pad] : s.values.controls.pads) controls[name]["pad"] = pad;
    j["controls"] = std::move(controls);
    std::string error;
    // With `replace`, invalid UTF-8, such as a name cut inside a character, is substituted; the
    // default handler would throw out of Save.
    if (!files::WriteAtomic(s.file, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error)) {
        Log::Warning("cannot save settings to {}: {}", s.file.string(), error);
        return false;
    }
    return true;
}

}  // namespace eng
