#include "qorlib/damaged_file.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace zk {
namespace {

namespace fs = std::filesystem;

struct Notes {
    std::vector<DamagedFileNote> pending;
    std::set<fs::path> seen;
};

Notes& TheNotes() {
    static Notes notes;
    return notes;
}

void Note(DamagedFileNote note) {
    Notes& notes = TheNotes();
    if (notes.seen.insert(note.file).second) {
        notes.pending.push_back(std::move(note));
        return;
    }
    // Damaged again before it was told: the note names the newest copy.
    for (DamagedFileNote& pending : notes.pending) {
        if (pending.file == note.file) {
            pending = std::move(note);
            return;
        }
    }
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The kept copies of `file`, oldest first (by the time they were made, then by name).
std::vector<fs::path> CopiesOf(const fs::path& file) {
    std::vector<std::pair<fs::file_time_type, fs::path>> copies;
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() + 4 && name.rfind(prefix, 0) == 0 &&
            name.ends_with(".bad") && entry.is_regular_file(ec)) {
            copies.emplace_back(entry.last_write_time(ec), entry.path());
        }
    }
    std::sort(copies.begin(), copies.end());
    std::vector<fs::path> paths;
    for (auto& copy : copies) {
        paths.push_back(std::move(copy.second));
    }
    return paths;
}

}  // namespace

FilePlace InspectFilePlace(const fs::path& path) {
#if defined(_WIN32)
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        return FilePlace::kMissing;
    }
    return fs::is_regular_file(status) ? FilePlace::kRegular : FilePlace::kNotRegular;
#else
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISREG(info.st_mode) ? FilePlace::kRegular : FilePlace::kNotRegular;
    }
    if (errno == ELOOP) {
        return FilePlace::kNotRegular;
    }
    // Missing, or a link that points nowhere yet.
    return FilePlace::kMissing;
#endif
}

fs::path KeepDamagedFile(const fs::path& file) {
    const fs::path base = file.string() + "." + Stamp();
    fs::path copy = base.string() + ".bad";
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(copy, ec)) && n < 100; ++n) {
        copy = base.string() + "-" + std::to_string(n) + ".bad";
    }
    // A copy, not a move: a symbolic link in the file's place stays, and the caller's write
    // replaces the file it points to.
    fs::copy_file(file, copy, fs::copy_options::none, ec);
    if (ec) {
        copy.clear();
    } else {
        std::vector<fs::path> copies = CopiesOf(file);
        const size_t excess =
            copies.size() > kKeptDamagedCopies ? copies.size() - kKeptDamagedCopies : 0;
        for (size_t i = 0; i < excess; ++i) {
            fs::remove(copies[i], ec);
        }
    }
    Note({file, copy, false});
    return copy;
}

void NoteFileLeftAlone(const fs::path& file) {
    Note({file, {}, true});
}

std::vector<DamagedFileNote> TakeDamagedFileNotes() {
    return std::exchange(TheNotes().pending, {});
}

}  // namespace zk
