/*
 * Decides whether a profile's path names a running program, and which name and path stand for that
 * program. Matching, naming and path choosing all draw on WineProgramOf and ScriptOf, which work
 * the answer out afresh from the command line at each call. ProgramMatchesPath tries the path
 * itself first and only then, for a ".desktop" file, what LauncherTarget finds in it. Several
 * steps read the file system (links, file types, the first bytes of a script), so an answer can
 * change while the ProgramIdentity stays the same.
 */
#include "platform/program_identity.h"

#include <QString>
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zk {
namespace fs = std::filesystem;
namespace {

// Both texts are taken as UTF-8 and compared through QString, so letters outside ASCII fold too:
// "É" equals "é".
bool EqualNoCase(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    // The size test must come first: with a longer tail the subtraction would wrap round and
    // substr would throw.
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

// "/proc/PID/exe" of a file replaced or removed while the program runs.
std::string WithoutDeletedMark(std::string path) {
    constexpr std::string_view kMark = " (deleted)";
    // "/opt/foo (deleted)" becomes "/opt/foo". The strict comparison leaves a text that is nothing
    // but the mark as it is, so a non-empty path stays non-empty.
    if (path.size() > kMark.size() && path.ends_with(kMark))
        path.resize(path.size() - kMark.size());
    return path;
}

// The last component of a path written with either separator.
std::string FileNameOf(std::string_view path) {
    // The backslash counts as well because Windows paths come through here: "C:\Games\foo.exe"
    // gives "foo.exe". A path that ends in a separator gives an empty name.
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool HasSeparator(std::string_view path) {
    return path.find_first_of("/\\") != std::string_view::npos;
}

// Either a drive letter, colon and separator, or backslashes without a single slash. "C:/a.exe"
// and "Games\a.exe" qualify; a bare "a.exe" does not and is treated as a Linux name.
bool IsWindowsPath(std::string_view path) {
    return (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
            path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           (path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos);
}

std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Absolute and lexically normal; relative paths are taken from `base`.
std::string Absolute(const std::string& path, const std::string& base) {
    fs::path p(path);
    // With an empty base a relative path stays relative. "../a" under "/home/u/b" gives
    // "/home/u/a", worked out from the text alone without following links.
    if (p.is_relative() && !base.empty())
        p = fs::path(base) / p;
    return p.lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    // Compares the files behind the paths, so a symbolic or hard link matches its target. The
    // error code overload turns a missing file into false instead of an exception.
    return fs::equivalent(a, b, error) && !error;
}

bool IsWineLoader(std::string_view path) {
    const std::string name = FileNameOf(path);
    // A prefix test, so "wine", "wine64" and "wine64-preloader" all count. Letter case matters
    // here.
    return name.rfind("wine", 0) == 0;
}

bool StartsWithShebang(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char head[2] = {};
    // A file that cannot be opened or holds fewer than two bytes fails the read and gives false,
    // so head is only looked at once it is filled.
    return in.read(head, 2) && head[0] == '#' && head[1] == '!';
}

bool IsInterpreter(std::string_view executable) {
    static constexpr std::array<std::string_view, 17> kNames = {
        "python", "perl", "ruby", "bash",   "sh",   "dash",  "zsh",  "node", "java",
        "lua",    "php",  "mono", "dotnet", "love", "tclsh", "wish", "gjs"};
    const std::string name = FileNameOf(executable);
    // The listed word must be the whole name or be followed by a digit. Without that test "sh"
    // would also claim a name such as "shfmt".
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) {
        // "python3", "python3.11", "lua5.4", "node18" ...
        return name.rfind(n, 0) == 0 && (name.size() == n.size() ||
                                         std::isdigit(static_cast<unsigned char>(name[n.size()])));
    });
}

// Where a Wine prefix puts a drive: its "dosdevices/<d>:" link, or the two drives every prefix
// has (C: in "drive_c", Z: the whole file system). Empty when the prefix does not have it.
std::string DriveFolder(const std::string& prefix, char drive) {
    // The links in "dosdevices" have lower-case names, so "C" has to be looked up as "c:".
    drive = static_cast<char>(std::tolower(static_cast<unsigned char>(drive)));
    std::error_code error;
    const fs::path link = fs::path(prefix) / "dosdevices" / (std::string(1, drive) + ":");
    const fs::path target = fs::read_symlink(link, error);
    if (!error) {
        // A relative link counts from the folder that holds it: "../drive_c" in
        // "<prefix>/dosdevices" leads to "<prefix>/drive_c".
        const fs::path folder = target.is_relative() ? link.parent_path() / target : target;
        return folder.lexically_normal().string();
    }
    if (drive == 'c' && fs::is_directory(fs::path(prefix) / "drive_c", error))
        return (fs::path(prefix) / "drive_c").string();
    if (drive == 'z')
        return "/";
    return {};
}

// Walks the line once, with `quoted` telling whether blanks separate words. The line "/opt/My
// App/run" %U, with the path in quotes, gives the two words /opt/My App/run and %U. An unclosed
// quote takes the rest of the line into its word.
std::vector<std::string> SplitExecLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Remembers that the current word had a quote, so that an empty pair of quotes still yields an
    // empty word while repeated blanks yield none.
    bool any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '\\' && quoted && i + 1 < line.size()) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the quoted part. Outside quotes it is an ordinary character.
            word += line[++i];
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to store it in the loop.
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

// The paths this program may be named by, besides its Flatpak id.
std::vector<std::string> NamedPaths(const ProgramIdentity& program,
                                    const std::optional<WineProgram>& wine) {
    // For a Wine program the executable is usually the loader, and it stays in the list beside the
    // game's own path, so a profile that names the loader matches too.
    std::vector<std::string> paths;
    if (!program.executable.empty())
        paths.push_back(WithoutDeletedMark(program.executable));
    if (!program.appImage.empty())
        paths.push_back(program.appImage);
    if (const std::string script = ScriptOf(program); !script.empty())
        paths.push_back(script);
    if (wine && !wine->linuxPath.empty())
        paths.push_back(wine->linuxPath);
    return paths;
}

// Compares a path as it stands, without following launchers. The order is the Flatpak id, then
// whole paths, then either the bare file name or the rules for Wine; the first hit decides.
bool MatchesResolved(const std::string& path, const ProgramIdentity& program) {
    // Unlike the other comparisons this one respects letter case. A path whose last component is
    // the id also counts, as in "/some/bin/org.example.App".
    if (!program.flatpakId.empty() &&
        (path == program.flatpakId ||
         (HasSeparator(path) && FileNameOf(path) == program.flatpakId)))
        return true;

    const std::optional<WineProgram> wine = WineProgramOf(program);
    for (const std::string& named : NamedPaths(program, wine)) {
        if (EqualNoCase(path, named) || SameFile(path, named))
            return true;
    }

    // This branch always returns, so the Wine rules below only see paths with a separator.
    if (!HasSeparator(path)) {
        // A bare file name, typed by hand: the program's file name.
        const std::string wanted = path;
        if (wine && EqualNoCase(wanted, wine->fileName))
            return true;
        for (const std::string& named : NamedPaths(program, wine)) {
            if (EqualNoCase(wanted, FileNameOf(named)))
                return true;
        }
        return false;
    }
    // Both sides get backslashes first, so "c:/games/foo.exe" matches a command line with
    // "C:\Games\foo.exe" even if the drive could not be resolved.
    if (wine) {
        if (IsWindowsPath(path) && IsWindowsPath(wine->commandPath) &&
            EqualNoCase(WithBackslashes(path), WithBackslashes(wine->commandPath)))
            return true;
        // Where the prefix cannot tell the program's Linux path, its file name decides.
        if (wine->linuxPath.empty() && EqualNoCase(FileNameOf(path), wine->fileName))
            return true;
    }
    return false;
}

}  // namespace

// Looks for a Wine loader first, then for the ".exe", then works out linuxPath by how that word is
// written: from the root, with a drive letter, or relative. linuxPath is not checked for
// existence, so a caller that needs the file must test it.
std::optional<WineProgram> WineProgramOf(const ProgramIdentity& program) {
    bool wine = IsWineLoader(WithoutDeletedMark(program.executable));
    // The first two words are checked as well, for a process whose executable is something else,
    // such as an interpreter running a script called "wine".
    for (size_t i = 0; i < program.arguments.size() && i < 2 && !wine; ++i)
        wine = IsWineLoader(program.arguments[i]);
    if (!wine)
        return std::nullopt;
    // The first ".exe" wins, in any letter case; later ones are left as arguments of that program.
    const auto exe = std::find_if(program.arguments.begin(), program.arguments.end(),
                                  [](const std::string& a) { return EndsWithNoCase(a, ".exe"); });
    if (exe == program.arguments.end())
        return std::nullopt;

    WineProgram result;
    result.commandPath = *exe;
    result.fileName = FileNameOf(*exe);
    const std::string& path = *exe;
    if (!path.empty() && path[0] == '/') {
        result.linuxPath = fs::path(path).lexically_normal().string();
    } else if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
        std::string prefix = program.winePrefix;
        if (prefix.empty() && !program.home.empty())
            prefix = (fs::path(program.home) / ".wine").string();
        const std::string folder = prefix.empty() ? std::string() : DriveFolder(prefix, path[0]);
        if (!folder.empty()) {
            // Dropping the three characters of "C:\" makes the rest relative; joined with a
            // leading slash it would replace the folder. With C: at "/home/u/.wine/drive_c",
            // "C:\Games\foo.exe" gives "/home/u/.wine/drive_c/Games/foo.exe".
            std::string rest = path.substr(3);
            std::replace(rest.begin(), rest.end(), '\\', '/');
            result.linuxPath = (fs::path(folder) / rest).lexically_normal().string();
        }
    } else if (!IsWindowsPath(path)) {
        // A relative path with backslashes only does not get here and keeps linuxPath empty, which
        // lets MatchesResolved decide by file name.
        result.linuxPath = Absolute(path, program.workingDir);
    }
    return result;
}

