// Starting programs: the path and arguments reach the program as they are, never a shell.
#include "platform/event_wait.h"
#include "platform/linux/posix_program_starter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <QFileSystemWatcher>
#include <filesystem>
#include <fstream>

namespace zk {
namespace {

namespace fs = std::filesystem;

// Writes an executable script that records its own path and its arguments, one per line.
fs::path WriteRecorder(const fs::path& path, const fs::path& record) {
    // The single quotes keep spaces in the record path, so that path must hold no single quote
    // itself. printf '%s\n' writes each argument as it is, while echo may treat backslashes or a
    // leading -n specially.
    std::ofstream out(path);
    out << "#!/bin/sh\n"
        << "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
        << record.string() << "'\n";
    // Linux refuses to execute a file that is still open for writing, so the stream is closed
    // before a test starts the script.
    out.close();
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// A missing file reads as an empty string, so a wait can call this before the program has written
// anything.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgramStarterTest : public ::testing::Test {
  protected:
    void SetUp() override { watcher.addPath(QString::fromStdString(dir.path().string())); }
    // An empty record file whose writes wake the waits up (a folder's watch sees only its
    // creation, which may come before the content).
    fs::path WatchedRecord() {
        const fs::path record = dir.path() / "record.txt";
        // Braces, since std::ofstream(record); would declare a variable named record. The file has
        // to exist before addPath, as QFileSystemWatcher takes no path that is not there.
        std::ofstream{record};
        watcher.addPath(QString::fromStdString(record.string()));
        return record;
    }
    test::TempDir dir;
    // Files written by detached programs wake the waits up.
    QFileSystemWatcher watcher;
    PosixProgramStarter starter;
};

TEST_F(ProgramStarterTest, AProgramWithSpacesAndQuotesInItsPathStartsAsItself) {
    const fs::path record = dir.path() / "record.txt";
    // A shell would split this at the spaces, cut the command at the semicolon and run touch. A
    // file name can hold no slash, so pwned would land in the working folder of that shell, hence
    // the two checks at the end.
    const fs::path odd = dir.path() / "my \"odd\" prog's; name $(touch pwned).sh";
    WriteRecorder(odd, record);
    const std::vector<std::string> arguments{"/SILENT", "two words", "; rm -rf x", "$HOME"};
    StartOutcome outcome = starter.StartProgram(odd.string(), arguments, StartVerb::Open);
    ASSERT_TRUE(outcome.started) << outcome.error;
    // The script's end means that the record is complete, so it can be read once without polling.
    ASSERT_TRUE(WaitForProcessEnd(outcome.process, 10000, EventWait()));
    EXPECT_EQ(ReadAll(record), odd.string() + "\n/SILENT\ntwo words\n; rm -rf x\n$HOME\n");
    EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(ProgramStarterTest, OpeningAnExecutableStartsItDetached) {
    const fs::path record = dir.path() / "record.txt";
    const fs::path program = WriteRecorder(dir.path() / "with space.sh", record);
    // The record appears once the program ran; it is not our child, so watch the file.
    const StartOutcome outcome = starter.OpenPath(program.string());
    ASSERT_TRUE(outcome.started) << outcome.error;
    EXPECT_FALSE(outcome.process.IsValid());
    // Compares the whole content and not mere existence, because the shell creates the record
    // before printf fills it.
    EXPECT_TRUE(
        EventWait().WaitUntil([&] { return ReadAll(record) == program.string() + "\n"; }, 10000));
}

TEST_F(ProgramStarterTest, AnotherFileOpensWithTheDesktopsOpener) {
    const fs::path record = dir.path() / "record.txt";
    const fs::path opener = WriteRecorder(dir.path() / "opener", record);
    PosixProgramStarter withOpener(opener.string(), "no-such-elevator-zk");
    const fs::path document = dir.path() / "notes 'a'.txt";
    // A new file has no execute permission, so OpenPath hands it to the opener, here the recorder,
    // instead of starting it. The quotes and the space must arrive within one argument.
    std::ofstream(document) << "text";
    ASSERT_TRUE(withOpener.OpenPath(document.string()).started);
    EXPECT_TRUE(EventWait().WaitUntil(
        [&] { return ReadAll(record) == opener.string() + "\n" + document.string() + "\n"; },
        10000));
}

TEST_F(ProgramStarterTest, APathThatIsNotThereIsReportedAndNeverReachesTheOpener) {
    const fs::path record = WatchedRecord();
    const fs::path opener = WriteRecorder(dir.path() / "opener", record);
    PosixProgramStarter withOpener(opener.string(), "no-such-elevator-zk");
    const fs::path missing = dir.path() / "Games" / "game.exe";
    const StartOutcome outcome = withOpener.OpenPath(missing.string());
    EXPECT_FALSE(outcome.started);
    EXPECT_NE(outcome.error.find(missing.string()), std::string::npos) << outcome.error;
    // C: must not pass for an address scheme such as https:, or the Windows path would reach the
    // opener.
    EXPECT_FALSE(withOpener.OpenPath("C:\\Games\\game.exe").started);
    EXPECT_EQ(ReadAll(record), "");

    // An address still goes to the opener as it is.
    ASSERT_TRUE(withOpener.OpenPath("https://example.org/a?b=c").started);
    EXPECT_TRUE(EventWait().WaitUntil(
        [&] { return ReadAll(record) == opener.string() + "\nhttps://example.org/a?b=c\n"; },
        10000));
}

TEST_F(ProgramStarterTest, ARelativePathReachesTheOpenerInFullSoItNeverReadsAsAnOption) {
    const fs::path record = WatchedRecord();
    const fs::path opener = WriteRecorder(dir.path() / "opener", record);
    PosixProgramStarter withOpener(opener.string(), "no-such-elevator-zk");
    std::ofstream(dir.path() / "--help") << "text";
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process; it is put back before the first check, so
    // that a failing ASSERT cannot leave later tests in this temporary folder.
    fs::current_path(dir.path());
    const StartOutcome outcome = withOpener.OpenPath("--help");
    fs::current_path(before);
    ASSERT_TRUE(outcome.started) << outcome.error;
    EXPECT_TRUE(EventWait().WaitUntil(
        [&] {
            // The full path begins with a slash, so an opener cannot read it as its option --help.
            return ReadAll(record) ==
                   opener.string() + "\n" + (dir.path() / "--help").string() + "\n";
        },
        10000));
}

TEST_F(ProgramStarterTest, FailuresAreClear) {
    StartOutcome missing =
        starter.StartProgram((dir.path() / "missing").string(), {}, StartVerb::Open);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("missing"), std::string::npos);
    EXPECT_FALSE(starter.OpenPath("").started);

    PosixProgramStarter noElevation("xdg-open", "no-such-elevator-zk");
    const fs::path program = WriteRecorder(dir.path() / "p.sh", dir.path() / "r");
    // Without an elevator RunAs has to fail; starting the program with ordinary rights instead
    // would create r, which must not exist below.
    StartOutcome runas = noElevation.StartProgram(program.string(), {}, StartVerb::RunAs);
    EXPECT_FALSE(runas.started);
    EXPECT_NE(runas.error.find("administrator rights"), std::string::npos) << runas.error;
    EXPECT_FALSE(fs::exists(dir.path() / "r"));
}

TEST_F(ProgramStarterTest, RunAsGoesThroughTheElevator) {
    const fs::path record = dir.path() / "record.txt";
    const fs::path elevator = WriteRecorder(dir.path() / "elevator", record);
    PosixProgramStarter starterWithElevator("xdg-open", elevator.string());
    // The process handed back is the one to wait for until the elevator has written its record.
    // The program path is the elevator's first argument, one word despite the space, and the
    // recorder only notes it without running it.
    StartOutcome outcome =
        starterWithElevator.StartProgram("/opt/setup tool", {"/SILENT"}, StartVerb::RunAs);
    ASSERT_TRUE(outcome.started);
    ASSERT_TRUE(WaitForProcessEnd(outcome.process, 10000, EventWait()));
    EXPECT_EQ(ReadAll(record), elevator.string() + "\n/opt/setup tool\n/SILENT\n");
}

TEST_F(ProgramStarterTest, WaitingForAProcessTimesOutWhileItRuns) {
    StartOutcome outcome = starter.StartProgram("/bin/sleep", {"30"}, StartVerb::Open);
    ASSERT_TRUE(outcome.started);
    // A fake clock lets the 5 s pass at once.
    FakeClock clock;
    // The sleep lasts 30 s, longer than the 5 s limit, so this wait should end by its time-out.
    EXPECT_FALSE(WaitForProcessEnd(outcome.process, 5000, EventWait(clock)));
    ::kill(static_cast<pid_t>(outcome.process.ProcessId()), SIGKILL);
    EXPECT_TRUE(WaitForProcessEnd(outcome.process, 10000, EventWait()));
    EXPECT_FALSE(WaitForProcessEnd(ProcessHandle(), 10000, EventWait()));
}

}  // namespace
}  // namespace zk
