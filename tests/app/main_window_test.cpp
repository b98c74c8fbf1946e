// The main window on Qt's offscreen platform against the in-process simulated mouse: first
// arrival, plugging, the header, demo mode, the window messages and their guards, busy mode,
// automatic profile switching, the language, the DPI box, "RESET DEFAULT", export and import.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>

#include "app/device_pages/qx740r_page.h"
#include "app/main_window.h"
#include "device/mouse_driver.h"
#include "device/profile_files.h"
#include "device/profile_model.h"
#include "device/utf16_field.h"
#include "platform/fakes/fake_desktop_mouse_settings.h"
#include "platform/fakes/fake_program_starter.h"
#include "platform/fakes/fake_text_typer.h"
#include "platform/fakes/fake_window_watcher.h"
#include "qorlib/ini_file.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk {
namespace {

constexpr std::size_t kLevel1Value = 12;  // settings offset of DPI level 1's value

struct Rig {
    explicit Rig(std::uint16_t version = 0x0100, bool plugged = true) {
        if (version != 0) {
            mouse = &world.AddMouse(version);
            if (plugged) {
                mouse->Plug();
            }
        }
    }
    ~Rig() { window.reset(); }

    MainWindow& Start(StartOptions options = {},
                      MainWindow::StartResult expected = MainWindow::StartResult::kRunning) {
        AppServices s;
        s.hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        auto typistOwned = std::make_unique<FakeTextTyper>();
        auto starterOwned = std::make_unique<FakeProgramStarter>();
        auto watcherOwned = std::make_unique<FakeWindowWatcher>();
        typist = typistOwned.get();
        starter = starterOwned.get();
        watcher = watcherOwned.get();
        s.typist = std::move(typistOwned);
        s.starter = std::move(starterOwned);
        s.watcher = std::move(watcherOwned);
        s.mouseSettings = std::make_unique<FakeDesktopMouseSettings>();
        s.fontInstalled = [](const std::string&) { return false; };
        s.systemLanguageId = 0x0409;
        s.clock = &clock;
        s.trayHostAvailable = [this] { return trayHost; };
        AppFolders f;
        f.skinDir = skinDir;
        f.configDir = config.path() / "config";
        f.iconFolders = {std::filesystem::path(ZK_SKIN_DIR).parent_path()};
        window = std::make_unique<MainWindow>(std::move(s), options, f);
        window->messageBoxOverride = [this](const std::string& file, const QString& message) {
            boxes.push_back(file + ": " + message.toStdString());
            return boxAnswer;
        };
        EXPECT_EQ(window->Start(), expected);
        if (expected == MainWindow::StartResult::kRunning) {
            window->FinishStartUp();
            Pump();
        }
        return *window;
    }

    // Lets queued device events, waits and the simulated mouse's answers run.
    void Pump() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            clock.Advance(5);
        }
    }

    Qx740rDriver& Driver() { return *dynamic_cast<Qx740rDriver*>(window->Device(0)); }
    Qx740rPage& Page() { return *dynamic_cast<Qx740rPage*>(Driver().Pages()); }
    QString Caption(const char* control) {
        const SkinControl* b = window->MainSkin()->FindButton(control);
        return b != nullptr ? b->caption : QStringLiteral("<none>");
    }
    int DpiOnMouse(int level) {
        const auto& s = mouse->Settings();
        const std::size_t at = kLevel1Value - 6 * static_cast<std::size_t>(1 - level);
        return s[at] | (s[at + 1] << 8);
    }

    std::filesystem::path skinDir = ZK_SKIN_DIR;
    FakeClock clock;
    test::TempDir config;
    sim::SimWorld world{clock};
    sim::SimMouse* mouse = nullptr;
    FakeTextTyper* typist = nullptr;
    FakeProgramStarter* starter = nullptr;
    FakeWindowWatcher* watcher = nullptr;
    std::vector<std::string> boxes;
    int boxAnswer = 1;
    bool trayHost = true;  // what the window is told about the desktop's tray
    std::unique_ptr<MainWindow> window;
};

