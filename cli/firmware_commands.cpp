// zarkemo-ctl firmware ...: check, flash.
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "cli/command_table.h"
#include "qorlib/language_table.h"
#include "update/builtin_firmware.h"
#include "update/firmware_validation.h"

namespace zk::cli {

namespace {

constexpr int kLoaderKindOfTheMouse = 2;

std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFF);
    return text;
}

std::string EnglishText(int textId) {
    return LanguageColumn(0).at(static_cast<size_t>(textId));
}

// Loads and checks FILE (or the built-in firmware) as the update would. On failure says why.
bool LoadChecked(const std::string& file, bool builtIn, FirmwareImage& image,
                 FirmwareCheckResult& check, CliContext& ctx) {
    static const std::vector<std::string> kNoLines;
    const std::string name = builtIn ? std::string(kBuiltInFirmwareName)
                                     : std::filesystem::path(file).filename().string();
    const FirmwareSource source =
        builtIn ? FirmwareSource::Binary(kBuiltInFirmwareName, kNoLines, BuiltInFirmwareImage())
                : FirmwareSource::File(file);
    check = ValidateFirmware(source, name, kLoaderKindOfTheMouse, "", image);
    if (!check.ok) {
        ctx.err << (builtIn ? name : file) << ": " << EnglishText(220) << ' ' << check.error
                << '\n';
    }
    return check.ok;
}

int Check(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    if (!RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    if (args.size() != 1) {
        ctx.err << "Usage: zarkemo-ctl firmware check FILE\n";
        return 2;
    }
    FirmwareImage image;
    FirmwareCheckResult check;
    if (!LoadChecked(args[0], false, image, check, ctx)) {
        return 1;
    }
    ctx.out << args[0] << ": firmware version " << Hex4(check.version) << ", image sum "
            << Hex4(image.sum) << '\n';
    return 0;
}

const CliCommand kCommands[] = {
    {"check", "FILE",
     "load an Intel HEX firmware file, parse its name, compare the sums; print version and sum",
     Check},
};

}  // namespace

std::span<const CliCommand> FirmwareCommands() {
    return kCommands;
}

}  // namespace zk::cli