std::string ScriptOf(const ProgramIdentity& program) {
    // Only the first word that is not an option is judged, and the loop returns with it either
    // way: "java -jar game.jar" gives game.jar, made absolute.
    for (size_t i = 1; i < program.arguments.size(); ++i) {
        const std::string& argument = program.arguments[i];
        if (argument.empty() || argument[0] == '-')
            continue;
        const std::string path = Absolute(argument, program.workingDir);
        std::error_code error;
        if (!fs::is_regular_file(path, error) || SameFile(path, program.executable))
            return {};
        // A known interpreter may run any file. For other executables the file must begin with
        // "#!", which keeps a plain document given as an argument from passing as the script.
        if (IsInterpreter(WithoutDeletedMark(program.executable)) || StartsWithShebang(path))
            return path;
        return {};
    }
    return {};
}

bool ProgramMatchesPath(std::u16string_view profilePath, const ProgramIdentity& program) {
    if (profilePath.size() < 2)
        return false;
    const std::string path =
        QString::fromUtf16(profilePath.data(), static_cast<qsizetype>(profilePath.size()))
            .toStdString();
    if (MatchesResolved(path, program))
        return true;
    // A launcher names what it starts.
    if (EndsWithNoCase(path, ".desktop")) {
        // This is the search path of the calling process, not of the program being matched. The
        // target goes to MatchesResolved and not back into this function, so a launcher that names
        // another launcher is not followed further.
        const char* searchPath = std::getenv("PATH");
        if (auto target = LauncherTarget(path, searchPath ? searchPath : "/usr/bin:/bin"))
            return MatchesResolved(*target, program);
    }
    return false;
}

