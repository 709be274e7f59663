#pragma once
// Reading a whole file the game did not write itself: only regular files, never more than a
// cap chosen far above any real file, and a FIFO or device at the path never blocks or grows
// memory without end.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng::files {

// Caps on what the game reads; real files stay far below them.
inline constexpr size_t kMaxPrefsBytes = 1u << 20;     // prefs.json, settings.json
inline constexpr size_t kMaxScriptBytes = 1u << 20;    // --script files
inline constexpr size_t kMaxContentBytes = 16u << 20;  // scenes, templates, animators, sounds, pictures

enum class ReadResult { Ok, Missing, Failed };

// Missing when nothing is at `path`; Failed with `error` (no path in it) when the file is not
// a regular file, is larger than `maxBytes` or cannot be read.
ReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes, std::string& error);

}  // namespace eng::files
