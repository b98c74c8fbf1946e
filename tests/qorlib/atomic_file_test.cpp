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

TEST(AtomicFile, ReadRefusesMissingAndOversizedFiles) {
    test::TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir / "none"));
    test::WriteText(dir / "big", std::string(100, 'x'));
    EXPECT_FALSE(ReadFileBytes(dir / "big", 99));
    EXPECT_TRUE(ReadFileBytes(dir / "big", 100));
}

}  // namespace
}  // namespace zk
