// The preference store opened on arbitrary bytes: it must never crash, and whatever it keeps
// must survive a save and a reopen unchanged.
#include "platform/prefs/Prefs.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "stormcape-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        eng::Prefs::SetLogSink([](const std::string& line) {
            if (line.find('\n') != std::string::npos || line.size() > 2000) std::abort();  // one bounded line
        });
        return fs::path(tmpl);
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = Folder();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / "prefs.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::map<std::string, int32_t> kept;
    {
        eng::Prefs p(file);
        kept = p.Snapshot();
        p.SetInt("fuzz", 1);
        if (!p.Save()) std::abort();
    }
    kept["fuzz"] = 1;
    if (eng::Prefs(file).Snapshot() != kept) std::abort();
    return 0;
}
