// The editor window plugged into the main window, on Qt's offscreen platform against the
// in-process simulated mouse: "Profile Management" edits the profiles' names and programs and
// switching follows them (paused while the manager runs), the assignment menu's "Assign a string"
// fills the button's text, and a device page's colour choice keeps its custom colours in the
// configuration folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <algorithm>

#include "app/assignment_menu_plugins.h"
#include "app/assignment_menu_popup.h"
#include "app/device_pages/qx740r_page.h"
#include "app/editor_plugins.h"
#include "app/main_window.h"
#include "device/assignment_menu.h"
#include "device/mouse_driver.h"
#include "device/utf16_field.h"
#include "editors/editor_window.h"
#include "platform/fakes/fake_desktop_mouse_settings.h"
#include "platform/fakes/fake_window_watcher.h"
#include "qorlib/language_table.h"
#include "skin/skin_overlay.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

struct Rig {
    Rig() { world.AddMouse(0x0100).Plug(); }
    ~Rig() { window.reset(); }

    MainWindow& Start() {
        AppServices s;
        s.hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        auto watcherOwned = std::make_unique<FakeWindowWatcher>();
        watcher = watcherOwned.get();
        s.watcher = std::move(watcherOwned);
        s.mouseSettings = std::make_unique<FakeDesktopMouseSettings>();
        s.fontInstalled = [](const std::string&) { return false; };
        s.clock = &clock;
        AppFolders f;
        f.skinDir = ZK_SKIN_DIR;
        f.configDir = config.path() / "config";
        f.iconFolders = {fs::path(ZK_SKIN_DIR).parent_path()};
        MainWindowPlugins plugins;
        macros.Install(plugins);
        editors.Install(plugins);
        window = std::make_unique<MainWindow>(std::move(s), StartOptions{}, f, std::move(plugins));
        window->messageBoxOverride = [this](const std::string&, const QString& message) {
            boxes.push_back(message);
            return 1;
        };
        EXPECT_EQ(window->Start(), MainWindow::StartResult::kRunning);
        window->FinishStartUp();
        Pump();
        return *window;
    }
    void Pump() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            clock.Advance(5);
        }
    }
    // Runs `steps` once the next editor has opened.
    void WhenEditorOpens(const std::function<void(EditorWindow&)>& steps) {
        EditorWindow* editor = editors.Editor();
        ASSERT_NE(editor, nullptr);
        QObject::connect(
            editor, &EditorWindow::opened, editor, [editor, steps] { steps(*editor); },
            Qt::SingleShotConnection);
    }
    Qx740rDriver& Driver() { return *dynamic_cast<Qx740rDriver*>(window->Device(0)); }
    fs::path ConfigDir() const { return config.path() / "config"; }

    FakeClock clock;
    test::TempDir config;
    sim::SimWorld world{clock};
    FakeWindowWatcher* watcher = nullptr;
    MacroWindowPlugin macros;
    EditorWindowPlugin editors;
    std::vector<QString> boxes;
    std::unique_ptr<MainWindow> window;
};

void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(EditorPlugins, ProfileManagementNamesAProfilesProgramAndSwitchingFollowsIt) {
    SetCurrentLanguage(0);
    Rig rig;
    MainWindow& w = rig.Start();
    rig.Driver().Model().profiles[1].SetProgramPathText(u"/usr/bin/racer");
    ASSERT_TRUE(w.ProfileSwitchingActive());
    bool pausedWhileOpen = false;
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        pausedWhileOpen = !w.ProfileSwitchingActive();
        // A game named by another profile starts while the manager is open: no switch.
        rig.watcher->Create({20, 200, "/usr/bin/racer"});
        editor.Click("Profile3");
        Type(editor.NameField(), "Shooter");
        Type(editor.TextField(), "/usr/bin/xterm");
        editor.Click("Ok");
    });
    w.OnMainClick("Profile Management");
    rig.Pump();
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_TRUE(w.ProfileSwitchingActive());
    EXPECT_EQ(rig.Driver().ActiveProfile(), 0);
    // The chosen profile is shown; names and paths are in the profiles.
    EXPECT_EQ(rig.Driver().ShownProfile(), 2);
    EXPECT_EQ(w.MainSkin()->FindButton("Profile Select")->caption, "PROFILE3");
    const ProfileImage* third = rig.Driver().ProfileRef(2);
    EXPECT_EQ(third->NameText(), u"Shooter");
    EXPECT_EQ(third->ProgramPathText(), u"/usr/bin/xterm");
    // A watcher that looks for programs learns which ones.
    const auto& wanted = rig.watcher->wantedPrograms;
    EXPECT_NE(std::find(wanted.begin(), wanted.end(), u"/usr/bin/xterm"), wanted.end());
    EXPECT_NE(std::find(wanted.begin(), wanted.end(), u"/usr/bin/racer"), wanted.end());

    // Starting the program switches the mouse to its profile; closing it returns home.
    rig.watcher->Create({21, 201, "/usr/bin/xterm"});
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 2);
    rig.watcher->Destroy(21);
    rig.Pump();
    EXPECT_EQ(rig.Driver().ActiveProfile(), 0);

    // Cancel changes nothing.
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        Type(editor.NameField(), "Other");
        editor.Click("Cancel");
    });
    w.OnMainClick("Profile Management");
    rig.Pump();
    EXPECT_EQ(rig.Driver().ProfileRef(2)->NameText(), u"Shooter");

    // This mouse takes no part in light sync: "Light Sync" opens nothing.
    bool opened = false;
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        opened = true;
        editor.Finish(2);
    });
    w.OnMainClick("Light Sync");
    rig.Pump();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(w.MainSkin()->IsEnabled("Light Sync"));
}

