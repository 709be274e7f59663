/*
 * Holds an exclusive flock on a file in the data folder for as long as the DataLock object lives.
 * Acquire opens the file, asks for the lock without waiting and keeps the descriptor in fd_ only
 * on success; the destructor closes it.
 */
#include "app/DataLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app {

DataLock::~DataLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool DataLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    heldElsewhere_ = false;
    const std::filesystem::path file = folder / "stormcape.lock";
    // O_NOFOLLOW: a symlink planted at the name must not make us create or lock another file.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot create the lock file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // Only an interrupting signal (EINTR) causes a retry. The error text is built before close,
    // which could change errno.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        heldElsewhere_ = errno == EWOULDBLOCK;
        error = heldElsewhere_ ? "another Stormcape is already running with the data folder " + folder.string() +
                                     "; close it first (or give this one another --data-dir)"
                               : "cannot lock " + file.string() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace app
