/*
 * Runs zarkemo-ctl commands inside the test process through RunCli, with string streams in place
 * of the terminal, and checks exit code, text and files. The codes follow one scheme: 0 for
 * success, 1 for a file that cannot be read, written or accepted, 2 for a wrong command line.
 * Input files are built in a temporary folder with the program's own model and encoders, then cut
 * short or changed by one bit to make the damaged cases.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_table.h"
#include "device/profile_files.h"
#include "device/profile_model.h"
#include "macro/macro_files.h"
#include "macro/macro_store.h"
#include "qorlib/atomic_file.h"
#include "support/temp_dir.h"

namespace zk::cli {
namespace {

struct CtlRun {
    int code;
    std::string out;
    std::string err;
};

// `args` starts with the command group, without a program name. Output and errors are kept apart,
// so a test can tell a message from the shown content.
CtlRun Ctl(std::vector<std::string> args) {
    std::ostringstream out, err;
    CliContext ctx{out, err};
    int code = RunCli(args, ctx);
    return {code, out.str(), err.str()};
}

TEST(ZarkemoCtlProfile, FactoryWritesTheFactoryImage) {
    test::TempDir dir;
    for (int index : {0, 3}) {
        std::string file = (dir / ("f" + std::to_string(index) + ".QX740R")).string();
        std::vector<std::string> args = {"profile", "factory", file};
        if (index != 0) {
            // The option goes in behind the two command words, giving profile factory --index 3
            // FILE. Index 0 is left out, which tests that it is the default.
            args.insert(args.begin() + 2, {"--index", std::to_string(index)});
        }
        CtlRun r = Ctl(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ReadFileBytes(file).value(), MakeFactoryImage(index).ToBytes());
    }
    // An index out of range is a usage error and leaves no file behind, while a folder that does
    // not exist is a failure to write.
    EXPECT_EQ(Ctl({"profile", "factory", "--index", "5", (dir / "x").string()}).code, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    EXPECT_EQ(Ctl({"profile", "factory", (dir / "no" / "such").string()}).code, 1);
}

TEST(ZarkemoCtlProfile, CheckAndShow) {
    test::TempDir dir;
    std::string good = (dir / "good.QX740R").string();
    ProfileImage image = MakeFactoryImage(1);
    // The whole field is cleared before the one character is set, so nothing of an earlier path
    // can follow the x.
    image.launchPaths[4].fill(0);
    image.launchPaths[4][0] = 'x';
    // A quotation mark has to come out as \" in the JSON, or it would end the string early.
    image.sendTexts[2][0] = '"';
    ASSERT_TRUE(WriteProfileFile(good, image));
    EXPECT_EQ(Ctl({"profile", "check", good}).code, 0);

    std::vector<uint8_t> bytes = ReadFileBytes(good).value();
    std::string truncated = (dir / "short.QX740R").string();
    // The error message must name the actual length, here 43000 bytes.
    ASSERT_TRUE(WriteFileAtomically(truncated, std::span(bytes).first(43000)));
    CtlRun r = Ctl({"profile", "check", truncated});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("wrong length: 43000 bytes"), std::string::npos) << r.err;
    EXPECT_EQ(Ctl({"profile", "show", truncated}).code, 1);
    EXPECT_EQ(Ctl({"profile", "check", (dir / "missing").string()}).code, 1);

    CtlRun json = Ctl({"profile", "show", good, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    const std::string& t = json.out;
    for (const char* part :
         {"{\"valid\":true,\"imageSum\":", "\"name\":\"PROFILE2\"", "\"programPath\":\"\"",
          "\"settings\":{\"reportRate\":8,\"dpiLevel\":0,\"colorCycle\":1,\"lightBright\":4,"
          "\"lightSpeed\":4,\"dpiEnabled\":[1,1],\"dpiValue\":[400,1600],"
          "\"dpiColor\":[[255,255,0],[0,255,0]]}",
          "\"host\":{\"cursorSpeed\":10,\"doubleClickMs\":550,\"wheelLines\":3}",
          "\"buttons\":[{\"index\":0,\"kind\":0,\"functionCode\":13,\"caption\":\"Click",
          "\"repeatCount\":0,\"events\":[8193]}", "\"launchPath\":\"x\"", "\"sendText\":\"\\\"\"",
          "{\"index\":15,\"kind\":7,\"functionCode\":78,"}) {
        EXPECT_NE(t.find(part), std::string::npos) << part << "\n" << t;
    }

    // A wrong sum shows the content as invalid and fails.
    bytes[10] ^= 1;
    std::string badSum = (dir / "bad.QX740R").string();
    ASSERT_TRUE(WriteFileAtomically(badSum, bytes));
    CtlRun bad = Ctl({"profile", "show", badSum, "--json"});
    EXPECT_EQ(bad.code, 1);
    // rfind with position 0 matches only at the start of the text, so the invalid mark must open
    // the output.
    EXPECT_EQ(bad.out.rfind("{\"valid\":false", 0), 0u);
}

TEST(ZarkemoCtlProfile, ShowEscapesControlCharactersOfTheFilesTexts) {
    test::TempDir dir;
    std::string file = (dir / "ctl.QX740R").string();
    ProfileImage image = MakeFactoryImage(0);
    // A name that would clear the terminal and move its cursor, and C1 and DEL in a send text.
    image.SetNameText(u"a\x1b[2Jb\nc\td");
    // Each character takes two bytes, low byte first, so bytes 0 and 2 become the neighbouring
    // characters U+009B and U+007F.
    image.sendTexts[1][0] = 0x9B;
    image.sendTexts[1][2] = 0x7F;
    ASSERT_TRUE(WriteProfileFile(file, image));
    for (bool json : {false, true}) {
        std::vector<std::string> args = {"profile", "show", file};
        if (json) {
            args.push_back("--json");
        }
        CtlRun r = Ctl(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("a\\u001b[2Jb\\nc\\td"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\\u009b\\u007f"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        // C2 9B is U+009B in UTF-8. Neither the plain nor the JSON form may pass it on raw.
        EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos);
        EXPECT_EQ(r.out.find('\x7F'), std::string::npos);
    }
}

TEST(ZarkemoCtlMacro, ShowsMacroFilesAndTheStore) {
    test::TempDir dir;
    AssignmentSlot slot = DefaultMacroSlot();
    slot.header.SetName(u"jump");
    slot.assignment.SetEventCount(2);
    slot.assignment.SetEvent(0, 0x002C);
    // Events are shown in decimal: 0x002C is 44 and 0x402C is 16384 + 44 = 16428.
    slot.assignment.SetEvent(1, 0x402C);
    ASSERT_TRUE(WriteMacroFile(dir / "jump.macro", slot));
    CtlRun one = Ctl({"macro", "show", (dir / "jump.macro").string(), "--json"});
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(one.out,
              "{\"valid\":true,\"count\":1,\"macros\":[{\"name\":\"jump\",\"kind\":8,"
              "\"repeatCount\":1,\"events\":[44,16428]}]}\n");

    MacroStoreImage image;
    image.count = 2;
    image.slots[0] = slot;
    image.slots[1] = slot;
    // Slots count from 0, so this second one is shown as macro 1.
    image.slots[1].header.SetName(u"twice");
    std::string store = (dir / "macro.qor").string();
    ASSERT_TRUE(WriteFileAtomically(store, EncodeMacroStoreFile(image)));
    CtlRun all = Ctl({"macro-store", "show", store});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_NE(all.out.find("count: 2"), std::string::npos);
    EXPECT_NE(all.out.find("macro 1: name \"twice\""), std::string::npos);

    std::vector<uint8_t> bytes = ReadFileBytes(store).value();
    // One flipped bit in the stored file is enough for the command to fail.
    bytes[77] ^= 1;
    ASSERT_TRUE(WriteFileAtomically(store, bytes));
    EXPECT_EQ(Ctl({"macro-store", "show", store}).code, 1);
    EXPECT_EQ(ReadFileBytes(store).value(), bytes);  // reported, never rewritten
}

TEST(ZarkemoCtl, UsageErrors) {
    EXPECT_EQ(Ctl({}).code, 2);
    CtlRun help = Ctl({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("zarkemo-ctl profile show FILE [--json]"), std::string::npos);
    EXPECT_EQ(Ctl({"nothing"}).code, 2);
    EXPECT_EQ(Ctl({"profile", "nothing"}).code, 2);
    EXPECT_EQ(Ctl({"profile", "show"}).code, 2);
    EXPECT_EQ(Ctl({"profile", "show", "a", "--yaml"}).code, 2);
    // Help is honoured although FILE is absent; without --help, a missing FILE gives 2, as for
    // show above.
    EXPECT_EQ(Ctl({"profile", "check", "--help"}).code, 0);
}

}  // namespace
}  // namespace zk::cli
