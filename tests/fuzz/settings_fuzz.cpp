// Player settings read from arbitrary bytes: never a crash, values always in range, and a save
// reads back as what was in memory.
#include "platform/prefs/Settings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Turns each input into a settings file, opens it, checks that what was read is in range, then
// changes one value and checks that it comes back after a close and a reopen.
bool InRange(const eng::SettingsValues& v) {
    // NaN is neither below 0 nor above 1, so only the isfinite test keeps it from counting as in
    // range.
    for (float f : {v.masterVolume, v.musicVolume, v.effectsVolume})
        if (!std::isfinite(f) || f < 0 || f > 1) return false;
    return std::isfinite(v.uiScale) && v.uiScale >= eng::Settings::kMinUiScale &&
           v.uiScale <= eng::Settings::kMaxUiScale;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "stormcape-fuzz-settings-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    eng::Settings::Open(file);
    eng::SettingsValues v = eng::Settings::Get();
    if (!InRange(v)) std::abort();
    // The flip makes v differ from what the input gave, so a Set or Close that wrote nothing would
    // show up in the comparison below.
    v.mute = !v.mute;
    eng::Settings::Set(v);
    eng::Settings::Close();
    eng::Settings::Open(file);
    if (!(eng::Settings::Get() == v)) std::abort();
    eng::Settings::Close();
    return 0;
}
