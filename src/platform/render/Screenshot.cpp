/*
 * Reads the current device's frame back as RGB bytes and hands them to the picture writer, giving
 * up with a warning and false at the first step that fails.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"
#include "platform/media/PictureFile.h"
#include "platform/render/GraphicsDevice.h"

namespace eng {

bool CaptureScreenshot(const std::filesystem::path& path) {
    GraphicsDevice* dev = GraphicsDevice::current();
    if (!dev) {
        Log::Warning("screenshot: nothing is drawn without a window; {} not written", path.string());
        return false;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    if (!dev->ReadPixels(w, h, rgb)) {
        Log::Warning("screenshot: cannot read the frame; {} not written", path.string());
        return false;
    }
    std::error_code ec;
    // A bare file name has no parent to create. The error code keeps a filesystem failure from
    // throwing; whether the file could be written is decided by the save below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (!PictureFile::SaveRgb(path, w, h, rgb.data(), error)) {
        Log::Warning("screenshot: cannot write {}: {}", path.string(), error);
        return false;
    }
    Log::Info("screenshot: saved {} ({}x{})", path.string(), w, h);
    return true;
}

}  // namespace eng
