/*
 * Turns the words of a command line into one call of a command function. The first word picks a
 * group by exact match, the second a command in it, and the remaining words go to that command,
 * whose return value becomes the exit code. Help is printed from the same table that is searched.
 * Help that was asked for goes to ctx.out with 0, while a usage error goes to ctx.err with 2.
 * Commands pick their arguments apart with the helpers at the end: each removes the words it
 * knows, so RejectUnknownOptions has to come last.
 */
#include "cli/command_table.h"

#include <cstring>
#include <ostream>

namespace zk::cli {

namespace {

// The order here is the order in the help. RunCli takes the first group whose name matches, so
// names must be unique.
const CliGroup kGroups[] = {
    {"profile", "profile files (\".QX740R\")", ProfileCommands},
    {"macro", "single macro files (\".macro\")", MacroCommands},
    {"macro-store", "the macro store (\"macro.qor\")", MacroStoreCommands},
    {"firmware", "firmware files and the firmware update of the mouse", FirmwareCommands},
    {"windows", "programs with top-level windows, for the program paths of profiles",
     WindowCommands},
    {"device", "the mouse itself (or the simulator named by ZARKEMO_SIM_SOCKET)", DeviceCommands},
};

// Empty strings in name and usage mean "none" and are left out with their leading space; null is
// not allowed, as the first character is read.
void PrintGroupHelp(const CliGroup& group, std::ostream& out) {
    for (const CliCommand& c : group.commands()) {
        out << "  zarkemo-ctl " << group.name;
        if (c.name[0] != '\0') {
            out << ' ' << c.name;
        }
        if (c.usage[0] != '\0') {
            out << ' ' << c.usage;
        }
        out << "\n      " << c.summary << '\n';
    }
}

void PrintHelp(std::ostream& out) {
    out << "zarkemo-ctl: command-line companion of the ZARKEMO-4100 configuration utility\n"
           "\n"
           "Usage: zarkemo-ctl GROUP COMMAND [ARGUMENTS]\n"
           "       zarkemo-ctl GROUP --help\n"
           "\n"
           "Files are read from and written to the paths given; the configuration folder is\n"
           "$ZARKEMO_CONFIG_DIR when set. Exit status: 0 success, 1 a bad or unreadable file or a\n"
           "failed write, 2 a usage error.\n";
    for (const CliGroup& g : CommandGroups()) {
        out << '\n' << g.name << ": " << g.summary << '\n';
        PrintGroupHelp(g, out);
    }
}

// Used for the first two words only. After a command name just "--help" counts, through TakeFlag.
bool IsHelp(const std::string& word) {
    return word == "--help" || word == "-h" || word == "help";
}

}  // namespace

std::span<const CliGroup> CommandGroups() {
    return kGroups;
}

int RunCli(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.empty() || IsHelp(args[0])) {
        PrintHelp(args.empty() ? ctx.err : ctx.out);
        return args.empty() ? 2 : 0;
    }
    for (const CliGroup& group : CommandGroups()) {
        if (args[0] != group.name) {
            continue;
        }
        // A group whose only command has no name runs it directly ("zarkemo-ctl windows").
        const auto commands = group.commands();
        // Only a single command with an empty name is run this way. Its arguments start at the
        // second word, and a help word there falls through to the group help below.
        if (commands.size() == 1 && commands[0].name[0] == '\0' &&
            (args.size() < 2 || !IsHelp(args[1]))) {
            return commands[0].run(std::vector<std::string>(args.begin() + 1, args.end()), ctx);
        }
        if (args.size() < 2 || IsHelp(args[1])) {
            std::ostream& out = args.size() < 2 ? ctx.err : ctx.out;
            out << group.name << ": " << group.summary << '\n';
            PrintGroupHelp(group, out);
            return args.size() < 2 ? 2 : 0;
        }
        for (const CliCommand& command : group.commands()) {
            if (args[1] != command.name) {
                continue;
            }
            // For "device apply 3 --full" the command gets "3" and "--full". A "--help" anywhere
            // among these words prints the usage and the command does not run.
            std::vector<std::string> rest(args.begin() + 2, args.end());
            if (TakeFlag(rest, "--help")) {
                ctx.out << "Usage: zarkemo-ctl " << group.name << ' ' << command.name << ' '
                        << command.usage << "\n  " << command.summary << '\n';
                return 0;
            }
            return command.run(rest, ctx);
        }
        ctx.err << "zarkemo-ctl: unknown command \"" << args[1] << "\" in group " << group.name
                << "; see zarkemo-ctl " << group.name << " --help\n";
        return 2;
    }
    ctx.err << "zarkemo-ctl: unknown group \"" << args[0] << "\"; see zarkemo-ctl --help\n";
    return 2;
}

// Removes the first match only. A repeated flag stays in args, where RejectUnknownOptions then
// refuses it.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

// True also when the option is absent; value then keeps what the caller put in it.
bool TakeOption(std::vector<std::string>& args, const std::string& option, std::string& value,
                CliContext& ctx) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option) {
            if (i + 1 >= args.size()) {
                ctx.err << "zarkemo-ctl: " << option << " needs a value\n";
                return false;
            }
            value = args[i + 1];
            // Both words go: for "--file a 3" with i = 0, elements 0 and 1 are erased and "3"
            // stays.
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
        if (args[i].rfind(option + "=", 0) == 0) {
            value = args[i].substr(option.size() + 1);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return true;
}

// A single dash followed by more, such as "-x", is refused too; a lone "-" and an empty word pass
// as ordinary arguments.
bool RejectUnknownOptions(const std::vector<std::string>& args, CliContext& ctx) {
    for (const std::string& a : args) {
        if (a.size() > 1 && a[0] == '-' && a != "-") {
            ctx.err << "zarkemo-ctl: unknown option " << a << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace zk::cli
