// The mouse driver when things go wrong: writes cut short, changes made on the mouse while it is
// read, replugs, files that cannot be saved, and the mouse's buttons running what was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "device/preset_assignments.h"
#include "device/profile_files.h"
#include "mouse_rig.h"
#include "qorlib/ini_int.h"

namespace zk {
namespace {

using sim::Fault;
using test::Concat;
using test::Repeat;
using Rig = test::MouseRig;

std::vector<int> Block() {
    return Concat({{6}, Repeat(4, 9)});
}

// Gives buttons 1..6 (one per block 0..5) other functions than the factory's.
void ChangeSixBlocks(Rig& rig) {
    for (int b = 0; b < 6; ++b) {
        rig.dev->ButtonSlot(b, -1)->assignment = PresetAssignment(23 + b);
    }
}

TEST(MouseDriverFaults, AFailedBlockIsSentAgainByTheNextWrite) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    ChangeSixBlocks(rig);
    rig.mouse.ClearTraffic();
    // The fifth block's fifth data command gets no answer: the mouse keeps half a block.
    rig.mouse.InjectFault(Fault::LoseEcho, 1, 4 * 9 + 4, 4);
    EXPECT_FALSE(rig.dev->ApplyEdits(false));
    EXPECT_EQ(rig.mouse.TrafficCommands(),
              Concat({{2}, Block(), Block(), Block(), Block(), {6}, Repeat(4, 5), {7}}));
    EXPECT_TRUE(rig.dev->MouseWriteIncomplete());

    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->ApplyEdits(false));
    // The failed block and the one never reached go out; the four acknowledged ones do not.
    EXPECT_EQ(rig.mouse.TrafficCommands(), Concat({{2}, Block(), Block(), {7}}));
    EXPECT_EQ(rig.mouse.Traffic()[1].address, 0xC000 + 4 * 512);
    EXPECT_TRUE(rig.MouseHolds(0));
    EXPECT_FALSE(rig.dev->MouseWriteIncomplete());
    EXPECT_FALSE(ReadMouseWriteIncomplete(rig.dir.path()));
}

TEST(MouseDriverFaults, WhatAFailedWriteLeftOnTheMouseIsWrittenAfterAnUndoAndAReload) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    const AssignmentSlot button3 = *rig.dev->ButtonSlot(2, -1);
    rig.dev->ButtonSlot(2, -1)->assignment = PresetAssignment(23);  // block 2
    rig.dev->ButtonSlot(5, -1)->assignment = PresetAssignment(24);  // block 5
    rig.mouse.ClearTraffic();
    // Block 2's fifth data command is carried out but not answered: the mouse keeps half of
    // the new block 2, and block 5 is never reached.
    rig.mouse.InjectFault(Fault::LoseEcho, 1, 4, 4);
    EXPECT_FALSE(rig.dev->ApplyEdits(false));
    EXPECT_EQ(rig.mouse.TrafficCommands(), Concat({{2, 6}, Repeat(4, 5), {7}}));

    // The window is shown again from the tray (the profile files are read again: they hold
    // the applied edits), and button 3 gets its old function back.
    rig.dev->ShowActiveProfile(true);
    *rig.dev->ButtonSlot(2, -1) = button3;
    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->ApplyEdits(false));
    // Both blocks go out: the half-written one, though the profile holds its old content
    // again, and the one the failed write never reached.
    EXPECT_EQ(rig.mouse.TrafficCommands(), Concat({{2}, Block(), Block(), {7}}));
    EXPECT_TRUE(rig.MouseHolds(0));
    EXPECT_FALSE(rig.dev->MouseWriteIncomplete());
}

