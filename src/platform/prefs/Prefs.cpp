#include "platform/prefs/Prefs.h"

#include "platform/prefs/AtomicFile.h"

#include "platform/core/FileRead.h"
#include "platform/core/JsonLimits.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::mutex g_sinkMutex;
std::function<void(const std::string&)> g_sink;

void Emit(const std::string& line) {
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        g_sink(line);
    else
        std::cerr << line << '\n';
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Quoted and escaped, so odd keys cannot break the one-line log format.
std::string Quote(const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

fs::path FolderOf(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

using files::ReadResult;

ReadResult ReadFile(const fs::path& path, std::string& bytes, std::string& error) {
    return files::ReadRegularFile(path, files::kMaxPrefsBytes, bytes, error);
}

// All-or-nothing: on failure `out` is untouched and `problem` says what is wrong.
bool ParseStore(const std::string& bytes, std::map<std::string, int32_t>& out, std::string& problem) {
    if (bytes.empty()) {
        problem = "the file is empty";
        return false;
    }
    Json doc;
    if (!json::Parse(bytes, doc, problem)) return false;
    if (!doc.is_object()) {
        problem = fmt::format("the top level is {} {}, not an object", doc.is_array() ? "an" : "a", doc.type_name());
        return false;
    }
    std::map<std::string, int32_t> values;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            problem = fmt::format("the value of {} is {}, not an integer", Quote(key), json::Excerpt(value));
            return false;
        }
        bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) {
            problem = fmt::format("the value of {} ({}) is outside the 32-bit integer range", Quote(key),
                                  json::Excerpt(value));
            return false;
        }
        values[key] = static_cast<int32_t>(value.get<int64_t>());
    }
    out = std::move(values);
    return true;
}

std::string Serialize(const std::map<std::string, int32_t>& values) {
    Json doc = Json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    // Keys are whatever the game passed; invalid UTF-8 is replaced rather than failing the save.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::function<int(files::WriteStep)> g_fault;

// The errno a test wants this step to fail with, or 0.
int Fault(files::WriteStep step) { return g_fault ? g_fault(step) : 0; }

bool SyncFolder(const fs::path& folder, std::string& error) {
    if (int err = Fault(files::WriteStep::SyncFolder)) {
        error = fmt::format("cannot sync folder {}: {}", folder.string(), ErrnoText(err));
        return false;
    }
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("cannot open folder {} to sync it: {}", folder.string(), ErrnoText(errno));
        return false;
    }
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0) {
        error = fmt::format("cannot sync folder {}: {}", folder.string(), ErrnoText(err));
        return false;
    }
    return true;
}

// Temp names carry the writer's pid so leftovers from a dead process can be told apart from a
// save in flight in another running instance.
std::string TempPrefix(const fs::path& target) { return target.filename().string() + ".tmp-"; }

std::atomic<unsigned> g_tempCounter{0};

// Temp file in the target's folder, fsync, rename over the target, fsync the folder: after a
// crash at any point the target holds either the old or the new bytes in full.
bool WriteAtomic(const fs::path& link, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // A player who keeps the file elsewhere behind a symlink keeps it there: the rename goes
    // over the file the link names, not over the link.
    fs::path target = link;
    if (fs::is_symlink(fs::symlink_status(link, ec))) {
        fs::path resolved = fs::weakly_canonical(link, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = FolderOf(target);
    fs::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("cannot create folder {}: {}", folder.string(), ec.message());
        return false;
    }

    if (int err = Fault(files::WriteStep::CreateTemp)) {
        error = fmt::format("cannot create a temporary file next to {}: {}", target.string(), ErrnoText(err));
        return false;
    }
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / fmt::format("{}{}-{}", TempPrefix(target), ::getpid(), g_tempCounter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            error = fmt::format("cannot create a temporary file next to {}: {}", target.string(), ErrnoText(errno));
            return false;
        }
    }
    if (fd < 0) {
        error = fmt::format("cannot find a free temporary name next to {}", target.string());
        return false;
    }

    // Messages name the target, not the temporary file: its name changes on every attempt and
    // a failure that repeats each frame must read the same to be logged once.
    auto fail = [&](const std::string& what, int err) {
        error = fmt::format("{} the temporary file for {}: {}", what, target.string(), ErrnoText(err));
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };

    const int writeFault = Fault(files::WriteStep::Write);
    const size_t end = writeFault ? bytes.size() / 2 : bytes.size();
    size_t done = 0;
    while (done < end) {
        ssize_t n = ::write(fd, bytes.data() + done, end - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", errno);
        }
        done += static_cast<size_t>(n);
    }
    if (writeFault) return fail("cannot write", writeFault);
    if (int err = Fault(files::WriteStep::Sync)) return fail("cannot sync", err);
    if (::fsync(fd) != 0) return fail("cannot sync", errno);
    int closeFault = Fault(files::WriteStep::Close);
    int rc = ::close(fd);
    fd = -1;
    if (closeFault) return fail("cannot close", closeFault);
    if (rc != 0) return fail("cannot close", errno);
    int renameFault = Fault(files::WriteStep::Rename);
    if (renameFault || ::rename(temp.c_str(), target.c_str()) != 0) {
        int err = renameFault ? renameFault : errno;
        error = fmt::format("cannot rename the temporary file over {}: {}", target.string(), ErrnoText(err));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on disk.
    return SyncFolder(folder, error);
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames `path` to an unused `<path>.damaged-<UTC time>[-N]`; never replaces an earlier copy.
bool MoveAside(const fs::path& path, fs::path& keptAs, std::string& error) {
    const std::string base = path.string() + ".damaged-" + UtcStamp();
    for (int n = 1; n < 1000; ++n) {
        fs::path candidate = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
        int rc = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // File system without no-replace rename: a hard link fails just as safely on a clash.
            rc = ::link(path.c_str(), candidate.c_str());
            if (rc == 0 && ::unlink(path.c_str()) != 0) {
                int err = errno;
                ::unlink(candidate.c_str());
                errno = err;
                rc = -1;
            }
        }
        if (rc == 0) {
            keptAs = candidate;
            std::string syncError;
            SyncFolder(FolderOf(path), syncError);  // best effort: the copy exists either way
            return true;
        }
        if (errno != EEXIST) {
            error = ErrnoText(errno);
            return false;
        }
    }
    error = "no free name for the damaged copy";
    return false;
}

// Temp files left by a writer that was killed mid-save; a live writer's are left alone.
void RemoveStaleTemps(const fs::path& target) {
    const std::string prefixes[] = {TempPrefix(target), TempPrefix(WithSuffix(target, ".bak"))};
    std::error_code ec;
    fs::directory_iterator it(FolderOf(target), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string& prefix : prefixes) {
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string rest = name.substr(prefix.size());
            size_t dash = rest.find('-');
            if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
            long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
            if (pid <= 0) continue;
            if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                std::error_code removeError;
                fs::remove(it->path(), removeError);
            }
        }
    }
}

}  // namespace