TEST(EditorPlugins, AStringAssignedFromTheMenuFillsTheButtonsTextAndCaption) {
    SetCurrentLanguage(0);
    Rig rig;
    rig.Start();
    // This program's menu never shows the item (it is one of the menu's hidden items); the path
    // behind it is chosen here as the menu would choose it.
    QAction stringItem;
    stringItem.setData(FindAssignmentMenuItem("AssignString"));
    rig.macros.Popup()->SetChooser([&](QMenu* menu, const QPoint&) {
        EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("AssignString")), nullptr);
        return &stringItem;
    });
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        EXPECT_EQ(editor.TextField()->text(), "");
        Type(editor.TextField(), "ab");
        editor.Click("Ok");
    });
    auto& page = *dynamic_cast<Qx740rPage*>(rig.Driver().Pages());
    page.Page().FireEvent("Btn6");
    rig.Pump();
    const int button = 5;
    EXPECT_EQ(ReadUtf16Field(*rig.Driver().SendText(button, -1)), u"ab");
    const AssignmentSlot* slot = rig.Driver().ButtonSlot(button, -1);
    EXPECT_EQ(slot->assignment.FunctionCode(), 101);
    EXPECT_EQ(slot->assignment.bytes[ButtonAssignment::kEvents], 0xC0 | button);
    EXPECT_EQ(page.ButtonCaption(button), "ab");
    EXPECT_EQ(page.Page().FindButton("Btn6")->caption, "ab");

    // Cancelled, the button keeps its text.
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        EXPECT_EQ(editor.TextField()->text(), "ab");
        Type(editor.TextField(), "changed");
        editor.Click("Cancel");
    });
    page.Page().FireEvent("Btn6");
    rig.Pump();
    EXPECT_EQ(ReadUtf16Field(*rig.Driver().SendText(button, -1)), u"ab");
}

TEST(EditorPlugins, ColourChoiceKeepsCustomColoursInTheConfigurationFolder) {
    SetCurrentLanguage(0);
    Rig rig;
    MainWindow& w = rig.Start();
    const fs::path file = rig.ConfigDir() / "customDefineColor.txt";
    const std::string damaged = "ColorA=nonsense\n\x01\x02";
    test::WriteText(file, damaged);

    // A damaged file gives the default swatches; a typed 300 shows as 255. Nothing stored: the
    // file stays as it was.
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        EXPECT_EQ(editor.Page()->FindButton("UserDef1")->swatchColor, 0x0000FFu);
        DigitEdit* red = editor.ComponentField(0);
        red->setFocus();
        red->selectAll();
        QTest::keyClicks(red, "300");
        EXPECT_EQ(red->text(), "255");
        editor.Click("Ok");
    });
    uint32_t colour = 0x000000;
    EXPECT_TRUE(w.ChooseColour(colour, 0, nullptr));
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(test::ReadText(file), damaged);

    // A colour stored in a custom swatch is written, and the next dialog (as after a restart)
    // shows it.
    colour = 0x123456;
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        editor.Click("AppendToUser");
        editor.Click("Ok");
    });
    EXPECT_FALSE(w.ChooseColour(colour, 0, nullptr));  // the colour itself did not change
    const std::string written = test::ReadText(file);
    EXPECT_NE(written.find("ColorI=123456\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ColorA=0000FF\n"), std::string::npos) << written;
    uint32_t shown = 0;
    rig.WhenEditorOpens([&](EditorWindow& editor) {
        shown = editor.Page()->FindButton("UserDef9")->swatchColor;
        editor.Click("Cancel");
    });
    EXPECT_FALSE(w.ChooseColour(colour, 0, nullptr));
    EXPECT_EQ(shown, 0x123456u);
}

}  // namespace
}  // namespace zk
