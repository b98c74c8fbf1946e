/*
 * Measures a stream by seeking to its end and reading the offset there, then restores the saved
 * position; a failed restore gives -1 too.
 */
#include "qorlib/file_size.h"

namespace zk {

int64_t FileSizeOf(std::FILE* stream) {
    if (stream == nullptr) {
        return -1;
    }
    std::fpos_t position;
    if (std::fgetpos(stream, &position) != 0) {
        return -1;
    }
    int64_t size = -1;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        size = std::ftell(stream);
    }
    if (std::fsetpos(stream, &position) != 0) {
        return -1;
    }
    return size;
}

}  // namespace zk
