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

void ShowText(const ProfileFileResult& file, std::ostream& out) {
    const ProfileImage& p = file.image;
    out << "valid: " << (file.Valid() ? "yes" : "no") << " (length " << file.length << ", imageSum "
        << Hex4(p.imageSum) << ", computed " << Hex4(file.computedSum) << ")\n";
    out << "name: " << EscapeControlCharacters(Text(p.name)) << '\n';
    out << "programPath: " << EscapeControlCharacters(Text(p.programPath)) << '\n';
    const SettingsBlock& s = p.settings;
    out << "settings: reportRate " << int{s.ReportRate()} << ", dpiLevel " << int{s.DpiLevel()}
        << ", colorCycle " << int{s.ColorCycle()} << ", lightBright " << int{s.LightBright()}
        << ", lightSpeed " << int{s.LightSpeed()} << '\n';
    for (int level = 0; level < 2; ++level) {
        auto c = s.DpiColor(level);
        char color[8];
        std::snprintf(color, sizeof color, "%02X%02X%02X", c[0], c[1], c[2]);
        out << "  dpi level " << level << ": dpiEnabled " << int{s.DpiEnabled(level)}
            << ", dpiValue " << s.DpiValue(level) << ", dpiColor " << color << '\n';
    }
    out << "host: cursorSpeed " << p.host.CursorSpeed() << ", doubleClickMs "
        << p.host.DoubleClickMs() << ", wheelLines " << p.host.WheelLines() << '\n';
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonAssignment& a = p.slots[b].assignment;
        out << "button " << b << ": kind " << int{a.Kind()} << ", functionCode "
            << int{a.FunctionCode()} << " \"" << EnglishText(a.FunctionCode()) << "\", repeatCount "
            << int{a.RepeatCount()} << ", events [";
        auto used = a.UsedEventBytes();
        for (size_t i = 0; i < used.size() / 2; ++i) {
            out << (i ? " " : "") << Hex4(a.Event(i));
        }
        out << "]\n";
        if (std::string launch = Text(p.launchPaths[b]); !launch.empty()) {
            out << "  launchPath: " << EscapeControlCharacters(launch) << '\n';
        }
        if (std::string send = Text(p.sendTexts[b]); !send.empty()) {
            out << "  sendText: " << EscapeControlCharacters(send) << '\n';
        }
    }
}

void ShowJson(const ProfileFileResult& file, std::ostream& out) {
    const ProfileImage& p = file.image;
    const SettingsBlock& s = p.settings;
    JsonWriter j;
    j.BeginObject();
    j.Key("valid").Value(file.Valid());
    j.Key("imageSum").Value(int64_t{p.imageSum});
    j.Key("name").Value(Text(p.name));
    j.Key("programPath").Value(Text(p.programPath));
    j.Key("settings").BeginObject();
    j.Key("reportRate").Value(int64_t{s.ReportRate()});
    j.Key("dpiLevel").Value(int64_t{s.DpiLevel()});
    j.Key("colorCycle").Value(int64_t{s.ColorCycle()});
    j.Key("lightBright").Value(int64_t{s.LightBright()});
    j.Key("lightSpeed").Value(int64_t{s.LightSpeed()});
    j.Key("dpiEnabled")
        .BeginArray()
        .Value(int64_t{s.DpiEnabled(0)})
        .Value(int64_t{s.DpiEnabled(1)});
    j.EndArray();
    j.Key("dpiValue").BeginArray().Value(int64_t{s.DpiValue(0)}).Value(int64_t{s.DpiValue(1)});
    j.EndArray();
    j.Key("dpiColor").BeginArray();
    for (int level = 0; level < 2; ++level) {
        j.BeginArray();
        for (uint8_t c : s.DpiColor(level)) {
            j.Value(int64_t{c});
        }
        j.EndArray();
    }
    j.EndArray();
    j.EndObject();
    j.Key("host").BeginObject();
    j.Key("cursorSpeed").Value(int64_t{p.host.CursorSpeed()});
    j.Key("doubleClickMs").Value(int64_t{p.host.DoubleClickMs()});
    j.Key("wheelLines").Value(int64_t{p.host.WheelLines()});
    j.EndObject();
    j.Key("buttons").BeginArray();
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonAssignment& a = p.slots[b].assignment;
        j.BeginObject();
        j.Key("index").Value(int64_t{b});
        j.Key("kind").Value(int64_t{a.Kind()});
        j.Key("functionCode").Value(int64_t{a.FunctionCode()});
        j.Key("caption").Value(EnglishText(a.FunctionCode()));
        j.Key("repeatCount").Value(int64_t{a.RepeatCount()});
        j.Key("events").BeginArray();
        for (size_t i = 0; i < a.UsedEventBytes().size() / 2; ++i) {
            j.Value(int64_t{a.Event(i)});
        }
        j.EndArray();
        if (std::string launch = Text(p.launchPaths[b]); !launch.empty()) {
            j.Key("launchPath").Value(launch);
        }
        if (std::string send = Text(p.sendTexts[b]); !send.empty()) {
            j.Key("sendText").Value(send);
        }
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
    out << j.Text() << '\n';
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
    if (!file.Valid()) {
        ctx.err << "zarkemo-ctl: " << args[0] << ": " << DescribeProfileFileResult(file) << '\n';
        return 1;
    }
    return 0;
}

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
    if (!file.Valid()) {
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
