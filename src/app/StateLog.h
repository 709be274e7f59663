#pragma once
// A fingerprint of the running game, for telling whether two runs played the same: a 64-bit
// hash of the world state and a one-line summary a person can read. With the same seed and
// the same script, a headless run must give the same hashes frame for frame, in any build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {
class World;
}

namespace app {

// 64-bit FNV-1a over raw bytes. Floats go in as their bit patterns, so -0 and 0 differ and
// any drift in the last bit shows.
class StateHash {
public:
    void Bytes(const void* data, size_t n);
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Bool(bool b) { Int(b ? 1 : 0); }
    void Float(float f) { Bytes(&f, sizeof f); }
    void Double(double d) { Bytes(&d, sizeof d); }
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    void Text(std::string_view s) {
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Hashes, in the world's object order: every object's active flag and local pose; every body's
// pose, velocity and sleep; every character's health, stamina, death and action flags; every
// animator's layer states; then the kill counters, the level controller's flags, the mission
// clock, the active scene, game time and every preference in key order.
uint64_t HashWorldState(const eng::World& world);

// scene="<name>" level=<n> health=<h> stamina=<s> alive=<n> kill=<n> mission=<state>; health
// and stamina read "-" without a hero; mission is none (no level controller), briefing,
// running, complete or failed.
std::string SummariseWorldState(const eng::World& world);

// The --state-log file: every `every` frames one line "frame <n> hash <16 hex> <summary>",
// flushed at once so a reader outside sees it while the game runs.
class StateLog {
public:
    StateLog() = default;
    ~StateLog();
    StateLog(const StateLog&) = delete;
    StateLog& operator=(const StateLog&) = delete;

    // Creates or empties the file. On failure returns false with a one-line reason.
    bool Open(const std::filesystem::path& path, std::string& error, int every = 60);
    bool isOpen() const { return file_ != nullptr; }
    // Called once at the end of every frame; writes on frames every, 2 × every, ...
    void FrameEnded(const eng::World& world);
    long long frames() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    int every_ = 60;
    long long frames_ = 0;
};

}  // namespace app