TEST(MainWindow, FirstArrivalShowsTheMouseWithItsVersionsAndTabs) {
    Rig rig;
    MainWindow& w = rig.Start();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.TrayIcon().IsPlugged());
    EXPECT_TRUE(w.TrayIcon().ConfigAction()->isEnabled());
    EXPECT_EQ(w.windowTitle(), MainWindow::kReadyCaption);
    EXPECT_TRUE(rig.Caption("SW/FW Version").startsWith("SW: "));
    EXPECT_TRUE(rig.Caption("SW/FW Version").endsWith("\nFW: 1.00"));
    EXPECT_EQ(rig.Caption("HW Version"), "FW: 1.00");
    EXPECT_EQ(rig.Caption("Device Caption"), "ZARKEMO-4100");
    EXPECT_EQ(rig.Caption("Device Select Popup"), "ZARKEMO-4100");
    EXPECT_EQ(rig.Caption("Not Support Caption"), "");
    // One device page and the macro page; the other tabs are renamed and hidden.
    SkinPage& main = *w.MainSkin();
    EXPECT_TRUE(main.FindButton("Page1")->visible);
    EXPECT_EQ(main.FindButton("Page2")->caption,
              QString::fromStdString(LanguageText(kTextMacroManager92)));
    EXPECT_EQ(main.FindButton("Page3"), nullptr);
    EXPECT_FALSE(main.FindButton("[Qor-Remove-Page-3]")->visible);
    EXPECT_TRUE(main.IsChecked("Page1"));
    // One mouse: no device switching.
    EXPECT_FALSE(main.IsEnabled("Next Device Page"));
    EXPECT_FALSE(main.IsEnabled("Device Select Popup"));
    EXPECT_FALSE(main.IsEnabled("Light Sync"));
    // The mouse was read (status, one settings read, 70 block reads) and nothing written.
    const std::vector<int> traffic = rig.mouse->TrafficCommands();
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), 3), 71);
    EXPECT_TRUE(
        std::all_of(traffic.begin(), traffic.end(), [](int c) { return c == 1 || c == 3; }));
    // The light-sync file was created with its defaults.
    EXPECT_EQ(std::filesystem::file_size(rig.config.path() / "config" / "lightSyncData.bin"), 50u);
}

TEST(MainWindow, TheMacroPageIsBuiltWhenFirstShownButCheckedAtStart) {
    {
        Rig rig;
        MainWindow& w = rig.Start();
        EXPECT_EQ(nullptr, w.MacroPageSkin());
        w.OnMainClick("Page2");
        rig.Pump();
        ASSERT_NE(nullptr, w.MacroPageSkin());
        EXPECT_TRUE(w.MacroPageSkin()->Picture()->isVisible());
        // In the language's font, as the pages built at start.
        EXPECT_EQ(w.MainSkin()->FontFamily(), w.MacroPageSkin()->FontFamily());
        EXPECT_EQ(w.CurrentFontName(), w.MacroPageSkin()->FontFamily());
    }
    // A skin folder whose macro page lacks its Normal picture fails the start.
    Rig rig;
    test::TempDir skins;
    for (const auto& entry : std::filesystem::directory_iterator(ZK_SKIN_DIR)) {
        if (entry.path().filename() != "skin_page_macro_normal.png") {
            std::filesystem::create_symlink(entry.path(), skins.path() / entry.path().filename());
        }
    }
    rig.skinDir = skins.path();
    rig.Start({}, MainWindow::StartResult::kFailed);
}

TEST(MainWindow, AMouseThisUserMayNotOpenIsExplainedOncePerStart) {
    Rig rig;
    rig.world.Bus().SetAccess(SimAccess::kNone);
    MainWindow& w = rig.Start();
    ASSERT_EQ(1u, rig.boxes.size());
    EXPECT_NE(std::string::npos, rig.boxes[0].find("70-zarkemo-4100.rules is missing"));
    EXPECT_NE(std::string::npos, rig.boxes[0].find("sudo udevadm trigger"));
    EXPECT_FALSE(w.TrayIcon().IsPlugged());
    // Further device changes do not repeat it.
    rig.mouse->Unplug();
    rig.Pump();
    rig.mouse->Plug();
    rig.Pump();
    EXPECT_EQ(1u, rig.boxes.size());
    // With the rule in effect the next plug-in reaches the mouse, still without a message.
    rig.world.Bus().SetAccess(SimAccess::kFull);
    rig.mouse->Unplug();
    rig.Pump();
    rig.mouse->Plug();
    rig.Pump();
    EXPECT_TRUE(w.TrayIcon().IsPlugged());
    EXPECT_EQ(1u, rig.boxes.size());
}

