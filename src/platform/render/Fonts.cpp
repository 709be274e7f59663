/*
 * Builds the two DejaVu paths under a folder and hands them out only when both are regular files.
 */
#include "platform/render/Fonts.h"

#include <cstdlib>

namespace eng {

std::filesystem::path DefaultFontDir() {
    const char* env = std::getenv("STORMCAPE_FONT_DIR");
    // An empty variable counts as unset.
    if (env && *env) return env;
    return "/usr/share/fonts/truetype/dejavu";
}

bool LocateFonts(const std::filesystem::path& dir, FontFiles& out, std::string& error) {
    FontFiles f{dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf"};
    for (const auto& p : {f.regular, f.bold}) {
        // With an error_code the check returns false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) {
            error = "font file " + p.string() + " is missing (install the package fonts-dejavu-core)";
            return false;
        }
    }
    out = f;
    return true;
}

}  // namespace eng
