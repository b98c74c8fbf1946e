// What to tell a user whom the system refuses the mouse: on Linux, the udev rule that gives the
// logged-in user the mouse and its loader device is missing or not in effect. The advice is one
// shell command to copy, which installs the rule from where this program keeps a copy and puts it
// in effect without a restart.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zk {

inline constexpr const char* kUdevRuleName = "70-zarkemo-4100.rules";

struct UdevRulePlaces {
    // The folders udev reads rules from: a rule found there only needs to be put in effect.
    std::vector<std::filesystem::path> udevFolders;
    // Where a copy of the rule may lie (installed beside the program, or the source tree of a
    // build), in order of preference.
    std::vector<std::filesystem::path> copies;
};

// The places of this system and of the running program.
UdevRulePlaces SystemUdevRulePlaces();

// Whether one of udev's folders holds the rule (it may still not be in effect for a mouse that was
// plugged in before it came).
bool UdevRuleInstalled(const UdevRulePlaces& places);
bool UdevRuleInstalled();

// The command: "sudo udevadm control --reload && sudo udevadm trigger" when udev has the rule
// already, else "sudo install -m 644 COPY /etc/udev/rules.d/ && " in front of it, with the first
// copy found (quoted for the shell), or the rule's bare name when no copy is found.
std::string UdevRuleCommand(const UdevRulePlaces& places);
std::string UdevRuleCommand();

// The English sentence of zarkemo-ctl, with the command on a line of its own.
std::string UdevRuleMissingMessage(const std::string& command);

// `text` as one word of a POSIX shell (single quotes; bare when it holds only safe characters).
std::string ShellQuoted(const std::string& text);

}  // namespace zk
