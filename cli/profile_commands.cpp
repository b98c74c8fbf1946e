// zarkemo-ctl profile ...: factory, show, check.
#include <charconv>
#include <cstdio>
#include <ostream>

#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "device/profile_files.h"
#include "device/profile_model.h"
#include "device/utf16_field.h"
#include "qorlib/language_table.h"

namespace zk::cli {

namespace {

// The English caption of a function code, "[N]" when the text table has no such row.
std::string EnglishCaption(int functionCode) {
    // Both ends are checked, so any code gives a text: in a table of 300 rows, 299 gives the last
    // row and 300 gives "[300]".
    const std::vector<std::string>& english = LanguageColumn(0);
    if (functionCode >= 0 && functionCode < static_cast<int>(english.size())) {
        return english[static_cast<size_t>(functionCode)];
    }
    return "[" + std::to_string(functionCode) + "]";
}

// Four digits after 0x, from the low 16 bits only: 291 gives "0x0123".
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// Returns the text unescaped; ShowText escapes it for the terminal, ShowJson leaves that to
// JsonWriter.
std::string Text(std::span<const uint8_t> field) {
    return Utf16ToUtf8(ReadUtf16Field(field));
}

// Exit code 2 stands for wrong usage, 1 for a file that cannot be written, 0 for success. The
// index is checked before OUT, and nothing is written until both are right.
int Factory(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    // The default goes through the same parsing as a given index.
    std::string indexText = "0";
    if (!TakeOption(args, "--index", indexText, ctx) || !RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    int index = -1;
    auto [ptr, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // Catches text that is no number or too large for int (ec), trailing characters such as the x
    // in "3x" (ptr stops early), a negative index, and one past the last profile.
    if (ec != std::errc() || ptr != indexText.data() + indexText.size() || index < 0 ||
        index >= kProfileCount) {
        ctx.err << "zarkemo-ctl: --index must be 0..4, not \"" << indexText << "\"\n";
        return 2;
    }
    if (args.size() != 1) {
        ctx.err << "Usage: zarkemo-ctl profile factory [--index N] OUT\n";
        return 2;
    }
    ProfileImage image = MakeFactoryImage(index);
    if (!WriteProfileFile(args[0], image)) {
        ctx.err << "zarkemo-ctl: cannot write " << args[0] << '\n';
        return 1;
    }
    // The + binds tighter than <<, so index 0 is reported as PROFILE1.
    ctx.out << "wrote factory profile " << index << " (PROFILE" << index + 1 << ") to " << args[0]
            << '\n';
    return 0;
}

// Also used for a file with a wrong sum, so the first line shows the stored and the computed sum
// side by side for comparison.
void ShowText(const ProfileFileResult& file, std::ostream& out) {
    const ProfileImage& p = file.image;
    out << "valid: " << (file.valid() ? "yes" : "no") << " (length " << file.length << ", imageSum "
        << Hex4(p.imageSum) << ", computed " << Hex4(file.computedSum) << ")\n";
    out << "name: " << EscapeControlCharacters(Text(p.name)) << '\n';
    out << "programPath: " << EscapeControlCharacters(Text(p.programPath)) << '\n';
    const SettingsBlock& s = p.settings;
    // int{} makes a byte-sized field print as a number rather than a character, and does not
    // compile if the conversion could lose bits.
    out << "settings: reportRate " << int{s.reportRate()} << ", dpiLevel " << int{s.dpiLevel()}
        << ", colorCycle " << int{s.colorCycle()} << ", lightBright " << int{s.lightBright()}
        << ", lightSpeed " << int{s.lightSpeed()} << '\n';
    for (int level = 0; level < 2; ++level) {
        auto c = s.dpiColor(level);
        // Six hex digits and the closing zero need 7 bytes: the components 255, 128, 0 give
        // "FF8000".
        char color[8];
        std::snprintf(color, sizeof color, "%02X%02X%02X", c[0], c[1], c[2]);
        out << "  dpi level " << level << ": dpiEnabled " << int{s.dpiEnabled(level)}
            << ", dpiValue " << s.dpiValue(level) << ", dpiColor " << color << '\n';
    }
    out << "host: cursorSpeed " << p.host.cursorSpeed() << ", doubleClickMs "
        << p.host.doubleClickMs() << ", wheelLines " << p.host.wheelLines() << '\n';
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonAssignment& a = p.slots[b].assignment;
        out << "button " << b << ": kind " << int{a.kind()} << ", functionCode "
            << int{a.functionCode()} << " \"" << EnglishCaption(a.functionCode())
            << "\", repeatCount " << int{a.repeatCount()} << ", events [";
        auto used = a.usedEventBytes();
        // Each event takes two bytes; an odd byte at the end would be left out.
        for (size_t i = 0; i < used.size() / 2; ++i) {
            out << (i ? " " : "") << Hex4(a.event(i));
        }
        out << "]\n";
        // The path and the text are read for each button whatever its kind, and a line appears
        // only when one is not empty.
        if (std::string launch = Text(p.launchPaths[b]); !launch.empty()) {
            out << "  launchPath: " << EscapeControlCharacters(launch) << '\n';
        }
        if (std::string send = Text(p.sendTexts[b]); !send.empty()) {
            out << "  sendText: " << EscapeControlCharacters(send) << '\n';
        }
    }
}

// Follows the sections of ShowText but not field for field: the sum is decimal, and the file
// length and computed sum are left out. Calls must stay properly nested, since JsonWriter writes
// each bracket as it is told.
void ShowJson(const ProfileFileResult& file, std::ostream& out) {
    const ProfileImage& p = file.image;
    const SettingsBlock& s = p.settings;
    JsonWriter j;
    j.beginObject();
    j.key("valid").value(file.valid());
    j.key("imageSum").value(int64_t{p.imageSum});
    j.key("name").value(Text(p.name));
    j.key("programPath").value(Text(p.programPath));
    j.key("settings").beginObject();
    j.key("reportRate").value(int64_t{s.reportRate()});
    j.key("dpiLevel").value(int64_t{s.dpiLevel()});
    j.key("colorCycle").value(int64_t{s.colorCycle()});
    j.key("lightBright").value(int64_t{s.lightBright()});
    j.key("lightSpeed").value(int64_t{s.lightSpeed()});
    j.key("dpiEnabled")
        .beginArray()
        .value(int64_t{s.dpiEnabled(0)})
        .value(int64_t{s.dpiEnabled(1)});
    j.endArray();
    j.key("dpiValue").beginArray().value(int64_t{s.dpiValue(0)}).value(int64_t{s.dpiValue(1)});
    j.endArray();
    j.key("dpiColor").beginArray();
    // dpiColor becomes an array of two arrays, each with the bytes of one colour as decimal
    // numbers.
    for (int level = 0; level < 2; ++level) {
        j.beginArray();
        for (uint8_t c : s.dpiColor(level)) {
            j.value(int64_t{c});
        }
        j.endArray();
    }
    j.endArray();
    j.endObject();
    j.key("host").beginObject();
    j.key("cursorSpeed").value(int64_t{p.host.cursorSpeed()});
    j.key("doubleClickMs").value(int64_t{p.host.doubleClickMs()});
    j.key("wheelLines").value(int64_t{p.host.wheelLines()});
    j.endObject();
    j.key("buttons").beginArray();
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonAssignment& a = p.slots[b].assignment;
        j.beginObject();
        j.key("index").value(int64_t{b});
        j.key("kind").value(int64_t{a.kind()});
        j.key("functionCode").value(int64_t{a.functionCode()});
        j.key("caption").value(EnglishCaption(a.functionCode()));
        j.key("repeatCount").value(int64_t{a.repeatCount()});
        j.key("events").beginArray();
        for (size_t i = 0; i < a.usedEventBytes().size() / 2; ++i) {
            j.value(int64_t{a.event(i)});
        }
        j.endArray();
        // An absent key, not an empty string, stands for no path or text, so readers must treat
        // both keys as optional.
        if (std::string launch = Text(p.launchPaths[b]); !launch.empty()) {
            j.key("launchPath").value(launch);
        }
        if (std::string send = Text(p.sendTexts[b]); !send.empty()) {
            j.key("sendText").value(send);
        }
        j.endObject();
    }
    j.endArray();
    j.endObject();
    out << j.text() << '\n';
}

int Show(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const bool json = TakeFlag(args, "--json");
    if (!RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    if (args.size() != 1) {
        ctx.err << "Usage: zarkemo-ctl profile show FILE [--json]\n";
        return 2;
    }
    ProfileFileResult file = ReadProfileFile(args[0]);
    // In these two cases there is no full image to print, so the command ends before ShowText or
    // ShowJson.
    if (file.status == ProfileFileStatus::kUnreadable ||
        file.status == ProfileFileStatus::kWrongLength) {
        ctx.err << "zarkemo-ctl: " << args[0] << ": not a profile file ("
                << DescribeProfileFileResult(file) << ")\n";
        return 1;
    }
    // A wrong sum still shows the content, marked invalid, and fails.
    if (json) {
        ShowJson(file, ctx.out);
    } else {
        ShowText(file, ctx.out);
    }
    // The reason goes to stderr after the content, so with --json stdout still holds a complete
    // document, whose "valid" is false.
    if (!file.valid()) {
        ctx.err << "zarkemo-ctl: " << args[0] << ": " << DescribeProfileFileResult(file) << '\n';
        return 1;
    }
    return 0;
}

// Prints none of the content; any status other than valid, a wrong sum included, gives 1 and the
// reason on stderr.
int Check(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    if (!RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    if (args.size() != 1) {
        ctx.err << "Usage: zarkemo-ctl profile check FILE\n";
        return 2;
    }
    ProfileFileResult file = ReadProfileFile(args[0]);
    if (!file.valid()) {
        ctx.err << args[0] << ": invalid profile file: " << DescribeProfileFileResult(file) << '\n';
        return 1;
    }
    ctx.out << args[0] << ": valid profile file\n";
    return 0;
}

const CliCommand kCommands[] = {
    {"factory", "[--index N] OUT", "write factory profile N (0..4, default 0) as a profile file",
     Factory},
    {"show", "FILE [--json]",
     "print a profile file: validity, name, program, settings, host settings, buttons", Show},
    {"check", "FILE", "exit 0 for a valid profile file, 1 with the reason otherwise", Check},
};

}  // namespace

// Outside the unnamed namespace, so other files can print a profile the same way. It reports
// validity only in the output, so a caller that needs an exit code must test file.valid() itself.
void PrintProfile(const ProfileFileResult& file, bool json, std::ostream& out) {
    if (json) {
        ShowJson(file, out);
    } else {
        ShowText(file, out);
    }
}

std::span<const CliCommand> ProfileCommands() {
    return kCommands;
}

}  // namespace zk::cli