TEST(MouseDriverFaults, AWriteCutShortIsFinishedAtTheNextArrivalNotAdopted) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    ChangeSixBlocks(rig);
    const ProfileImage applied = [&] {
        rig.dev->Model().RebuildDeviceImages();
        return rig.Profile(0);
    }();
    rig.mouse.InjectFault(Fault::LoseEcho, 1, 4 * 9 + 4, 4);
    EXPECT_FALSE(rig.dev->ApplyEdits(false));
    // The mouse's blocks all carry valid sums now (old or new, and the half-written one fixed
    // by its firmware): adopting it would mix old and new into the profile.
    rig.mouse.FixSums();

    // The program ends and starts again; the mouse is replugged and read.
    rig.mouse.Unplug();
    rig.Restart();
    rig.mouse.ClearTraffic();
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_TRUE(rig.dev->LastArrivalReadOk());
    EXPECT_TRUE(rig.dev->LastArrivalWroteBack());
    EXPECT_TRUE(rig.dev->LastArrivalWriteBackOk());
    const std::vector<int> t = rig.mouse.TrafficCommands();
    ASSERT_GT(t.size(), 72u);
    EXPECT_EQ(t[72], 2);
    EXPECT_EQ(ReadProfileFile(ProfileFileName(rig.dir.path(), 0)).image, applied);
    EXPECT_TRUE(rig.MouseHolds(0));
    EXPECT_FALSE(rig.dev->MouseWriteIncomplete());

    // Once complete, the next arrival adopts again.
    rig.mouse.Unplug();
    rig.Settle();
    rig.mouse.ClearTraffic();
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_EQ(rig.mouse.TrafficCommands().size(), 72u);
}

TEST(MouseDriverFaults, ADpiPressDuringTheArrivalReadIsAdoptedNotOverwritten) {
    Rig rig;
    // The file holds 800 DPI for level 0, the mouse 400.
    ProfileModel files;
    files.profiles[0].settings.SetDpiValue(0, 800);
    files.profiles[0].settings.Seal();
    SaveProfiles(files, rig.dir.path(), -1);
    // Pressed on the mouse while its button blocks are read (after the settings).
    rig.clock.CallAfter(60, [&] { rig.mouse.PressDpiButton(); });
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_EQ(rig.mouse.TrafficCommands(), Concat({{1}, Repeat(3, 71)}));
    EXPECT_TRUE(rig.dev->LastArrivalReadOk());
    EXPECT_FALSE(rig.dev->LastArrivalWroteBack());
    EXPECT_EQ(rig.Profile(0).settings.DpiValue(0), 400);
    EXPECT_EQ(rig.Profile(0).settings.DpiLevel(), 1);
    EXPECT_TRUE(rig.Profile(0).settings.SumIsValid());
    EXPECT_EQ(rig.mouse.Settings()[1], 1);
    const ProfileFileResult saved = ReadProfileFile(ProfileFileName(rig.dir.path(), 0));
    EXPECT_EQ(saved.image.settings.DpiValue(0), 400);
    EXPECT_EQ(saved.image.settings.DpiLevel(), 1);
}

TEST(MouseDriverFaults, TheWriteBackOfAnArrivalWritesTheActiveProfileNotTheShownOne) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    // The window shows profile 3, which differs; profile 1 stays active.
    rig.dev->SelectProfile(2);
    rig.dev->ButtonSlot(2, -1)->assignment = PresetAssignment(23);
    rig.mouse.Unplug();
    rig.Settle();
    rig.mouse.Buttons()[5 * 512 + 510] ^= 0x01;  // the mouse comes back with a bad block sum
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_TRUE(rig.dev->LastArrivalWroteBack());
    EXPECT_TRUE(rig.MouseHolds(0));
    EXPECT_FALSE(rig.MouseHolds(2));
    EXPECT_EQ(rig.dev->ActiveProfile(), 0);
    EXPECT_EQ(rig.dev->ShownProfile(), 2);
    EXPECT_EQ(ReadActiveProfileSetting(rig.dir.path()), 0);
}

