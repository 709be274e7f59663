/*
 * Decodes pictures to RGBA and writes RGB as PNG, with stb doing the format work in memory. Load
 * reads the file and hands its bytes to LoadFromMemory; SaveRgb encodes into a string and passes
 * that to the atomic writer. Failures come back as false.
 */
#include "platform/media/PictureFile.h"

#include "platform/core/FileRead.h"
#include "platform/prefs/AtomicFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

bool PictureFile::LoadFromMemory(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                                 std::string& error) {
    int w = 0, h = 0, n = 0;
    // The 4 asks stb for four channels whatever the picture holds, so 3 by 2 pixels give 24 bytes;
    // n, the picture's own channel count, is not used. On failure the caller's size and pixels
    // stay as they were.
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    width = w;
    height = h;
    rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

bool PictureFile::Probe(const uint8_t* data, size_t size, int& width, int& height) {
    int n = 0;
    // stb takes the length as an int, so a larger buffer is refused before the cast.
    if (size > static_cast<size_t>(INT32_MAX)) return false;
    return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &n) != 0;
}

bool PictureFile::Load(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string& error) {
    std::string bytes;
    files::ReadResult read = files::ReadRegularFile(path, files::kMaxContentBytes, bytes, error);
    if (read != files::ReadResult::Ok) {
        if (read == files::ReadResult::Missing) error = "file not found";
        return false;
    }
    return LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, rgba, error);
}

bool PictureFile::SaveRgb(const std::filesystem::path& path, int width, int height, const uint8_t* rgb,
                          std::string& error) {
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // The last argument is the row stride, so rows must be packed without padding: 10 pixels take
    // 30 bytes. A failed encode returns before the file is touched, leaving an earlier picture in
    // place.
    if (stbi_write_png_to_func(append, &png, width, height, 3, rgb, width * 3) == 0) {
        error = "cannot encode the picture";
        return false;
    }
    return files::WriteAtomic(path, png, error);
}

}  // namespace eng