TEST(MainWindow, HideKeepsTheWindowHiddenAndPluggingOnlyChangesTheTray) {
    Rig rig;
    StartOptions hide;
    hide.showOnFirstArrival = false;
    MainWindow& w = rig.Start(hide);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.TrayIcon().IsPlugged());

    rig.mouse->Unplug();
    rig.Pump();
    EXPECT_FALSE(w.TrayIcon().IsPlugged());
    EXPECT_FALSE(w.isVisible());

    rig.mouse->Plug();
    rig.Pump();
    EXPECT_TRUE(w.TrayIcon().IsPlugged());
    EXPECT_FALSE(w.isVisible());

    // "Config" shows it; unplugging hides it again.
    w.TrayIcon().ConfigAction()->trigger();
    rig.Pump();
    EXPECT_TRUE(w.isVisible());
    rig.mouse->Unplug();
    rig.Pump();
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, UnsupportedFirmwareShowsRedAndTheMouseGetsNoCommands) {
    Rig rig(0x00FF);
    MainWindow& w = rig.Start();
    EXPECT_EQ(rig.Caption("Not Support Caption"),
              QString::fromStdString(LanguageText(kTextDeviceFirmwareDoesNotSupport)));
    EXPECT_EQ(w.MainSkin()->FindButton("HW Version")->styles[0].color, 0x0000FFu);
    EXPECT_EQ(w.MainSkin()->FindButton("Device Select Popup")->styles[0].color, 0x0000FFu);
    EXPECT_EQ(rig.Caption("Device Select Popup"), "ZARKEMO-4100");
    w.OnMainClick("Apply");
    rig.Pump();
    EXPECT_TRUE(rig.mouse->TrafficCommands().empty());
}

TEST(MainWindow, DemoModeShowsAVirtualDevice) {
    Rig rig(0);
    StartOptions demo;
    demo.demoMode = true;
    MainWindow& w = rig.Start(demo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(rig.Caption("SW/FW Version").startsWith("DEMO-SW: "));
    EXPECT_TRUE(rig.Caption("SW/FW Version").endsWith("FW: (Virtual Device)"));
    EXPECT_TRUE(rig.Caption("SW Version").startsWith("DEMO-SW: "));
    // Applying in demo mode has no mouse to fail on.
    w.OnMainClick("Apply");
    EXPECT_TRUE(rig.boxes.empty());
}

TEST(MainWindow, SelectProfileMessagesNeedTheGuardAndValidFields) {
    Rig rig;
    MainWindow& w = rig.Start();
    rig.mouse->ClearTraffic();
    w.PostWindowMessage(SelectProfileMessage{2, 0, w.MessageToken() + 1});  // foreign guard
    w.PostWindowMessage(SelectProfileMessage{5, 0, w.MessageToken()});      // no such profile
    w.PostWindowMessage(SelectProfileMessage{2, 1, w.MessageToken()});      // no device 1
    rig.Pump();
    EXPECT_TRUE(rig.mouse->TrafficCommands().empty());
    EXPECT_EQ(rig.Driver().ActiveProfile(), 0);

    w.PostSelectProfile(2, 0);
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 2);
    EXPECT_EQ(rig.Driver().HomeProfile(), 0);
    const std::vector<int> traffic = rig.mouse->TrafficCommands();
    ASSERT_FALSE(traffic.empty());
    EXPECT_EQ(traffic.front(), 2);
    EXPECT_EQ(traffic.back(), 7);
}

