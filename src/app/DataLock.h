#pragma once
// One running game per data folder: two would each save their own copy of the progress and
// the last to write would erase the other's purchases and levels. The lock is an flock on a
// file in the folder, so it goes with the process however that ends.
#include <filesystem>
#include <string>

namespace app {

class DataLock {
public:
    DataLock() = default;
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Takes the lock on `folder`; false with a one-line reason when another process holds it
    // or the lock file cannot be made.
    bool Acquire(const std::filesystem::path& folder, std::string& error);
    // True when Acquire failed only because another process holds the lock.
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace app
