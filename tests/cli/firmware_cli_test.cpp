/*
 * Runs the firmware check command inside the test process, with string streams in place of the
 * standard outputs, on small HEX files written to a temporary folder. Each file name carries a
 * version and an expected image sum, which the command compares with the content. A match prints
 * both and ends with 0, a bad file gives its reason on the error stream and 1, and a missing
 * argument gives 2.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_table.h"
#include "support/temp_dir.h"

namespace zk::cli {
namespace {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

CliRun Cli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliContext ctx{out, err};
    const int code = RunCli(args, ctx);
    return {code, out.str(), err.str()};
}

TEST(FirmwareCheckCommand, PrintsVersionAndSumOrFailsWithTheReason) {
    test::TempDir dir;
    // Three program bytes at C000 (02 C0 40): the image sums to FE05.
    const auto good = (dir / "HK-QX740R-VB58LNW-191025-1.00-0100-FE05.hex").string();
    const auto badSum = (dir / "HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex").string();
    const auto badLine = (dir / "HK-QX740R-VB58LNW-191025-1.00-0101-0000.HEX").string();
    const auto blank = (dir / "HK-QX740R-VB58LNW-191025-1.00-0100-0000.hex").string();
    // Blank bytes count as FF, and 64 KiB of them sum to 0000 in 16 bits. Three FF (2FD) replaced
    // by 02, C0 and 40 (102) lower that by 1FB, giving FE05.
    test::WriteText(good, ":03C0000002C0403B\r\n:00000001FF\r\n");
    test::WriteText(badSum, ":03C0000002C0403B\n:00000001FF\n");
    test::WriteText(badLine, ":00000001FF\n\n");
    test::WriteText(blank, ":00000001FF\n");

    CliRun r = Cli({"firmware", "check", good});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(good + ": firmware version 0100, image sum FE05\n", r.out);

    r = Cli({"firmware", "check", badSum});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ(badSum + ": Firmware file error! the image sums to FE05, the file name says 86F2\n",
              r.err);

    // An end-of-file record alone names its sum right but would leave the flash blank.
    r = Cli({"firmware", "check", blank});
    EXPECT_EQ(1, r.code);
    EXPECT_NE(std::string::npos, r.err.find("flash area C000..F7FF is empty")) << r.err;

    r = Cli({"firmware", "check", badLine});
    EXPECT_EQ(1, r.code);
    EXPECT_NE(std::string::npos, r.err.find("line 2: empty line")) << r.err;

    EXPECT_EQ(1, Cli({"firmware", "check", (dir / "missing.hex").string()}).code);
    EXPECT_EQ(2, Cli({"firmware", "check"}).code);
}

}  // namespace
}  // namespace zk::cli
