#pragma once
// Saves the frame drawn so far (call it after the draw step, e.g. from an end-of-frame routine)
// as a 24-bit RGB PNG. False, with a log line, when nothing is drawn (headless) or the file
// cannot be written. Parent folders are created.
#include <filesystem>

namespace eng {

bool CaptureScreenshot(const std::filesystem::path& path);

}  // namespace eng