TEST(MainWindow, SelectProfileMessagesPostedTogetherAreWrittenOneAfterTheOther) {
    Rig rig;
    MainWindow& w = rig.Start();
    for (int i = 0; i < kProfileCount; ++i) {
        rig.Driver().Model().profiles[static_cast<std::size_t>(i)].settings.SetDpiValue(
            1, 1000 + 100 * i);
    }
    // Two programs' windows at once: the second switch waits for the first one's write (a
    // write begun inside another loses the mouse's echoes, and each lost echo waits 5000 ms).
    const std::int64_t start = rig.clock.NowMs();
    w.PostSelectProfile(2, 0);
    w.PostSelectProfile(3, 0);
    for (int i = 0; i < 20 && rig.DpiOnMouse(1) != 1300; ++i) {
        rig.Pump();
    }
    EXPECT_EQ(rig.Driver().ActiveProfile(), 3);
    EXPECT_EQ(rig.DpiOnMouse(1), 1300);
    EXPECT_LT(rig.clock.NowMs() - start, 5000);
}

TEST(MainWindow, ButtonActionsTypeTheTextOrOpenTheProgram) {
    Rig rig;
    MainWindow& w = rig.Start();
    ProfileImage& p = rig.Driver().Model().profiles[0];
    WriteUtf16Field(p.sendTexts[3], u"ab Cd", 520);
    WriteUtf16Field(p.launchPaths[4], u"/usr/bin/xterm", 520);
    // Bit 7 must be set, the guard must match, and 0xF0..0xF3 name no button.
    w.PostWindowMessage(ButtonActionMessage{{0x40 | 3, 0}, w.MessageToken()});
    w.PostWindowMessage(ButtonActionMessage{{0xC0 | 3, 0}, w.MessageToken() + 1});
    w.PostWindowMessage(ButtonActionMessage{{0xF3, 0}, w.MessageToken()});
    rig.Pump();
    EXPECT_TRUE(rig.typist->typed.empty());
    EXPECT_TRUE(rig.starter->opened.empty());

    // The mouse itself asks (a button-action report), for the text and for the program.
    rig.mouse->SendButtonAction(0xC0 | 3);
    rig.mouse->SendButtonAction(0x80 | 4);
    rig.mouse->SendButtonAction(0x80 | 5);  // no program stored: nothing
    rig.Pump();
    ASSERT_EQ(rig.typist->typed.size(), 1u);
    EXPECT_EQ(rig.typist->typed[0], u"ab Cd");
    ASSERT_EQ(rig.starter->opened.size(), 1u);
    EXPECT_EQ(rig.starter->opened[0], "/usr/bin/xterm");

    // A program that cannot be started says so.
    rig.starter->failure = "No such file: /usr/bin/xterm";
    rig.mouse->SendButtonAction(0x80 | 4);
    rig.Pump();
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_NE(rig.boxes[0].find("No such file"), std::string::npos);
}

TEST(MainWindow, ProfileSwitchingFollowsProgramWindowsButNotDuringBusyMode) {
    Rig rig;
    MainWindow& w = rig.Start();
    rig.Driver().Model().profiles[2].SetProgramPathText(u"/usr/bin/xterm");
    EXPECT_TRUE(w.ProfileSwitchingActive());

    rig.watcher->Create({11, 100, "/USR/BIN/XTERM"});  // case is ignored
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 2);
    rig.watcher->Destroy(11);
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 0);

    // Busy mode suspends switching and nests; only the last leave resumes it.
    w.Busy().SetBusy(false);
    w.Busy().SetBusy(false);
    EXPECT_FALSE(w.ProfileSwitchingActive());
    rig.watcher->Create({12, 101, "/usr/bin/xterm"});
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 0);
    w.Busy().SetBusy(true);
    EXPECT_TRUE(w.Busy().IsBusy());
    EXPECT_FALSE(w.ProfileSwitchingActive());
    w.Busy().SetBusy(true);
    w.Busy().SetBusy(true);  // a leave without an entry does nothing
    EXPECT_FALSE(w.Busy().IsBusy());
    EXPECT_TRUE(w.ProfileSwitchingActive());
    // The program that started during the write is switched to once it is over.
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 2);

    // Without a device nothing is watched.
    rig.mouse->Unplug();
    rig.Pump();
    EXPECT_FALSE(w.ProfileSwitchingActive());
    EXPECT_FALSE(rig.watcher->IsActive());
}

