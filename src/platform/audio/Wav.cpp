/*
 * Converts between WAVE bytes and float samples. ReadWav loads the whole file, walks its chunks to
 * find the format and the sample data in either order, and decodes once both are known. WriteWav
 * builds the complete file in memory and writes it in one go. Numbers are put together and taken
 * apart byte by byte, low byte first, so the host's byte order does not matter.
 */
#include "platform/audio/Wav.h"

#include "platform/core/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {
// The top byte is made unsigned before the shift because 128 or more would run into an int's sign
// bit. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
}  // namespace

// 0.5 becomes 16384 and -1 becomes -32768, but 1 would become 32768, one too many for 16 bits, so
// it is clamped to 32767.
int16_t ToPcm16(float v) { return static_cast<int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L)); }

bool ReadWav(const std::filesystem::path& file, WavData& out, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = file.string() + ": " + what;
        return false;
    };
    std::string raw;
    std::string problem;
    if (files::ReadRegularFile(file, files::kMaxContentBytes, raw, problem) != files::ReadResult::Ok)
        return fail(problem.empty() ? "cannot be read" : "cannot be read (it " + problem + ")");
    const std::vector<unsigned char> b(raw.begin(), raw.end());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");

    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const unsigned char* chunk = b.data() + pos;
        size_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        // Writers that stream leave the size open; take what is there.
        size = std::min(size, b.size() - body);
        // Offsets count from the chunk header, so the last basic field, at 22, needs 16 body
        // bytes, and the sub-format at 32 needs 26. A shorter format chunk is passed over.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            if (format == 0xFFFE && size >= 26) format = U16(chunk + 32);  // extensible: the sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos = body + size + (size & 1);
    }
    if (!format) return fail("has no format chunk");
    if (!data) return fail("has no data chunk");
    if (channels < 1 || rate == 0) return fail("has a broken format chunk");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt)
        return fail("sample format " + std::to_string(format) + " with " + std::to_string(bits) +
                    " bits is not supported (PCM 8/16/24/32 or float 32)");

    const size_t bytes = static_cast<size_t>(bits / 8);
    // The divisions drop an incomplete last frame: 10 bytes of 16-bit stereo hold 5 samples, of
    // which 4 are kept.
    const size_t count = dataSize / bytes / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    out.sampleRate = static_cast<int>(rate);
    out.channels = channels;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * bytes;
        float v = 0;
        if (flt) {
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word, so shifting back down carries the sign:
            // FF FF FF becomes -1.
            int32_t s = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
            v = static_cast<float>(s) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
        }
        // Float files can hold infinities, NaN or values beyond full scale.
        out.samples[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    return true;
}

bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string& error) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, 1);
    Put32(s, static_cast<uint32_t>(clip.sampleRate));
    Put32(s, static_cast<uint32_t>(clip.sampleRate) * 2);
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (float v : clip.samples) Put16(s, static_cast<uint16_t>(ToPcm16(v)));
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    if (!o || !o.write(s.data(), static_cast<std::streamsize>(s.size()))) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace eng
