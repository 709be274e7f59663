#pragma once
// Pictures for UI images: PNG files under <content>/ui, decoded once and kept for the process.
// A missing or broken picture is reported once (naming the file) and the image draws its colour.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
};

class Pictures {
public:
    // <content>/ui/<name>, with ".png" added when the name has no extension.
    static std::filesystem::path PathOf(const std::string& name);
    // True when the file exists; otherwise logs one error naming the file and `user`.
    static bool Check(const std::string& name, const std::string& user);
    // The decoded picture, or null when it is missing or cannot be decoded (logged once).
    // Valid until ClearCache.
    static const Picture* Get(const std::string& name);
    // Clears the pictures read from files; pictures made at run time stay.
    static void ClearCache();

    // A picture made at run time (a download, a screenshot): kept for the process under a new
    // name that starts with '@' and is never reused. Set the name as an Image's sprite.
    static std::string Add(Picture picture);
    // A grey picture with a cross, for a picture that could not be had.
    static const std::string& Placeholder();
};

}  // namespace eng
