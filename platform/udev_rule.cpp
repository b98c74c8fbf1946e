#include "platform/udev_rule.h"

#include <algorithm>
#include <system_error>

#include "platform/app_paths.h"

namespace zk {

namespace fs = std::filesystem;

namespace {

bool IsRegularFile(const fs::path& file) {
    std::error_code ec;
    // The error code overload makes a missing or unreadable place count as "no file" instead of
    // throwing, so the search goes on.
    return fs::is_regular_file(file, ec);
}

}  // namespace

UdevRulePlaces SystemUdevRulePlaces() {
    UdevRulePlaces places;
    places.udevFolders = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                          "/lib/udev/rules.d"};
    // An installed program keeps the rule in <prefix>/lib/udev/rules.d (udev reads it there only
    // for the /usr prefix); a program run from its build tree has it in the source tree.
    places.copies.push_back(AppDir().parent_path() / "lib/udev/rules.d" / kUdevRuleName);
    places.copies.push_back(fs::path(ZK_INSTALLED_UDEV_RULES_DIR) / kUdevRuleName);
    places.copies.push_back(fs::path(ZK_SOURCE_UDEV_RULE));
    return places;
}

bool UdevRuleInstalled(const UdevRulePlaces& places) {
    return std::any_of(
        places.udevFolders.begin(), places.udevFolders.end(),
        [](const fs::path& folder) { return IsRegularFile(folder / kUdevRuleName); });
}

bool UdevRuleInstalled() {
    return UdevRuleInstalled(SystemUdevRulePlaces());
}

std::string UdevRuleCommand(const UdevRulePlaces& places) {
    const std::string apply = "sudo udevadm control --reload && sudo udevadm trigger";
    if (UdevRuleInstalled(places)) {
        return apply;
    }
    std::string copy = kUdevRuleName;
    const auto found = std::find_if(places.copies.begin(), places.copies.end(), IsRegularFile);
    if (found != places.copies.end()) {
        copy = found->lexically_normal().string();
    }
    return "sudo install -m 644 " + ShellQuoted(copy) + " /etc/udev/rules.d/ && " + apply;
}

std::string UdevRuleCommand() {
    return UdevRuleCommand(SystemUdevRulePlaces());
}

std::string UdevRuleMissingMessage(const std::string& command) {
    return std::string("you have no access to it: the udev rule ") + kUdevRuleName +
           " is missing or not in effect. This command installs it (then plug the mouse in "
           "again if it stays unreachable):\n  " +
           command;
}

std::string ShellQuoted(const std::string& text) {
    // An empty text must be quoted too, since a bare empty word would vanish from the command.
    const bool safe = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
    });
    if (safe) {
        return text;
    }
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace zk
