// Opening a file for reading only when it is a regular file. Every reader of the program's and
// the user's files goes through here, so a FIFO, a device node, a socket or a folder given where
// a file belongs is refused at once: the open never waits for a writer that does not come, and
// nothing reads from a device.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace zk {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` (symbolic links followed) for binary reading. Nothing when it is missing, cannot be
// opened or is not a regular file; `error` (when given) then receives a short reason such as
// "not a regular file (a FIFO)".
FileHandle OpenRegularFileForReading(const std::filesystem::path& path,
                                     std::string* error = nullptr);

}  // namespace zk
