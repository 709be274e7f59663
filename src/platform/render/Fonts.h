#pragma once
// The UI's typefaces: DejaVu Sans and DejaVu Sans Bold (Debian's fonts-dejavu-core).
#include <filesystem>
#include <string>

namespace eng {

struct FontFiles {
    std::filesystem::path regular, bold;
};

// Where the fonts are looked for: $STORMCAPE_FONT_DIR when set, else Debian's folder.
std::filesystem::path DefaultFontDir();
// Finds both files in `dir`. On a miss: false, and `error` names the missing file and the fix.
bool LocateFonts(const std::filesystem::path& dir, FontFiles& out, std::string& error);

}  // namespace eng
