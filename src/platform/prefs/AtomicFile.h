#pragma once
// File helpers shared by the stores that must never leave a torn or lost file.
#include <filesystem>
#include <string>

namespace eng::files {

// Temporary file in the same folder, fsync, rename over the target, fsync the folder.
bool WriteAtomic(const std::filesystem::path& target, const std::string& bytes, std::string& error);
// Renames a damaged file to "<name>.damaged-<UTC time>" (never over an earlier copy).
bool KeepAside(const std::filesystem::path& path, std::filesystem::path& keptAs, std::string& error);

}  // namespace eng::files
