#include "qorlib/atomic_file.h"

#include "qorlib/file_size.h"
#include "qorlib/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zk {
namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%s%08x", kTemporaryInfix.data(),
                  static_cast<unsigned>(rng()));
    std::filesystem::path tmp = target;
    tmp += suffix;
    return tmp;
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

#if !defined(_WIN32)
// Makes the rename itself durable; failing here does not undo a completed replacement.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

// A symbolic link stays a link: the file it points to is replaced (through any chain of links,
// relative ones resolved against the link's folder). A dangling link gives its would-be target.
std::filesystem::path FinalTarget(const std::filesystem::path& path) {
    constexpr int kMaxLinks = 40;  // what the kernel allows before ELOOP
    std::filesystem::path current = path;
    std::error_code ec;
    for (int hops = 0; hops < kMaxLinks && std::filesystem::is_symlink(current, ec); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec)
            break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

#if !defined(_WIN32)
// The replacement keeps the permission bits of the file it replaces (a private 0600 settings file
// stays private); a new file gets the process's default.
void KeepMode(std::FILE* file, const std::filesystem::path& replaced) {
    struct stat old {};
    if (::stat(replaced.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(::fileno(file), old.st_mode & 07777);
}
#endif

// A temporary file beside `target`, created new and held locked (flock) while it is written, so a
// cleaner knows that a temporary it can lock belongs to a writer that is gone. A temporary that a
// cleaner removed between our creating and locking it is noticed (no links left) and replaced.
std::FILE* CreateLockedTemporary(const std::filesystem::path& target, std::filesystem::path& tmp,
                                 FileAccess access) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        tmp = TemporaryPathBeside(target);
#if defined(_WIN32)
        // Windows keeps a file that is open for writing from being deleted: no lock needed.
        std::FILE* file = _wfopen(tmp.c_str(), L"wbx");
        if (file != nullptr || errno != EEXIST) {
            return file;
        }
#else
        // A private file is never readable by others, not even while it is written.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              access == FileAccess::kPrivate ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return nullptr;
        }
        struct stat st {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            const int saved = errno;
            ::close(fd);
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            errno = saved;
        }
        return file;
#endif
    }
    errno = EEXIST;
    return nullptr;
}

// "<name>.tmp-" and eight lower-case hexadecimal digits: what TemporaryPathBeside makes.
bool IsOurTemporaryName(const std::string& name) {
    const size_t at = name.rfind(kTemporaryInfix);
    if (at == std::string::npos || at == 0 || name.size() != at + kTemporaryInfix.size() + 8) {
        return false;
    }
    for (size_t i = at + kTemporaryInfix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Removes one temporary when no writer holds it. The lock is taken on the open file, so only a
// file of ours that nobody writes goes; symbolic links and anything but a regular file stay.
bool RemoveIfStale(const std::filesystem::path& file) {
#if defined(_WIN32)
    std::error_code ec;
    return std::filesystem::remove(file, ec);
#else
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = ::unlink(file.c_str()) == 0;
    }
    ::close(fd);
    return removed;
#endif
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (IsOurTemporaryName(file.filename().string()) && RemoveIfStale(file)) {
            ++removed;
        }
    }
    return removed;
}

bool WriteFileAtomically(const std::filesystem::path& requested, std::span<const uint8_t> bytes,
                         std::string* error, FileAccess access) {
    const std::filesystem::path path = FinalTarget(requested);
#if !defined(_WIN32)
    // Only a regular file is replaced: a FIFO, a device, a folder or a loop of links in the
    // file's place is left as it is.
    struct stat place {};
    if (::lstat(path.c_str(), &place) == 0 && !S_ISREG(place.st_mode)) {
        SetError(error, path.string() + " is not a regular file; left alone");
        return false;
    }
#endif
    std::filesystem::path tmp;
    std::FILE* file = CreateLockedTemporary(path, tmp, access);
    if (file == nullptr) {
        SetError(error, "cannot create " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
#if !defined(_WIN32)
    if (access == FileAccess::kPrivate) {
        ::fchmod(::fileno(file), 0600);  // whatever the umask left of 0600
    } else {
        KeepMode(file, path);
    }
#endif
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = written && FlushToDisk(file);
    const int savedErrno = errno;
    std::error_code ec;
    if (!written || !flushed) {
        std::fclose(file);
        SetError(error, "cannot write " + tmp.string() + ": " + std::strerror(savedErrno));
        std::filesystem::remove(tmp, ec);
        return false;
    }
#if defined(_WIN32)
    // Windows renames no open file.
    if (std::fclose(file) != 0) {
        SetError(error, "cannot write " + tmp.string() + ": " + std::strerror(errno));
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
#else
    // Renamed while still open and locked, so a cleaner never takes it in between; the content
    // is on disk already, so closing afterwards loses nothing.
    std::filesystem::rename(tmp, path, ec);
    std::fclose(file);
#endif
    if (ec) {
        SetError(error, "cannot replace " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
#if !defined(_WIN32)
    SyncFolder(path.parent_path());
#endif
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error, FileAccess access) {
    return WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        error, access);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  uint64_t maxBytes, std::string* error) {
    FileHandle file = OpenRegularFileForReading(path, error);
    if (!file) {
        return std::nullopt;
    }
    const int64_t size = FileSizeOf(file.get());
    if (size < 0) {
        SetError(error, "cannot measure the file");
        return std::nullopt;
    }
    if (static_cast<uint64_t>(size) > maxBytes) {
        SetError(error, "larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        SetError(error, std::string("cannot read: ") + std::strerror(errno));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zk