TEST(MouseDriverFaults, ExchangesFailOnEveryKindOfBrokenAnswerAndWrite) {
    const std::vector<std::pair<const char*, Fault>> faults = {
        {"short write", Fault::ShortWrite},
        {"write error", Fault::WriteError},
        {"wrong report id", Fault::WrongReportId},
        {"wrong length", Fault::WrongLength},
        {"lost echo", Fault::LoseEcho},
    };
    for (const auto& [what, fault] : faults) {
        SCOPED_TRACE(what);
        Rig rig;
        rig.mouse.Plug();
        rig.Settle();
        rig.mouse.InjectFault(fault);
        EXPECT_FALSE(rig.dev->SendCommand(1));
        EXPECT_TRUE(rig.dev->SendCommand(1));  // the next exchange is fine again
        EXPECT_TRUE(rig.dev->IsPlugged());
    }
}

TEST(MouseDriverFaults, ReplugInsideAnExchangeAndAStatusDuringARead) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    // Pulled out and back in on receiving the command: the exchange fails, the mouse is read
    // anew as a new connection.
    rig.mouse.InjectFault(Fault::Replug);
    EXPECT_FALSE(rig.dev->SendCommand(1));
    rig.clock.Advance(sim::kReplugMs);
    rig.Settle();
    ASSERT_FALSE(rig.checks.empty());
    EXPECT_TRUE(rig.dev->IsPlugged());
    EXPECT_EQ(rig.dev->ConnectionCount(), 2);
    EXPECT_TRUE(rig.dev->LastArrivalReadOk());

    // An unsolicited status report among the read answers changes nothing.
    rig.mouse.InjectFault(Fault::StatusDuringRead, 3);
    rig.mouse.ClearTraffic();
    EXPECT_TRUE(rig.dev->ReadProfile());
    EXPECT_TRUE(rig.dev->Model().AdoptMirror(rig.dir.path()));
    EXPECT_EQ(rig.mouse.TrafficCommands().size(), 72u);
}

TEST(MouseDriverFaults, AProfileFileThatCannotBeSavedIsReportedAndTheMouseStillWritten) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    const std::filesystem::path file = ProfileFileName(rig.dir.path(), 0);
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    rig.dev->ButtonSlot(1, -1)->assignment = PresetAssignment(24);
    EXPECT_TRUE(rig.dev->ApplyEdits(false));
    EXPECT_TRUE(rig.MouseHolds(0));
    ASSERT_EQ(rig.dev->LastSaveFailures().size(), 1u);
    EXPECT_EQ(rig.dev->LastSaveFailures()[0], file);
    EXPECT_EQ(rig.host.unsaved, std::vector<std::string>{file.string()});
    // The other profiles were saved all the same.
    EXPECT_TRUE(ReadProfileFile(ProfileFileName(rig.dir.path(), 1)).Valid());
}

TEST(MouseDriverFaults, ExportFailuresAndTheProgramsOwnFilesUnderOtherNames) {
    Rig rig;
    LoadProfiles(rig.dev->Model(), rig.dir.path(), -1);
    const std::filesystem::path cfg = rig.dir.path();
    const std::filesystem::path outside = rig.dir / "outside";
    std::filesystem::create_directory(outside);
    std::filesystem::create_symlink(cfg / "Default1.QX740R", outside / "link.QX740R");
    std::filesystem::create_directory_symlink(cfg, outside / "cfglink");
    std::filesystem::remove(cfg / "Default3.QX740R");
    const std::vector<std::pair<std::filesystem::path, bool>> cases = {
        {cfg / "Default1.QX740R", false},
        {cfg / ".." / cfg.filename() / "Default1.QX740R", false},
        {outside / "link.QX740R", false},
        {outside / "cfglink" / "Default2.QX740R", false},
        {outside / "cfglink" / "Default3.QX740R", false},  // missing now, still ours
        {outside / "mine.QX740R", true},
        {cfg / "Default6.QX740R", true},
    };
    for (const auto& [path, free] : cases) {
        EXPECT_EQ(rig.dev->IsFreeProfileFileName(path), free) << path;
    }

    EXPECT_TRUE(rig.dev->TransferProfileFile(false, -1, outside / "mine.QX740R"));
    EXPECT_TRUE(ReadProfileFile(outside / "mine.QX740R").Valid());
    EXPECT_FALSE(rig.dev->TransferProfileFile(false, -1, outside / "missing" / "x.QX740R"));
}

