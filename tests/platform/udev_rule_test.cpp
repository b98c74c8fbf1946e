// The advice to a user without access to the mouse: one command that installs the udev rule from
// the copy the program keeps, or only puts a rule udev has in effect, with paths quoted safely.
#include "platform/udev_rule.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

// The rule file read the way udev reads it, for the few keys it uses: KERNEL, SUBSYSTEM, ENV{}
// and ATTR{} look at the device itself; SUBSYSTEMS and ATTRS{} at the device or one of its
// parents, all of them at the same one; ENV{} assignments carry on to the later rules; TAG+=
// collects tags. Any other key fails the test, so the rule cannot use what this reading does not
// know.
struct SysDevice {
    std::string kernel;
    std::string subsystem;
    std::map<std::string, std::string> attrs;
    std::map<std::string, std::string> env;
};

struct RuleKey {
    std::string name;  // "ATTRS{idVendor}"
    std::string op;    // "==", "!=", "=", "+="
    std::string value;
};

std::vector<RuleKey> ParseRuleLine(const std::string& line) {
    std::vector<RuleKey> keys;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == ',')) {
            ++at;
        }
        if (at >= line.size()) {
            break;
        }
        const size_t quote = line.find('"', at);
        const size_t close = line.find('"', quote + 1);
        EXPECT_NE(std::string::npos, close) << line;
        if (close == std::string::npos) {
            break;
        }
        std::string head = line.substr(at, quote - at);
        RuleKey key;
        for (const char* op : {"==", "!=", "+=", "="}) {
            if (head.size() > std::strlen(op) && head.ends_with(op)) {
                key.op = op;
                key.name = head.substr(0, head.size() - std::strlen(op));
                break;
            }
        }
        key.value = line.substr(quote + 1, close - quote - 1);
        EXPECT_FALSE(key.op.empty()) << head;
        keys.push_back(key);
        at = close + 1;
    }
    return keys;
}

bool Glob(const std::string& pattern, const std::string& text) {
    return ::fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

std::optional<std::string> Brace(const std::string& name, const std::string& key) {
    if (name.rfind(key + "{", 0) != 0 || name.back() != '}') {
        return std::nullopt;
    }
    return name.substr(key.size() + 1, name.size() - key.size() - 2);
}

// The tags the rules give `chain[0]` (its parents follow it, nearest first).
std::set<std::string> TagsOf(const std::vector<std::string>& rules, std::vector<SysDevice> chain) {
    std::set<std::string> tags;
    SysDevice& self = chain[0];
    for (const std::string& line : rules) {
        const std::vector<RuleKey> keys = ParseRuleLine(line);
        bool match = true;
        std::vector<RuleKey> parentKeys;
        for (const RuleKey& k : keys) {
            if (k.op != "==" && k.op != "!=") {
                continue;
            }
            std::optional<std::string> actual;
            if (k.name == "KERNEL") {
                actual = self.kernel;
            } else if (k.name == "SUBSYSTEM") {
                actual = self.subsystem;
            } else if (auto env = Brace(k.name, "ENV")) {
                actual = self.env.count(*env) ? self.env.at(*env) : "";
            } else if (auto attr = Brace(k.name, "ATTR")) {
                actual = self.attrs.count(*attr) ? self.attrs.at(*attr) : "";
            } else if (k.name == "SUBSYSTEMS" || Brace(k.name, "ATTRS")) {
                parentKeys.push_back(k);
                continue;
            } else {
                ADD_FAILURE() << "a key this reading does not know: " << k.name;
            }
            match = match && (Glob(k.value, *actual) == (k.op == "=="));
        }
        if (match && !parentKeys.empty()) {
            match = std::any_of(chain.begin(), chain.end(), [&](const SysDevice& d) {
                return std::all_of(parentKeys.begin(), parentKeys.end(), [&](const RuleKey& k) {
                    std::string actual;
                    if (k.name == "SUBSYSTEMS") {
                        actual = d.subsystem;
                    } else {
                        const std::string attr = *Brace(k.name, "ATTRS");
                        if (!d.attrs.count(attr)) {
                            return false;
                        }
                        actual = d.attrs.at(attr);
                    }
                    return Glob(k.value, actual) == (k.op == "==");
                });
            });
        }
        if (!match) {
            continue;
        }
        for (const RuleKey& k : keys) {
            if (k.name == "TAG" && k.op == "+=") {
                tags.insert(k.value);
            } else if (auto env = Brace(k.name, "ENV"); env && k.op == "=") {
                self.env[*env] = k.value;
            } else if (k.op == "=" || k.op == "+=") {
                ADD_FAILURE() << "an assignment this reading does not know: " << k.name;
            }
        }
    }
    return tags;
}

std::vector<std::string> RuleLines() {
    std::ifstream in(ZK_SOURCE_UDEV_RULE);
    EXPECT_TRUE(in.good()) << ZK_SOURCE_UDEV_RULE;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(UdevRule, OnlyTheVendorInterfaceTheLoaderAndTheMousesSwitchAreGranted) {
    const SysDevice mouse{
        "1-4", "usb", {{"idVendor", "3c5a"}, {"idProduct", "2e47"}}, {{"DEVTYPE", "usb_device"}}};
    const SysDevice loader{
        "1-4", "usb", {{"idVendor", "4b7d"}, {"idProduct", "5e19"}}, {{"DEVTYPE", "usb_device"}}};
    const SysDevice other{
        "1-5", "usb", {{"idVendor", "3c5b"}, {"idProduct", "2e47"}}, {{"DEVTYPE", "usb_device"}}};
    // A HID interface of a USB device and the hidraw node on it.
    const auto hidraw = [](const SysDevice& usb, int number, const char* protocol) {
        const std::string n = std::to_string(number);
        const SysDevice interface {
            usb.kernel + ":1." + n, "usb",
                {{"bInterfaceNumber", "0" + n},
                 {"bInterfaceClass", "03"},
                 {"bInterfaceProtocol", protocol}},
            {
                { "DEVTYPE", "usb_interface" }
            }
        };
        const SysDevice hid{"0003:" + usb.attrs.at("idVendor") + ":000" + n, "hid", {}, {}};
        return std::vector<SysDevice>{{"hidraw" + n, "hidraw", {}, {}}, hid, interface, usb};
    };
    const struct {
        const char* what;
        std::vector<SysDevice> chain;
        bool granted;
    } cases[] = {
        {"the mouse's vendor interface", hidraw(mouse, 2, "00"), true},
        {"the mouse's ordinary mouse interface", hidraw(mouse, 0, "02"), false},
        {"the mouse's ordinary keyboard interface", hidraw(mouse, 1, "01"), false},
        {"the loader", hidraw(loader, 0, "00"), true},
        // The three string descriptor requests that switch the mouse into its loader are USB
        // control transfers: they need the mouse's USB node. The loader's is never used.
        {"the mouse's USB node", {mouse}, true},
        {"the loader's USB node", {loader}, false},
        {"another device's vendor interface", hidraw(other, 2, "00"), false},
        {"another device's USB node", {other}, false},
    };
    const std::vector<std::string> rules = RuleLines();
    ASSERT_FALSE(rules.empty());
    for (const auto& c : cases) {
        EXPECT_EQ(c.granted, TagsOf(rules, c.chain).count("uaccess") == 1) << c.what;
    }
}

}  // namespace
}  // namespace zk
