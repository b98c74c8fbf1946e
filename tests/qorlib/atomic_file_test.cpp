#include "qorlib/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "qorlib/regular_file.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    test::TempDir dir;
    const auto path = dir / "data.bin";
    test::WriteText(path, "old content that is longer");
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("new")));
    EXPECT_EQ("new", test::ReadText(path));
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(1, files);
    auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ((std::vector<uint8_t>{'n', 'e', 'w'}), *bytes);
}

TEST(AtomicFile, FailureLeavesTheOldFileAndCreatesNoFolder) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "x.ini", std::string_view("a"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // A target that is a folder cannot be replaced; it stays as it was.
    std::filesystem::create_directory(dir / "folder");
    test::WriteText(dir / "folder" / "inside", "keep");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", std::string_view("a")));
    EXPECT_EQ("keep", test::ReadText(dir / "folder" / "inside"));
}

// A settings file kept as a link (a dotfile manager's) stays a link, and a private file stays
// private: the replacement goes to the link's target and takes the old file's permission bits.
TEST(AtomicFile, ReplacementKeepsLinksAndPermissionBits) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "dotfiles");
    const auto target = dir / "dotfiles" / "kdeglobals";
    test::WriteText(target, "old");
    std::filesystem::permissions(
        target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink("dotfiles/kdeglobals", dir / "link1");
    std::filesystem::create_symlink(dir / "link1", dir / "kdeglobals");  // a chain of two

    ASSERT_TRUE(WriteFileAtomically(dir / "kdeglobals", std::string_view("new")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "kdeglobals"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link1"));
    EXPECT_EQ("new", test::ReadText(target));
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(target).permissions() & std::filesystem::perms::all);

    // A dangling link gets its target created; the link itself stays.
    std::filesystem::create_symlink("dotfiles/new.ini", dir / "dangling");
    ASSERT_TRUE(WriteFileAtomically(dir / "dangling", std::string_view("x")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
    EXPECT_EQ("x", test::ReadText(dir / "dotfiles" / "new.ini"));
}

TEST(AtomicFile, PrivateFilesAreWrittenForTheOwnerOnlyAndNoFifoIsReplaced) {
    test::TempDir dir;
    const mode_t oldMask = ::umask(0);  // the widest default: only the code keeps files private
    const auto file = dir / "Default1.QX740R";
    ASSERT_TRUE(WriteFileAtomically(file, std::string_view("open"), nullptr));
    EXPECT_EQ(0666u, static_cast<unsigned>(std::filesystem::status(file).permissions() &
                                           std::filesystem::perms::all));
    // A private write makes even a file that was open to others private.
    ASSERT_TRUE(WriteFileAtomically(file, std::string_view("mine"), nullptr, FileAccess::kPrivate));
    EXPECT_EQ(0600u, static_cast<unsigned>(std::filesystem::status(file).permissions() &
                                           std::filesystem::perms::all));
    ASSERT_TRUE(
        WriteFileAtomically(dir / "new", std::string_view("x"), nullptr, FileAccess::kPrivate));
    EXPECT_EQ(0600u, static_cast<unsigned>(std::filesystem::status(dir / "new").permissions() &
                                           std::filesystem::perms::all));
    ::umask(oldMask);

    // A FIFO or a loop of links in a file's place is left as it is.
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    std::filesystem::create_symlink("loop2", dir / "loop1");
    std::filesystem::create_symlink("loop1", dir / "loop2");
    for (const char* name : {"fifo", "loop1"}) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(dir / name, std::string_view("x"), &error)) << name;
        EXPECT_NE(std::string::npos, error.find("not a regular file")) << name << ": " << error;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop1"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop2"));
}

