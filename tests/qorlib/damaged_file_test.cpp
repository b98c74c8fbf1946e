// A damaged file is copied aside (the newest few copies kept) and noted once per run; something
// that is no regular file in a file's place is only noted.
#include "qorlib/damaged_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// Returns the contents of the .bad files, not their names, so a test can tell which copies
// survived. Sorted because directory iteration has no fixed order.
std::vector<std::string> BadCopies(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".bad") {
            names.push_back(test::ReadText(entry.path()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DamagedFile, PlacesAreToldApart) {
    test::TempDir dir;
    test::WriteText(dir / "file", "x");
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    fs::create_symlink("file", dir / "link");
    // The target does not exist, so this link counts as missing, while the link to itself below
    // cannot be resolved at all and counts as not regular.
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("loop", dir / "loop");
    fs::create_directory(dir / "folder");
    const struct {
        const char* name;
        FilePlace place;
    } cases[] = {
        {"file", FilePlace::kRegular},      {"link", FilePlace::kRegular},
        {"missing", FilePlace::kMissing},   {"dangling", FilePlace::kMissing},
        {"fifo", FilePlace::kNotRegular},   {"loop", FilePlace::kNotRegular},
        {"folder", FilePlace::kNotRegular},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.place, InspectFilePlace(dir / c.name)) << c.name;
    }
}

TEST(DamagedFile, TheNewestCopiesAreKeptAndEachFileIsNotedOnce) {
    test::TempDir dir;
    const fs::path file = dir / "lightSyncData.bin";
    // Notes outlast a single call, so any left by earlier tests in this process are drained first;
    // otherwise the count of two below could be off.
    TakeDamagedFileNotes();
    fs::path newest;
    for (const char* content : {"one", "two", "three", "four"}) {
        test::WriteText(file, content);
        newest = KeepDamagedFile(file);
        ASSERT_FALSE(newest.empty());
        EXPECT_EQ(content, test::ReadText(newest));
        EXPECT_EQ(content, test::ReadText(file));  // copied: the caller replaces the file
    }
    // Four copies were made and "one", the oldest, is gone. The order here is alphabetical, not by
    // age.
    EXPECT_EQ((std::vector<std::string>{"four", "three", "two"}), BadCopies(dir.path()));

    // No fifo is created in this test: the note needs only the path, and the repeated call adds no
    // second note.
    NoteFileLeftAlone(dir / "fifo");
    NoteFileLeftAlone(dir / "fifo");
    const std::vector<DamagedFileNote> notes = TakeDamagedFileNotes();
    ASSERT_EQ(2u, notes.size());  // the file once, though it was kept four times
    EXPECT_EQ(file, notes[0].file);
    // The single note follows the latest copy, here that of "four".
    EXPECT_EQ(newest, notes[0].copy);
    EXPECT_FALSE(notes[0].leftAlone);
    EXPECT_EQ(dir / "fifo", notes[1].file);
    EXPECT_TRUE(notes[1].leftAlone);
    EXPECT_TRUE(notes[1].copy.empty());
    // Taking the notes also empties the list.
    EXPECT_TRUE(TakeDamagedFileNotes().empty());
}

}  // namespace
}  // namespace zk
