#include "qorlib/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zk {
namespace {

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(rng()));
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

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& requested, std::span<const uint8_t> bytes,
                         std::string* error) {
    const std::filesystem::path path = FinalTarget(requested);
    const std::filesystem::path tmp = TemporaryPathBeside(path);
    std::FILE* file = std::fopen(tmp.string().c_str(), "wb");
    if (file == nullptr) {
        SetError(error, "cannot create " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
#if !defined(_WIN32)
    KeepMode(file, path);
#endif
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = written && FlushToDisk(file);
    const int saved_errno = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !flushed || !closed) {
        SetError(error, "cannot write " + tmp.string() + ": " + std::strerror(saved_errno));
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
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
                         std::string* error) {
    return WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        error);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  uint64_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) {
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zk