TEST(AtomicFile, ReadRefusesMissingAndOversizedFiles) {
    test::TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir / "none"));
    test::WriteText(dir / "big", std::string(100, 'x'));
    EXPECT_FALSE(ReadFileBytes(dir / "big", 99));
    EXPECT_TRUE(ReadFileBytes(dir / "big", 100));
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A writer that dies in the middle of a save (here by exceeding its file size limit, which the
// kernel answers with a fatal signal, as certain as a SIGKILL at that moment) leaves its
// temporary file behind; the next start removes it and nothing else.
TEST(AtomicFile, StaleTemporariesOfKilledWritersAreRemovedAtStart) {
    test::TempDir dir;
    test::WriteText(dir / "Default1.QX740R", "applied");
    for (int run = 0; run < 2; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
            const std::vector<uint8_t> big(1 << 20, 0x5A);
            WriteFileAtomically(dir / "Default1.QX740R", big);
            ::_exit(0);  // not reached: the write past the limit ends the process
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
    }
    ASSERT_EQ(3u, FileNames(dir.path()).size());

    // Beside them: a temporary that a live writer holds, names that only look like ours, a link
    // and a folder with our pattern, and one inside a subfolder.
    test::WriteText(dir / "macro.qor.tmp-0000beef", "being written");
    const int writer = ::open((dir / "macro.qor.tmp-0000beef").c_str(), O_RDONLY);
    ASSERT_EQ(0, ::flock(writer, LOCK_EX));
    const std::vector<std::string> others = {"a.tmp-0123456", "a.tmp-0123456G", "a.tmp-ABCDEF01",
                                             ".tmp-01234567", "a.tmp-01234567.bak"};
    for (const std::string& name : others) {
        test::WriteText(dir / name, "not ours");
    }
    std::filesystem::create_symlink(dir / "Default1.QX740R", dir / "link.tmp-01234567");
    std::filesystem::create_directories(dir / "dir.tmp-01234567");
    std::filesystem::create_directories(dir / "sub");
    test::WriteText(dir / "sub" / "x.tmp-01234567", "below the folder");

    EXPECT_EQ(2, RemoveStaleTemporaryFiles(dir.path()));
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"Default1.QX740R", "dir.tmp-01234567", "link.tmp-01234567",
                                     "macro.qor.tmp-0000beef", "sub"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, FileNames(dir.path()));
    EXPECT_EQ("applied", test::ReadText(dir / "Default1.QX740R"));
    EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "x.tmp-01234567"));

    // Once its writer is gone, the held one goes too; a missing folder is no error.
    ::close(writer);
    EXPECT_EQ(1, RemoveStaleTemporaryFiles(dir.path()));
    EXPECT_EQ(0, RemoveStaleTemporaryFiles(dir / "missing"));
}

// Anything but a regular file is refused at once: the open of a FIFO without a writer would
// otherwise wait forever, and reading a device is never what a file reader wants.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingBlocks) {
    test::TempDir dir;
    test::WriteText(dir / "plain", "abc");
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "plain", dir / "link-to-plain");
    std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
    struct Case {
        std::filesystem::path path;
        bool opens;
        std::string reason;  // part of the error text
    };
    const Case cases[] = {
        {dir / "plain", true, ""},
        {dir / "link-to-plain", true, ""},
        {dir / "fifo", false, "a FIFO"},
        {dir / "link-to-fifo", false, "a FIFO"},
        {dir / "folder", false, "a folder"},
        {"/dev/null", false, "a device"},
        {dir / "missing", false, "No such file"},
    };
    for (const Case& c : cases) {
        std::string error;
        FileHandle file = OpenRegularFileForReading(c.path, &error);
        EXPECT_EQ(c.opens, file != nullptr) << c.path;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.path << ": " << error;
        std::string readError;
        const auto bytes = ReadFileBytes(c.path, 1024, &readError);
        EXPECT_EQ(c.opens, bytes.has_value()) << c.path;
        EXPECT_NE(std::string::npos, readError.find(c.reason)) << c.path << ": " << readError;
        if (bytes) {
            EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), *bytes);
        }
    }
}

}  // namespace
}  // namespace zk