// A program that opens and closes many windows at once: the mouse gets one write for the switch,
// not one per window, and after a write it holds what the windows ask for then.
TEST(MainWindow, AStormOfProgramWindowsEndsOnWhatTheWindowsAskFor) {
    Rig rig;
    MainWindow& w = rig.Start();
    rig.Driver().Model().profiles[2].SetProgramPathText(u"/usr/bin/xterm");
    rig.mouse->ClearTraffic();
    for (uint64_t id = 100; id < 300; ++id) {
        rig.watcher->Create({id, 100, "/usr/bin/xterm"});
    }
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 2);
    const std::vector<int> traffic = rig.mouse->TrafficCommands();
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), 2), 1);

    // The windows close while a write runs: the home profile once it is over.
    w.Busy().SetBusy(false);
    for (uint64_t id = 100; id < 300; ++id) {
        rig.watcher->Destroy(id);
    }
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 2);
    w.Busy().SetBusy(true);
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 0);
}

TEST(MainWindow, BusyModeDisablesTheWindowsWidgetsAndRestoresThem) {
    Rig rig;
    MainWindow& w = rig.Start();
    QLineEdit* high = rig.Page().HighEdit();
    high->setEnabled(false);
    w.Busy().SetBusy(false);
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(child->isEnabled());
    }
    w.Busy().SetBusy(true);
    EXPECT_FALSE(high->isEnabled());  // it was disabled before
    EXPECT_TRUE(w.MainSkin()->Picture()->isEnabled());
}

TEST(MainWindow, LanguageChangeReachesEveryCaptionAndIsRemembered) {
    Rig rig;
    MainWindow& w = rig.Start();
    const auto ini = rig.config.path() / "config" / "config_main.ini";
    w.ChangeLanguage(3);
    SetCurrentLanguage(3);
    EXPECT_EQ(rig.Caption("Apply"), QString::fromStdString(LanguageText(kTextSave83)));
    EXPECT_EQ(w.TrayIcon().ConfigAction()->text(),
              QString::fromStdString(LanguageText(kTextConfiguration)));
    EXPECT_EQ(rig.Page().Page().FindButton("Double Click Caption")->caption,
              QString::fromStdString(LanguageText(kTextDoubleClick243)));
    EXPECT_EQ(rig.Caption("Language"), "Deutsch");
    EXPECT_EQ(IniReadString(ini, "Setting", "Language").value_or(""), "3");
    // The same language again writes nothing.
    std::filesystem::remove(ini);
    w.ChangeLanguage(3);
    EXPECT_FALSE(std::filesystem::exists(ini));
    SetCurrentLanguage(0);
}

TEST(MainWindow, DpiBoxEntriesReachTheMouseOnApplyAndOnOk) {
    Rig rig;
    MainWindow& w = rig.Start();
    Qx740rPage& page = rig.Page();
    page.DpiBox(true, false);
    EXPECT_TRUE(page.HighEdit()->isVisible());
    page.HighEdit()->setText("1200");
    page.DpiBox(false, true);
    w.OnMainClick("Apply");
    rig.Pump();
    EXPECT_EQ(rig.DpiOnMouse(1), 1200);
    EXPECT_EQ(page.Page().FindButton("DPI Setup Box")->checked, false);

    // The closed box's old entries are not written over a value that came afterwards (an
    // import, another profile shown).
    rig.Driver().Model().profiles[0].settings.SetDpiValue(1, 1400);
    w.OnMainClick("Apply");
    rig.Pump();
    EXPECT_EQ(rig.DpiOnMouse(1), 1400);

    // "Ok" with the box still open commits and writes it before the window hides.
    page.DpiBox(true, false);
    page.HighEdit()->setText("99999");
    page.LowEdit()->setText("");
    w.OnMainClick("Ok");
    rig.Pump();
    EXPECT_EQ(rig.DpiOnMouse(1), 1600);
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, ResetDropsTheEditsAndClicksRouteOnlyByTheExactName) {
    Rig rig;
    MainWindow& w = rig.Start();
    SettingsBlock& shown = rig.Driver().Model().profiles[0].settings;
    const int level = shown.DpiLevel();
    const int stored = shown.DpiValue(level);
    const int edited = stored == 1000 ? 1100 : 1000;
    shown.SetDpiValue(level, edited);
    rig.mouse->ClearTraffic();
    // Another case, a trailing space, a tab that is not used and a display-only control.
    for (const char* name : {"reset", "Reset ", "[Qor-Remove-Page-2]", "Device Caption"}) {
        w.OnMainClick(name);
    }
    EXPECT_EQ(shown.DpiValue(level), edited);
    w.OnMainClick("Reset");
    rig.Pump();
    EXPECT_EQ(shown.DpiValue(level), stored);
    EXPECT_EQ(rig.Page().Page().FindButton("DPI Setup Box")->caption,
              QString::number(stored) + " DPI");
    EXPECT_TRUE(rig.mouse->TrafficCommands().empty());
}

