/*
 * Opens a path for reading if it names a plain file, and otherwise returns a null handle with the
 * reason in `error`. The kind of file is checked before opening on both platforms; the POSIX
 * branch also checks the open descriptor and then wraps it in a stdio stream. Up to that last step
 * the descriptor has no owner, so failures after the open must close it by hand. On success
 * `error` is left as it was.
 */
#include "qorlib/regular_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zk {
namespace {

// Lets callers pass null when they don't need the reason.
void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

#if !defined(_WIN32)
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}
#endif

}  // namespace

FileHandle OpenRegularFileForReading(const std::filesystem::path& path, std::string* error) {
#if defined(_WIN32)
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        SetError(error, "no such file");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        SetError(error, "not a regular file");
        return nullptr;
    }
    FileHandle file(_wfopen(path.c_str(), L"rb"));
    if (!file) {
        SetError(error, std::strerror(errno));
    }
    return file;
#else
    // Looked at before opening, so that opening has no effect on a device; looked at again on the
    // open descriptor, in case the name was replaced in between. O_NONBLOCK keeps the open of a
    // FIFO from waiting for a writer.
    struct stat st {};
    // stat follows symbolic links, so a link to a plain file is accepted and judged by its target.
    if (::stat(path.c_str(), &st) != 0) {
        SetError(error, std::strerror(errno));
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, std::string("not a regular file (") + KindOf(st.st_mode) + ")");
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, std::string("not a regular file (") + KindOf(st.st_mode) + ")");
        ::close(fd);
        return nullptr;
    }
    // Non-blocking mode was wanted for the open alone, so it is removed before the stream reads.
    // The other status flags are kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        // A failed fdopen does not take over the descriptor, so it is closed here. The message is
        // fetched first because close may change errno.
        SetError(error, std::strerror(errno));
        ::close(fd);
    }
    return file;
#endif
}

}  // namespace zk
