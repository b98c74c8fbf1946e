#include "qorlib/atomic_file.h"

#include <gtest/gtest.h>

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

TEST(AtomicFile, ReadRefusesMissingAndOversizedFiles) {
    test::TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir / "none"));
    test::WriteText(dir / "big", std::string(100, 'x'));
    EXPECT_FALSE(ReadFileBytes(dir / "big", 99));
    EXPECT_TRUE(ReadFileBytes(dir / "big", 100));
}

}  // namespace
}  // namespace zk