// The mouse's traffic count each time the window's busy mode began and ended.
struct BusyLog {
    BusyLog(MainWindow& w, const sim::SimMouse& mouse) {
        auto enter = w.Busy().onFirstEnter;
        auto leave = w.Busy().onLastLeave;
        w.Busy().onFirstEnter = [this, &mouse, enter] {
            entered.push_back(mouse.Traffic().size());
            enter();
        };
        w.Busy().onLastLeave = [this, &mouse, leave] {
            left.push_back(mouse.Traffic().size());
            leave();
        };
    }
    std::vector<std::size_t> entered;
    std::vector<std::size_t> left;
};

TEST(MainWindow, EveryWriteRunsInBusyModeAfterTheOpenEditsAreCommitted) {
    Rig rig;
    MainWindow& w = rig.Start();
    BusyLog busy(w, *rig.mouse);
    Qx740rPage& page = rig.Page();
    page.DpiBox(true, false);
    page.HighEdit()->setText("1300");
    rig.mouse->ClearTraffic();
    w.OnMainClick("Apply");
    rig.Pump();
    // The box's entry was in the profile before the first command went out.
    EXPECT_EQ(rig.DpiOnMouse(1), 1300);
    EXPECT_FALSE(page.DpiBoxShown());
    const std::size_t applied = rig.mouse->Traffic().size();
    ASSERT_GT(applied, 2u);
    EXPECT_EQ(busy.entered, std::vector<std::size_t>{0});
    EXPECT_EQ(busy.left, std::vector<std::size_t>{applied});

    // The switch to a program's profile and "RESET DEFAULT" too.
    rig.mouse->ClearTraffic();
    w.PostSelectProfile(1, 0);
    rig.Pump();
    w.OnMainClick("RESET DEFAULT");
    rig.Pump();
    ASSERT_EQ(busy.entered.size(), 3u);
    ASSERT_EQ(busy.left.size(), 3u);
    EXPECT_EQ(busy.entered[1], 0u);
    EXPECT_EQ(busy.entered[2], busy.left[1]);
    EXPECT_EQ(busy.left[2], rig.mouse->Traffic().size());
    EXPECT_EQ(rig.mouse->TrafficCommands().back(), 7);

    // The read of an arrival as well.
    rig.mouse->Unplug();
    rig.Pump();
    rig.mouse->ClearTraffic();
    busy.entered.clear();
    busy.left.clear();
    rig.mouse->Plug();
    rig.Pump();
    ASSERT_FALSE(busy.entered.empty());
    EXPECT_EQ(busy.entered[0], 0u);
    EXPECT_EQ(busy.left[0], 72u);
}