// The Windows program comes before the AppImage here, while ProgramProfilePath asks in the
// opposite order. With both present the user sees the game's name but the profile keeps the
// image's path.
std::string ProgramDisplayName(const ProgramIdentity& program) {
    if (!program.flatpakId.empty())
        return program.flatpakId;
    if (auto wine = WineProgramOf(program))
        return wine->fileName;
    if (!program.appImage.empty())
        return FileNameOf(program.appImage);
    if (const std::string script = ScriptOf(program); !script.empty())
        return FileNameOf(script);
    return FileNameOf(WithoutDeletedMark(program.executable));
}

std::string ProgramProfilePath(const ProgramIdentity& program) {
    if (!program.flatpakId.empty())
        return program.flatpakId;
    if (!program.appImage.empty())
        return program.appImage;
    if (auto wine = WineProgramOf(program)) {
        std::error_code error;
        // linuxPath is only a computed path, so it is kept only if the file is there; otherwise
        // the command line's own spelling is returned.
        if (!wine->linuxPath.empty() && fs::exists(wine->linuxPath, error))
            return wine->linuxPath;
        return wine->commandPath;
    }
    if (const std::string script = ScriptOf(program); !script.empty())
        return script;
    // NamedPaths strips the mark in the same way, so the stored path goes on matching after the
    // file was replaced.
    return WithoutDeletedMark(program.executable);
}

std::optional<std::string> LauncherTarget(const fs::path& desktopFile,
                                          std::string_view searchPath) {
    std::ifstream in(desktopFile);
    if (!in)
        return std::nullopt;
    std::string line;
    bool inEntry = false;
    std::string exec;
    std::string flatpak;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line end, which would make the group
        // header below compare unequal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Other groups, such as those for desktop actions, can have Exec lines of their own;
            // the flag keeps them from replacing the main one.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
        else if (line.rfind("X-Flatpak=", 0) == 0)
            flatpak = line.substr(10);
    }
    // The id is preferred to the Exec line because MatchesResolved can compare it directly with
    // flatpakId.
    if (!flatpak.empty())
        return flatpak;
    std::vector<std::string> words = SplitExecLine(exec);
    size_t first = 0;
    // Skips "env" and its assignments: "env LANG=C game" leaves "game" as the program.
    if (first < words.size() && FileNameOf(words[first]) == "env") {
        ++first;
        while (first < words.size() && words[first].find('=') != std::string::npos)
            ++first;
    }
    if (first >= words.size())
        return std::nullopt;
    if (FileNameOf(words[first]) == "flatpak") {
        // Takes the first word after "run" that is not an option: "flatpak run --branch=stable
        // org.example.App" gives "org.example.App". Without "run" the search ends at once and
        // there is no target.
        const auto run = std::find(words.begin() + static_cast<long>(first), words.end(), "run");
        for (auto it = run; it != words.end(); ++it) {
            if (it != run && !it->empty() && (*it)[0] != '-')
                return *it;
        }
        return std::nullopt;
    }
    const std::string& program = words[first];
    if (HasSeparator(program))
        return program;
    // Folders are tried in the order given and the first regular file wins, with links followed.
    // Empty elements are skipped, not read as the current folder.
    std::stringstream folders{std::string(searchPath)};
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const fs::path candidate = fs::path(folder) / program;
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
    }
    return std::nullopt;
}

}  // namespace zk
