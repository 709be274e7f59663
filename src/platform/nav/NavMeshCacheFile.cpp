// The disk side of NavMeshCache: one file per bake input in the cache folder.
#include "platform/core/Log.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/prefs/AtomicFile.h"

#include <DetourNavMesh.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'S', 'C', 'N', 'A', 'V', 'M', 'S', 'H'};

struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t checksum;
};
static_assert(sizeof(FileHeader) == 40, "the header layout is part of the file format");

struct DiskState {
    fs::path dir;
    bool writeFailureLogged = false;
};
DiskState& D() {
    static DiskState d;
    return d;
}

uint64_t Checksum(const unsigned char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// Reads exactly n bytes; false on an error or an early end.
bool ReadAll(int fd, void* buf, size_t n) {
    auto* p = static_cast<unsigned char*>(buf);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Why the file at `path` cannot be used, or empty when `out` holds its bake. `present` is
// false when there is simply no file.
std::string ReadFile(const fs::path& path, uint64_t key, BakedNavMesh& out, bool& present) {
    present = true;
    Fd f;
    // No symbolic link is followed, and a FIFO put there does not block the game.
    f.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {  // no file, or no folder for it
            present = false;
            return "absent";
        }
        if (errno == ELOOP) return "it is a symbolic link";
        return std::string("it cannot be opened: ") + std::strerror(errno);
    }
    struct stat st;
    if (::fstat(f.fd, &st) != 0) return std::string("it cannot be examined: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > NavMeshCache::kMaxFileBytes)
        return fmt::format("it is {} bytes, more than the {} allowed", size, NavMeshCache::kMaxFileBytes);
    if (size < sizeof(FileHeader)) return fmt::format("it is truncated ({} bytes)", size);

    FileHeader h;
    if (!ReadAll(f.fd, &h, sizeof h)) return "its header cannot be read";
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return "it is not a navmesh cache file";
    if (h.version != NavMeshCache::kFileVersion || h.headerSize != sizeof(FileHeader))
        return fmt::format("it has format version {}, this build reads {}", h.version, NavMeshCache::kFileVersion);
    if (h.key != key) return "its header names another input";
    if (h.payloadSize != size - sizeof(FileHeader))
        return fmt::format("it holds {} bytes of data where its header says {}", size - sizeof(FileHeader),
                           h.payloadSize);
    std::vector<unsigned char> data(static_cast<size_t>(h.payloadSize));
    if (!ReadAll(f.fd, data.data(), data.size())) return "its data cannot be read";
    if (Checksum(data.data(), data.size()) != h.checksum) return "its checksum does not match";

    BakedNavMesh baked;
    if (!data.empty()) {
        baked.mesh = MakeDetourNavMesh(data.data(), static_cast<int>(data.size()));
        const dtMeshTile* tile = baked.mesh ? static_cast<const dtNavMesh&>(*baked.mesh).getTile(0) : nullptr;
        if (!tile || !tile->header) return "Detour refuses its data";
        baked.polyCount = tile->header->polyCount;
    }
    out = std::move(baked);
    return {};
}

}  // namespace

void NavMeshCache::SetDirectory(fs::path dir) {
    D().dir = std::move(dir);
    D().writeFailureLogged = false;
}

fs::path NavMeshCache::FileFor(uint64_t key) {
    if (D().dir.empty()) return {};
    return D().dir / fmt::format("navmesh-{:016x}.bin", key);
}

bool NavMeshCache::Load(uint64_t key, BakedNavMesh& out) {
    const fs::path path = FileFor(key);
    if (path.empty()) return false;
    bool present = false;
    const std::string why = ReadFile(path, key, out, present);
    if (why.empty()) return true;
    if (!present) return false;
    // Only a file or an empty folder is removed; a link goes, never what it points at.
    std::error_code ec;
    fs::remove(path, ec);
    Log::Warning("navmesh: ignored the cache file {}: {}; {} it, baking again", path.string(), why,
                 ec ? "could not remove" : "removed");
    return false;
}

bool NavMeshCache::Save(uint64_t key, const std::vector<unsigned char>& data) {
    const fs::path path = FileFor(key);
    if (path.empty()) return false;
    auto fail = [&](const std::string& what) {
        if (!D().writeFailureLogged) {
            D().writeFailureLogged = true;
            Log::Warning("navmesh: cannot keep bakes in {}: {}; they last for this run only", D().dir.string(), what);
        }
        return false;
    };
    FileHeader h;
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFileVersion;
    h.headerSize = sizeof(FileHeader);
    h.key = key;
    h.payloadSize = data.size();
    h.checksum = Checksum(data.data(), data.size());

    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    // A reader never sees half a file, and a crash leaves the old bake or the new one.
    std::string error;
    if (!files::WriteAtomic(path, bytes, error)) return fail(error);
    return true;
}

}  // namespace eng