TEST(MainWindow, ResetDefaultAsksAndWritesTheFactoryProfile) {
    Rig rig;
    MainWindow& w = rig.Start();
    rig.Driver().Model().profiles[0].settings.SetDpiValue(1, 1500);
    w.OnMainClick("Apply");
    rig.Pump();
    ASSERT_EQ(rig.DpiOnMouse(1), 1500);

    rig.boxAnswer = 2;
    w.OnMainClick("RESET DEFAULT");
    rig.Pump();
    EXPECT_EQ(rig.DpiOnMouse(1), 1500);
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxes[0].rfind("skin_message.ini: ", 0), 0u);

    rig.boxAnswer = 1;
    w.OnMainClick("RESET DEFAULT");
    rig.Pump();
    ProfileImage factory = MakeFactoryImage(0);
    EXPECT_TRUE(std::equal(factory.settings.bytes.begin(), factory.settings.bytes.end(),
                           rig.mouse->Settings().begin()));
    EXPECT_TRUE(std::equal(factory.deviceImage.begin(), factory.deviceImage.end(),
                           rig.mouse->Buttons().begin()));
}

TEST(MainWindow, ExportThenImportRestoresTheProfileAndStoredFilesAreRefused) {
    Rig rig;
    MainWindow& w = rig.Start();
    ProfileImage& shown = rig.Driver().Model().profiles[0];
    shown.settings.SetDpiValue(0, 700);
    shown.host.SetWheelLines(9);
    const auto exported = rig.config.path() / "mine.QX740R";
    QString answer = QString::fromStdString(exported.string());
    w.fileDialogOverride = [&](bool, const QString&, const QString&) { return answer; };
    w.OnMainClick("Export");
    ASSERT_TRUE(std::filesystem::exists(exported));
    const std::vector<std::uint8_t> saved = ReadProfileFile(exported).image.ToBytes();

    shown = MakeFactoryImage(0);
    w.OnMainClick("Import");
    ProfileImage restored = rig.Driver().Model().profiles[0];
    restored.UpdateSum();
    EXPECT_EQ(restored.ToBytes(), saved);

    // The stored profile files are not export targets or import sources.
    const auto stored = ProfileFileName(rig.config.path() / "config", 0);
    const auto before = std::filesystem::last_write_time(stored);
    answer = QString::fromStdString(stored.string());
    shown.settings.SetDpiValue(0, 900);
    rig.boxes.clear();
    w.OnMainClick("Export");
    EXPECT_EQ(std::filesystem::last_write_time(stored), before);
    w.OnMainClick("Import");
    EXPECT_EQ(rig.Driver().Model().profiles[0].settings.DpiValue(0), 900);
    // Each refusal tells the user why nothing happened.
    ASSERT_EQ(rig.boxes.size(), 2u);
    for (const std::string& box : rig.boxes) {
        EXPECT_NE(box.find("one of the program's own profile files"), std::string::npos) << box;
        EXPECT_NE(box.find(stored.string()), std::string::npos) << box;
    }

    // A file that is no profile is refused with a reason.
    test::WriteText(rig.config.path() / "bad.QX740R", "not a profile");
    answer = QString::fromStdString((rig.config.path() / "bad.QX740R").string());
    w.OnMainClick("Import");
    ASSERT_FALSE(rig.boxes.empty());
    EXPECT_NE(rig.boxes.back().find("wrong length"), std::string::npos);
}

TEST(MainWindow, AProfileFileThatCannotBeSavedIsNamedInOneMessageBox) {
    Rig rig;
    MainWindow& w = rig.Start();
    // A folder in the file's place: the mouse can still be written, the file cannot.
    const auto stored = ProfileFileName(rig.config.path() / "config", 0);
    std::filesystem::remove(stored);
    std::filesystem::create_directory(stored);
    rig.boxes.clear();
    rig.Driver().Model().profiles[0].settings.SetDpiValue(1, 1100);
    w.OnMainClick("Apply");
    rig.Pump();
    EXPECT_EQ(rig.DpiOnMouse(1), 1100);
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_NE(rig.boxes[0].find("could not be saved"), std::string::npos) << rig.boxes[0];
    EXPECT_NE(rig.boxes[0].find(stored.string()), std::string::npos) << rig.boxes[0];

    // Once the file can be written again, an apply saves it and says nothing.
    std::filesystem::remove(stored);
    rig.boxes.clear();
    w.OnMainClick("Apply");
    rig.Pump();
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_EQ(ReadProfileFile(stored).image.settings.DpiValue(1), 1100);
}

}  // namespace
}  // namespace zk
