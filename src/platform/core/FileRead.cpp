/*
 * Reads a whole file into memory under a byte cap and reports a missing file apart from a failed
 * one. The path is opened first and then checked through the descriptor, so the type and size
 * tests concern the very file being read. Once it is open, each way out closes the descriptor.
 */
#include "platform/core/FileRead.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::files {

namespace {
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }
}  // namespace

ReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes, std::string& error) {
    // O_NONBLOCK so a FIFO sitting at the path cannot hang start-up; no effect on regular files.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a directory, so nothing can be there
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = "could not be opened: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = fmt::format("is too large ({} bytes; at most {} are read)", st.st_size, maxBytes);
        ::close(fd);
        return ReadResult::Failed;
    }
    // Cleared only now: the failures above leave the caller's old contents, those below a partial
    // read.
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    // A read may return less than asked, so only 0 ends the loop; one interrupted by a signal is
    // tried again.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            // The file may grow while it is read; the cap holds all the same.
            if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
                error = fmt::format("is too large (more than {} bytes)", maxBytes);
                ::close(fd);
                return ReadResult::Failed;
            }
            bytes.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = "could not be read: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

}  // namespace eng::files
