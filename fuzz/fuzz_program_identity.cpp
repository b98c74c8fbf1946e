// Fuzzes what the program learns about other processes from the process file system and from
// desktop launchers: a process folder is laid out from the input (its command line, its
// environment, a sandbox's ".flatpak-info", the first lines of the script it runs) together
// with a launcher file, and every reader and rule on top of them runs over it. Parts of the
// input are separated by the byte 0xFF:
//   cmdline 0xFF environ 0xFF flatpak-info 0xFF script 0xFF launcher 0xFF profile path
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/proc_program_identity.h"
#include "platform/program_identity.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
    // Kept for the whole run (never destroyed), removed when the process ends.
    static const fs::path* root = [] {
        std::string pattern = (fs::temp_directory_path() / "zk-fuzz-identity-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        const auto* folder = new fs::path(pattern);
        std::atexit([] {
            std::error_code e;
            fs::remove_all(Scratch(), e);
        });
        return folder;
    }();
    return *root;
}

void Write(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::vector<std::string_view> Parts(std::string_view input, size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t at = input.find('\xFF');
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + 1);
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = Parts(std::string_view(reinterpret_cast<const char*>(data), size), 6);
    const fs::path root = Scratch();
    const fs::path proc = root / "proc";
    const fs::path folder = proc / "4242";
    const fs::path bin = root / "bin";
    std::error_code error;
    fs::create_directories(folder / "root", error);
    fs::create_directories(bin, error);

    const fs::path script = bin / "game.sh";
    Write(script, parts[3]);
    fs::remove(folder / "exe", error);
    fs::create_symlink(script, folder / "exe", error);
    fs::remove(folder / "cwd", error);
    fs::create_directory_symlink(bin, folder / "cwd", error);
    Write(folder / "cmdline", parts[0]);
    Write(folder / "environ", parts[1]);
    Write(folder / "root" / ".flatpak-info", parts[2]);

    if (const auto program = zk::ReadProgramIdentity(4242, proc)) {
        (void)zk::WineProgramOf(*program);
        (void)zk::ScriptOf(*program);
        (void)zk::ProgramDisplayName(*program);
        const std::string profilePath = zk::ProgramProfilePath(*program);
        const std::string_view typed = parts[5];
        std::u16string path;
        for (unsigned char c : typed) {
            path.push_back(c);  // Latin-1 is enough to reach every comparison
        }
        (void)zk::ProgramMatchesPath(path, *program);
        (void)zk::ProgramMatchesPath(u"", *program);
        (void)profilePath;
    }
    if (zk::ReadProgramIdentity(4243, proc)) {
        __builtin_trap();  // no such process folder
    }

    const fs::path launcher = root / "game.desktop";
    Write(launcher, parts[4]);
    if (const auto target = zk::LauncherTarget(launcher, bin.string() + ":/nonexistent")) {
        if (target->empty()) {
            __builtin_trap();  // a launcher names something
        }
    }
    return 0;
}