void Prefs::SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

Prefs::Prefs(fs::path path) : path_(std::move(path)) {
    try {
        RemoveStaleTemps(path_);
        Load();
    } catch (const std::exception& e) {
        values_.clear();
        Emit(fmt::format("prefs: could not open {} ({}); starting with empty preferences", path_.string(), e.what()));
    }
}

void Prefs::Load() {
    std::string bytes;
    std::string problem;
    ReadResult read = ReadFile(path_, bytes, problem);
    if (read == ReadResult::Missing) return;  // first run: nothing saved yet
    if (read == ReadResult::Ok && ParseStore(bytes, values_, problem)) {
        pendingBackup_ = std::move(bytes);
        return;
    }

    std::string line = fmt::format("prefs: {} is damaged ({}); ", path_.string(), problem);
    fs::path keptAs;
    std::string moveError;
    if (MoveAside(path_, keptAs, moveError)) {
        line += fmt::format("kept it as {}; ", keptAs.string());
    } else {
        saveBlocked_ = true;
        line +=
            fmt::format("could not move it aside ({}), so it stays in place and will not be saved over; ", moveError);
    }

    const fs::path backup = WithSuffix(path_, ".bak");
    std::string backupBytes;
    std::string backupProblem;
    ReadResult backupRead = ReadFile(backup, backupBytes, backupProblem);
    if (backupRead == ReadResult::Ok && ParseStore(backupBytes, values_, backupProblem)) {
        line += fmt::format("loaded the backup {} ({} key{})", backup.string(), values_.size(),
                            values_.size() == 1 ? "" : "s");
        // Put the recovered values back in the main file on the next save; otherwise the next
        // run would find it missing and start empty.
        dirty_ = !saveBlocked_;
    } else if (backupRead == ReadResult::Missing) {
        line += "no backup, starting with empty preferences";
    } else {
        line += fmt::format("the backup {} is unusable too ({}), starting with empty preferences", backup.string(),
                            backupProblem);
    }
    Emit(line);
}

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    dirty_ = true;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) dirty_ = true;
}

void Prefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Prefs::Save() {
    if (!dirty_) return true;
    std::string error;
    if (saveBlocked_) {
        error = fmt::format("the damaged file there could not be moved aside");
    } else {
        try {
            if (pendingBackup_) {
                // The file as read at open was good: keep it as the backup before replacing it.
                std::string backupError;
                if (!WriteAtomic(WithSuffix(path_, ".bak"), *pendingBackup_, backupError))
                    Emit(fmt::format("prefs: could not update the backup of {}: {}", path_.string(), backupError));
                pendingBackup_.reset();
            }
            if (WriteAtomic(path_, Serialize(values_), error)) {
                dirty_ = false;
                lastSaveError_.clear();
                return true;
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    // The engine retries every frame while dirty; say it once per distinct failure.
    if (error != lastSaveError_) {
        Emit(fmt::format("prefs: could not save {}: {}; changes are kept in memory", path_.string(), error));
        lastSaveError_ = error;
    }
    return false;
}

}  // namespace eng

namespace eng::files {

bool WriteAtomic(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
    return ::eng::WriteAtomic(target, bytes, error);
}
void SetWriteFaultForTests(std::function<int(WriteStep)> fault) { ::eng::g_fault = std::move(fault); }
bool KeepAside(const std::filesystem::path& path, std::filesystem::path& keptAs, std::string& error) {
    return ::eng::MoveAside(path, keptAs, error);
}

}  // namespace eng::files
