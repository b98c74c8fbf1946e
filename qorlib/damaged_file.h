// What a loader does with a damaged file in one of the program's places, so that a one-bit error
// never silently costs the user a whole profile.
//
// A regular file whose content is damaged is copied aside as "<file>.<YYYYMMDD-HHMMSS>.bad" (the
// newest kKeptDamagedCopies of a file are kept, older copies removed) before the caller writes
// defaults in its place. Anything else in a file's place (a FIFO, a device node, a folder, a
// symbolic link loop) is left alone: the caller uses defaults without saving over it.
//
// Each case is noted once per run and path; the program tells the user what it noted
// (TakeDamagedFileNotes) once the window is up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zk {

inline constexpr int kKeptDamagedCopies = 3;

enum class FilePlace {
    kMissing,     // nothing there (a dangling symbolic link counts as missing: a write makes it)
    kRegular,     // a regular file, directly or through symbolic links
    kNotRegular,  // a FIFO, a device, a folder, a socket, a link loop: never to be replaced
};
FilePlace InspectFilePlace(const std::filesystem::path& path);

struct DamagedFileNote {
    std::filesystem::path file;
    // Where the damaged content was kept; empty when the file was left alone (or no copy could be
    // made).
    std::filesystem::path copy;
    bool leftAlone = false;
};

// Copies the damaged regular file `file` aside and notes it; the copy's path, or empty when no
// copy could be made (the caller then still writes the defaults: the note says no copy).
std::filesystem::path KeepDamagedFile(const std::filesystem::path& file);
// Notes that something that is not a regular file stands in `file`'s place and was left alone.
void NoteFileLeftAlone(const std::filesystem::path& file);

// The notes made since the last call, in order; each path is noted only once per run.
std::vector<DamagedFileNote> TakeDamagedFileNotes();

}  // namespace zk
