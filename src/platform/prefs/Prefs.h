#pragma once
// Persistent integer preferences (key -> int32) kept in one JSON file.
//
// Saving replaces the file atomically and durably, so a crash or power cut leaves either the
// old or the new contents, never a mix. A damaged file is moved aside (never deleted) and the
// store falls back to `<file>.bak`, which is only ever made from a file that read cleanly.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace eng {

class Prefs {
public:
    // Opens (or starts empty) the store kept in file `path`. Never throws; problems are logged.
    explicit Prefs(std::filesystem::path path);

    // One writer per file: a copy would race the original on disk.
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;
    Prefs(Prefs&&) = default;
    Prefs& operator=(Prefs&&) = default;

    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    void SetInt(const std::string& key, int32_t value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool Dirty() const { return dirty_; }
    // Writes now if dirty. True on success or when there was nothing to write.
    bool Save();

    const std::filesystem::path& Path() const { return path_; }
    std::map<std::string, int32_t> Snapshot() const { return values_; }

    // Where diagnostics go; the engine points this at its log. Empty function = stderr.
    static void SetLogSink(std::function<void(const std::string&)> sink);

private:
    void Load();

    std::filesystem::path path_;
    std::map<std::string, int32_t> values_;
    bool dirty_ = false;
    // Bytes of the file as read cleanly at open; copied to the backup on the first save.
    std::optional<std::string> pendingBackup_;
    // Set when a damaged file could not be moved aside: saving would destroy it.
    bool saveBlocked_ = false;
    // Last save failure logged, so a frame-by-frame retry does not flood the log.
    std::string lastSaveError_;
};

}  // namespace eng
