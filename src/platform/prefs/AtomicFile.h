#pragma once
// File helpers shared by the stores that must never leave a torn or lost file.
#include <filesystem>
#include <functional>
#include <string>

namespace eng::files {

// Temporary file in the same folder, fsync, rename over the target, fsync the folder.
bool WriteAtomic(const std::filesystem::path& target, const std::string& bytes, std::string& error);
// Test seam: each step of WriteAtomic first asks `fault`; a non-zero errno makes that step fail
// as if its system call had (a write fails after half the bytes). Empty function: no faults.
enum class WriteStep { CreateTemp, Write, Sync, Close, Rename, SyncFolder };
void SetWriteFaultForTests(std::function<int(WriteStep)> fault);

// Renames a damaged file to "<name>.damaged-<UTC time>" (never over an earlier copy).
bool KeepAside(const std::filesystem::path& path, std::filesystem::path& keptAs, std::string& error);

}  // namespace eng::files
