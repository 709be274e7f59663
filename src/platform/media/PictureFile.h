#pragma once
// PNG reading and writing (stb_image / stb_image_write, compiled privately into this file so
// no other user of stb can clash with it).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class PictureFile {
public:
    // Decodes a PNG (or any format stb_image reads) to 8-bit RGBA, top row first.
    static bool Load(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);
    static bool LoadFromMemory(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                               std::string& error);
    // Reads only the header: the picture's size, without decoding it. False when the bytes are
    // not a picture stb_image knows.
    static bool Probe(const uint8_t* data, size_t size, int& width, int& height);
    // Writes 24-bit RGB (width * height * 3 bytes, top row first) as PNG.
    // Encodes in memory, then replaces the file atomically: a full disk leaves no cut-off PNG.
    static bool SaveRgb(const std::filesystem::path& path, int width, int height, const uint8_t* rgb,
                        std::string& error);
    static bool SaveRgb(const std::filesystem::path& path, int width, int height, const uint8_t* rgb) {
        std::string error;
        return SaveRgb(path, width, height, rgb, error);
    }
};

}  // namespace eng