TEST(MouseDriverFaults, DemoModeKeepsEditsAndTakesARealMouseWhenOneComes) {
    Rig rig;
    LoadProfiles(rig.dev->Model(), rig.dir.path(), -1);
    rig.dev->SetVirtual(true);
    EXPECT_EQ(rig.dev->CheckDevice(), 1);
    rig.dev->ButtonSlot(0, 1)->assignment = PresetAssignment(23);
    // Another USB device comes and goes: the unapplied edit stays.
    sim::SimMouse& other = rig.world.AddMouse(0x0050);
    other.Plug();
    rig.Settle();
    other.Unplug();
    rig.Settle();
    EXPECT_EQ(rig.dev->ButtonSlot(0, 1)->assignment, PresetAssignment(23));

    // A real mouse arrives: the demo object works with it.
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_TRUE(rig.dev->IsPlugged());
    EXPECT_TRUE(rig.dev->LastArrivalReadOk());
    EXPECT_EQ(rig.mouse.TrafficCommands().size(), 72u);
}

TEST(MouseDriverFaults, AnUnsupportedMouseThatLeavesLeavesASupportedObject) {
    Rig rig(0x019A);
    rig.mouse.Plug();
    rig.Settle();
    EXPECT_FALSE(rig.dev->IsSupported());
    rig.mouse.Unplug();
    rig.Settle();
    EXPECT_TRUE(rig.dev->IsSupported());
    EXPECT_FALSE(rig.dev->IsPlugged());
}

// The chain the windows rely on: an assignment written to the mouse, the mouse running it, the
// program seeing what the mouse reports.
TEST(MouseDriverFaults, TheMouseRunsWhatWasWritten) {
    Rig rig;
    rig.mouse.Plug();
    rig.Settle();
    std::vector<std::pair<int, int>> statuses;
    rig.dev->SetStatusListener([&](int rate, int level) { statuses.push_back({rate, level}); });
    rig.dev->ButtonSlot(3, -1)->assignment = PresetAssignment(51);  // DPI up
    ButtonAssignment launch = PresetAssignment(kPresetAssignLaunch);
    launch.SetEvent(0, static_cast<MacroEvent>(launch.Event(0) | 4));  // button 5's own program
    rig.dev->ButtonSlot(4, -1)->assignment = launch;
    ButtonAssignment macro = PresetAssignment(kPresetMacro);
    const MacroEvent keys[] = {0x0004, 0xC032, 0x4004};  // A, 50 ms, A up
    for (std::size_t i = 0; i < 3; ++i) {
        macro.SetEvent(i, keys[i]);
    }
    macro.SetEventCount(3);
    rig.dev->ButtonSlot(5, -1)->assignment = macro;
    ASSERT_TRUE(rig.dev->ApplyEdits(false));

    ASSERT_TRUE(rig.world.Control({"press", "4"}).ok);
    rig.Settle();
    EXPECT_EQ(statuses, (std::vector<std::pair<int, int>>{{8, 1}}));
    EXPECT_EQ(rig.Profile(0).settings.DpiLevel(), 1);

    ASSERT_TRUE(rig.world.Control({"press", "5"}).ok);
    rig.Settle();
    EXPECT_EQ(rig.host.actions, (std::vector<ButtonActionRequest>{{0x84, 0}}));

    ASSERT_TRUE(rig.world.Control({"press", "6"}).ok);
    std::vector<std::pair<sim::HostEvent::Type, int>> events;
    for (const sim::HostEvent& e : rig.mouse.HostEvents()) {
        EXPECT_EQ(e.button, 6);
        events.push_back({e.type, e.value});
    }
    using T = sim::HostEvent::Type;
    EXPECT_EQ(events,
              (std::vector<std::pair<T, int>>{{T::KeyDown, 4}, {T::Delay, 50}, {T::KeyUp, 4}}));
}

}  // namespace
}  // namespace zk
