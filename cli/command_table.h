// zarkemo-ctl's command table. Commands come in groups ("profile", "macro" ...), one source file
// per group, each offering its commands through one function; the table in command_table.cpp
// lists the groups. A new group is a new file and one line in that table.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace zk {
struct ProfileFileResult;
}

namespace zk::cli {

struct CliContext {
    std::ostream& out;
    std::ostream& err;
};

// Runs one command with the words after "<group> <name>". Returns the exit code.
using CommandFn = int (*)(const std::vector<std::string>& args, CliContext& ctx);

struct CliCommand {
    const char* name;     // "show"
    const char* usage;    // "FILE [--json]"
    const char* summary;  // one line for --help
    CommandFn run;
};

struct CliGroup {
    const char* name;     // "profile"
    const char* summary;  // one line for --help
    std::span<const CliCommand> (*commands)();
};

std::span<const CliGroup> CommandGroups();

// The whole program: argv without the program name.
int RunCli(const std::vector<std::string>& args, CliContext& ctx);

// Helpers for the command files.
// Removes "--flag" from args; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);
// Removes "--option VALUE" (or "--option=VALUE") from args. Returns false and says why on ctx.err
// when the option is present without a value.
bool TakeOption(std::vector<std::string>& args, const std::string& option, std::string& value,
                CliContext& ctx);
// Fails with a message when an argument left in args starts with "--".
bool RejectUnknownOptions(const std::vector<std::string>& args, CliContext& ctx);

// Prints a profile as "profile show" does (text, or JSON with `json`).
void PrintProfile(const ProfileFileResult& file, bool json, std::ostream& out);

// Group lists of the command files.
std::span<const CliCommand> ProfileCommands();
std::span<const CliCommand> MacroCommands();
std::span<const CliCommand> MacroStoreCommands();
std::span<const CliCommand> WindowCommands();
std::span<const CliCommand> FirmwareCommands();
std::span<const CliCommand> DeviceCommands();

}  // namespace zk::cli
