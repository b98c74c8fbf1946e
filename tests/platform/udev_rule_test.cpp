// The advice to a user without access to the mouse: one command that installs the udev rule from
// the copy the program keeps, or only puts a rule udev has in effect, with paths quoted safely.
#include "platform/udev_rule.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

const std::string kApply = "sudo udevadm control --reload && sudo udevadm trigger";

TEST(UdevRule, TheCommandInstallsTheFirstCopyFoundOrAppliesTheRuleUdevHas) {
    test::TempDir dir;
    const fs::path udev = dir / "udev";
    const fs::path installed = dir / "my prefix/lib/udev/rules.d";  // a space in the path
    const fs::path source = dir / "src";
    for (const fs::path& folder : {udev, installed, source}) {
        fs::create_directories(folder);
    }
    const UdevRulePlaces places{{udev}, {installed / kUdevRuleName, source / kUdevRuleName}};
    auto install = [&](const std::string& from) {
        return "sudo install -m 644 " + from + " /etc/udev/rules.d/ && " + kApply;
    };

    // No copy anywhere: the bare name, for a user who has the file at hand.
    EXPECT_EQ(install(kUdevRuleName), UdevRuleCommand(places));
    test::WriteText(source / kUdevRuleName, "rule");
    EXPECT_EQ(install((source / kUdevRuleName).string()), UdevRuleCommand(places));
    test::WriteText(installed / kUdevRuleName, "rule");
    EXPECT_EQ(install("'" + (installed / kUdevRuleName).string() + "'"), UdevRuleCommand(places));
    // A folder of the rule's name is no copy.
    fs::create_directories(udev / kUdevRuleName);
    EXPECT_EQ(install("'" + (installed / kUdevRuleName).string() + "'"), UdevRuleCommand(places));
    fs::remove(udev / kUdevRuleName);
    test::WriteText(udev / kUdevRuleName, "rule");
    EXPECT_EQ(kApply, UdevRuleCommand(places));

    const std::string message = UdevRuleMissingMessage(kApply);
    EXPECT_NE(std::string::npos, message.find("udev rule 70-zarkemo-4100.rules is missing"));
    EXPECT_NE(std::string::npos, message.find("\n  " + kApply));
}

TEST(UdevRule, AQuotedPathIsOneLiteralWordOfTheShell) {
    const char* const kTexts[] = {
        "/usr/lib/udev/rules.d/70-zarkemo-4100.rules", "/home/me/my build/x.rules", "/tmp/it's",
        "/tmp/$(touch /tmp/zk-pwned)`id`;rm -rf x",    "/tmp/a\"b\\c*?~!#&|<>{}\n", ""};
    for (const std::string text : kTexts) {
        const std::string quoted = ShellQuoted(text);
        // The shell prints the word back unchanged, whatever it holds.
        const std::string command = "printf '%s|' " + quoted;
        FILE* shell = ::popen(command.c_str(), "r");
        ASSERT_NE(nullptr, shell);
        std::string out;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, shell)) > 0) {
            out.append(buffer, n);
        }
        EXPECT_EQ(0, ::pclose(shell)) << quoted;
        EXPECT_EQ(text + "|", out) << quoted;
    }
    EXPECT_EQ("/usr/lib/udev/rules.d/70-zarkemo-4100.rules",
              ShellQuoted("/usr/lib/udev/rules.d/70-zarkemo-4100.rules"));
}

}  // namespace
}  // namespace zk
