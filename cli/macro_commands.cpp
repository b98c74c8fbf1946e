// zarkemo-ctl macro show, macro-store show.
#include <cstdio>
#include <ostream>

#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "device/utf16_field.h"
#include "macro/macro_files.h"
#include "platform/app_paths.h"

namespace zk::cli {

namespace {

// Prints one line per slot, numbered from 0 in slot order.
void PrintMacrosText(std::span<const AssignmentSlot> slots, std::ostream& out) {
    for (size_t i = 0; i < slots.size(); ++i) {
        const ButtonAssignment& a = slots[i].assignment;
        out << "macro " << i << ": name \"" << Utf16ToUtf8(slots[i].header.Name()) << "\", kind "
            << int{a.Kind()} << ", repeatCount " << int{a.RepeatCount()} << ", events [";
        // Two bytes make one event, so 6 used bytes give events 0, 1 and 2.
        for (size_t e = 0; e < a.UsedEventBytes().size() / 2; ++e) {
            // Room for "0x", four digits and the terminator, 7 bytes in all; snprintf would cut
            // anything longer than the buffer.
            char word[8];
            std::snprintf(word, sizeof word, "0x%04X", a.Event(e));
            out << (e ? " " : "") << word;
        }
        out << "]\n";
    }
}

// Gives the same data as the text form, but events are decimal numbers, since JSON has no
// hexadecimal: 0x001E appears as 30.
void PrintMacrosJson(std::span<const AssignmentSlot> slots, std::ostream& out) {
    JsonWriter j;
    j.BeginObject();
    // Constant because both callers return before printing when the file is invalid; --json then
    // gives no JSON, just the message on ctx.err and exit code 1.
    j.Key("valid").Value(true);
    j.Key("count").Value(static_cast<int64_t>(slots.size()));
    j.Key("macros").BeginArray();
    for (const AssignmentSlot& slot : slots) {
        const ButtonAssignment& a = slot.assignment;
        j.BeginObject();
        j.Key("name").Value(Utf16ToUtf8(slot.header.Name()));
        // The int64_t braces choose the number overload; a smaller integer type would match the
        // bool overload equally well and not compile.
        j.Key("kind").Value(int64_t{a.Kind()});
        j.Key("repeatCount").Value(int64_t{a.RepeatCount()});
        j.Key("events").BeginArray();
        for (size_t e = 0; e < a.UsedEventBytes().size() / 2; ++e) {
            j.Value(int64_t{a.Event(e)});
        }
        j.EndArray();
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
    out << j.Text() << '\n';
}

void PrintMacros(std::span<const AssignmentSlot> slots, bool json, std::ostream& out) {
    if (json) {
        PrintMacrosJson(slots, out);
    } else {
        out << "valid: yes\ncount: " << slots.size() << '\n';
        PrintMacrosText(slots, out);
    }
}

// Returns 2 for wrong usage, 1 for an invalid file and 0 once printed. --json has to be taken out
// first, or it would be refused as unknown.
int ShowMacroFile(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const bool json = TakeFlag(args, "--json");
    if (!RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    if (args.size() != 1) {
        ctx.err << "Usage: zarkemo-ctl macro show FILE [--json]\n";
        return 2;
    }
    MacroFileResult file = ReadMacroFile(args[0]);
    if (!file.Valid()) {
        ctx.err << "zarkemo-ctl: " << args[0] << ": invalid macro file: "
                << DescribeMacroFileStatus(file.status, file.length, kMacroFileSize) << '\n';
        return 1;
    }
    // Views the single slot as a span of one without copying it, so files and stores share the
    // same printers.
    PrintMacros(std::span(&file.slot, 1), json, ctx.out);
    return 0;
}

int ShowMacroStore(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const bool json = TakeFlag(args, "--json");
    if (!RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    // The file is optional here: no argument means the store in the configuration folder.
    if (args.size() > 1) {
        ctx.err << "Usage: zarkemo-ctl macro-store show [FILE] [--json]\n";
        return 2;
    }
    const std::filesystem::path path =
        args.empty() ? ConfigDir() / kMacroStoreFileName : std::filesystem::path(args[0]);
    // Only reads: a damaged store is reported, not replaced.
    MacroStoreFileResult file = ReadMacroStoreFile(path);
    if (!file.Valid()) {
        ctx.err << "zarkemo-ctl: " << path.string() << ": invalid macro store: "
                << DescribeMacroFileStatus(file.status, file.length, kMacroStoreFileSize) << '\n';
        return 1;
    }
    // Prints the first `count` slots, not the whole table. first() requires that count does not
    // exceed the number of slots.
    PrintMacros(std::span(file.image.slots).first(file.image.count), json, ctx.out);
    return 0;
}

const CliCommand kMacroCommands[] = {
    {"show", "FILE [--json]", "print a \".macro\" file: validity, name, kind, repeat count, events",
     ShowMacroFile},
};

const CliCommand kMacroStoreCommands[] = {
    {"show", "[FILE] [--json]",
     "print the macro store (default: macro.qor in the configuration folder)", ShowMacroStore},
};

}  // namespace

// The span refers to a table that lives as long as the program, so callers may keep it.
std::span<const CliCommand> MacroCommands() {
    return kMacroCommands;
}
std::span<const CliCommand> MacroStoreCommands() {
    return kMacroStoreCommands;
}

}  // namespace zk::cli
