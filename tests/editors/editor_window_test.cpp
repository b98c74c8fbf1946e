// The editor window in each of its modes, on the generated skin pages (offscreen): the text
// editors, the colour dialog with its custom colour file, the game profile manager and the
// light-sync editor with a device that takes part in light sync.
#include "editors/editor_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "device/assignment_menu.h"
#include "device/utf16_field.h"
#include "editors/button_text_editor.h"
#include "editors/colour_choice.h"
#include "editors/colour_panel.h"
#include "editors/editor_host.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/skin_overlay.h"
#include "skin/skin_page.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// Takes the place of the program around the editors. Each call is kept in a field, and the
// editors' questions are answered from fields that a test fills before it opens the editor or
// changes between two clicks. Since the test's steps run while the editor is open, they can check
// after every click what the host has been told so far.
class RecordingHost : public EditorHost {
  public:
    // Keeps a balance, not a flag: it is 1 while one editor is open and back at 0 after closing,
    // so a missing or doubled close notice shows up as another number.
    void ModalChanged(bool open) override { modal += open ? 1 : -1; }
    void PauseProfileSwitching(bool pause) override { pauses.push_back(pause); }
    void PreviewColor(const ColorRequest& request) override { previews.push_back(request); }
    GameProfileSet ReadGameProfiles() override { return stored; }
    // The set becomes the stored one, so a later ReadGameProfiles gives it back, while `applied`
    // keeps the full sequence for tests that count how often the manager applied.
    void ApplyGameProfiles(const GameProfileSet& set) override {
        stored = set;
        applied.push_back(set);
    }
    // An import renames the profile only in `stored`, as if a file had brought a new name. Nothing
    // is handed back but success, so the manager can show "Imported" only if it reads the profiles
    // from the host again.
    bool TransferProfile(bool import, int profile, const fs::path& file) override {
        transfers.push_back({import, profile, file});
        if (import)
            stored.SetName(profile, u"Imported");
        return true;
    }
    std::vector<TopLevelWindow> ProgramsWithWindows() override { return windows; }
    WatchMode ProgramWatchMode() override { return watchMode; }
    // The record is copied at the time of the call, so later changes to the editor's data cannot
    // alter what was recorded. A null pointer is kept as an empty optional, which the cancel case
    // looks for.
    void SendLightSync(const LightSyncData* record, int final, int detail, int type) override {
        sent.push_back(
            {record ? std::optional<LightSyncData>(*record) : std::nullopt, final, detail, type});
    }
    int LightSyncDeviceTypes() override { return types; }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    // Records the proposed path and answers at once without a file dialog, which would wait for a
    // user. The answer is empty until a test sets `chosenFile`.
    std::optional<fs::path> ChooseProgramFile(QWidget*, const QString& proposed) override {
        proposedFiles.push_back(proposed);
        return chosenFile;
    }
    // Gives the same file as the program chooser, whatever the direction or proposed name, so one
    // `chosenFile` serves both an export and an import within a test.
    std::optional<fs::path> ChooseProfileFile(QWidget*, bool, const QString&) override {
        return chosenFile;
    }

    struct Transfer {
        bool import;
        int profile;
        fs::path file;
    };
    struct Sent {
        std::optional<LightSyncData> record;
        int final, detail, type;
    };
    int modal = 0;
    std::vector<bool> pauses;
    std::vector<ColorRequest> previews;
    GameProfileSet stored;
    std::vector<GameProfileSet> applied;
    std::vector<Transfer> transfers;
    std::vector<TopLevelWindow> windows;
    WatchMode watchMode = WatchMode::Windows;
    std::vector<Sent> sent;
    // One bit for each kind of device present; the light-sync test sets 1 | 4 for a keyboard and a
    // mouse pad. With 0 no device takes part.
    int types = 0;
    std::vector<QString> messages;
    std::vector<QString> proposedFiles;
    std::optional<fs::path> chosenFile;
};

class EditorWindowTest : public ::testing::Test {
  protected:
    // The tests compare captions with fixed English words such as "Assign a string" and "Breathe",
    // so the language must be set before an editor page is filled.
    void SetUp() override { SetCurrentLanguage(0); }
    // Runs `steps` inside the modal run of `open` and returns its result.
    int Run(const std::function<int()>& open, const std::function<void()>& steps) {
        // `open` blocks until the editor closes, so the steps are hooked to the signal that it has
        // opened, and they must end by closing it. The connection serves one opening only: without
        // that, a second Run in the same test would also replay the steps of the first.
        QObject::connect(&window, &EditorWindow::opened, &window, steps, Qt::SingleShotConnection);
        return open();
    }
    // Selecting everything first makes the typed text replace the old one. Real key events are
    // used instead of setText so that the field's own filters and limits act on each character, as
    // they do for a user.
    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void Key(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }
    // Works only while an editor is open, because Page() is null once it has closed, and only for
    // a control the page has, because the result is used without a check.
    QString Caption(const char* control) { return window.Page()->FindButton(control)->caption; }

    // Declared before the window, which is built with it: members are created in this order and
    // destroyed in reverse, so the host is there for the window's whole life.
    RecordingHost host;
    EditorWindow window{host, ZK_SKIN_DIR};
    test::TempDir dir;
};

// --- Launch-program and send-string editors -------------------------------------------------

TEST_F(EditorWindowTest, TextEditorConfirmsTheTypedTextAndEscapeRestoresTheOpeningText) {
    const int result = Run(
        [&] {
            return window.EditText("skin_send_string.ini", "old", "Assign a string",
                                   QString::fromStdString(LanguageText(kTextPleaseEnterTheString)),
                                   "hint");
        },
        [&] {
            EXPECT_EQ(host.modal, 1);
            EXPECT_EQ(Caption("Caption Title"), "Assign a string");
            EXPECT_EQ(Caption("Hint Caption"), "Please enter the string");
            EXPECT_FALSE(window.NameField()->isVisible());  // no "Profile name" on this page
            Type(window.TextField(), "typed");
            // Escape takes back the typing but leaves the editor open: the next steps type into
            // the same field again.
            Key(window.TextField(), Qt::Key_Escape);
            EXPECT_EQ(window.TextField()->text(), "old");
            Type(window.TextField(), "ab");
            Key(window.TextField(), Qt::Key_Return);
            window.Click("Ok");
        });
    EXPECT_EQ(result, 1);
    // The text must outlive the page: it is read here after the editor has closed and its controls
    // are gone.
    EXPECT_EQ(window.EditedText(), "ab");
    EXPECT_EQ(host.modal, 0);
    EXPECT_EQ(window.Page(), nullptr);  // the page is freed on closing

    EXPECT_EQ(Run([&] { return window.EditText("skin_send_string.ini", "x", "", "", ""); },
                  [&] { window.Click("Cancel"); }),
              2);
    // A page that cannot be loaded gives the same result as a cancel, so callers need no third
    // case. It is called without Run because no window opens here, and unused steps would stay
    // connected and run at the next opening.
    EXPECT_EQ(window.EditText("no_such_page.ini", "x", "", "", ""), 2);
}

TEST_F(EditorWindowTest, ProgramChooserTakesTheFullPathAndLongPathsAreRefusedWhole) {
    host.chosenFile = "/opt/games/shooter/bin/shooter";
    // The slash and kMaxPathUnits letters make a path exactly one unit over the limit, the
    // smallest length that has to be refused.
    const std::string longPath = "/" + std::string(kMaxPathUnits, 'p');
    const int result = Run(
        [&] {
            return window.EditText("skin_lanuch_program.ini", "/usr/bin/old", "Launch Program", "",
                                   "");
        },
        [&] {
            window.Click("browser");
            // The chooser is offered the path now in the field, so that it can start from there.
            EXPECT_EQ(host.proposedFiles.back(), "/usr/bin/old");
            EXPECT_EQ(window.TextField()->text(), "/opt/games/shooter/bin/shooter");
            // A chosen file whose path the profile cannot hold: refused, nothing cut.
            host.chosenFile = longPath;
            window.Click("browser");
            EXPECT_EQ(window.TextField()->text(), "/opt/games/shooter/bin/shooter");
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0],
                      QString::fromStdString(LanguageText(kTextThisPathIsLongerThan520)));
            // The same for a pasted one.
            QApplication::clipboard()->setText(QString::fromStdString(longPath));
            // With everything selected, the paste would replace the whole text. The old path still
            // being there afterwards therefore means that the paste was refused as a whole, not
            // merely added to a full field.
            window.TextField()->selectAll();
            window.TextField()->paste();
            EXPECT_EQ(window.TextField()->text(), "/opt/games/shooter/bin/shooter");
            EXPECT_EQ(host.messages.size(), 2u);
            window.Click("Ok");
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(window.EditedText(), "/opt/games/shooter/bin/shooter");
}

TEST_F(EditorWindowTest, AssignedTextsGoIntoTheButtonsBufferWithTheButtonInTheFirstEvent) {
    const int launch = FindAssignmentMenuItem("AssignLaunch");
    const int string = FindAssignmentMenuItem("AssignString");
    AssignmentSlot slot;
    slot.header.SetName(u"kept");
    ProfileImage::TextField buffer{};
    WriteUtf16Field(buffer, u"previous", kMaxPathUnits);

    // Run passes on an int, so the bool of EditButtonText is turned into the editor's own codes, 1
    // for confirmed and 2 for cancelled, and compared with 1 again outside.
    EXPECT_TRUE(Run([&] { return EditButtonText(window, string, 0, &slot, &buffer) ? 1 : 2; },
                    [&] {
                        EXPECT_EQ(Caption("Caption Title"), "Assign a string");
                        EXPECT_EQ(window.TextField()->text(), "previous");
                        Type(window.TextField(), "ab");
                        window.Click("Ok");
                    }) == 1);
    // The new text is shorter than "previous", so this also shows that nothing of the old text is
    // read behind it.
    EXPECT_EQ(ReadUtf16Field(buffer), u"ab");
    EXPECT_EQ(slot.assignment.FunctionCode(), 101);
    // The two bytes form one value, low byte first: 0xC0 and 0x30 give 0x30C0 for button 0. The
    // launch case below uses button 5 and ends in 0x85, which is 0x80 + 5, so the button number
    // sits in the low bits.
    EXPECT_EQ(slot.assignment.bytes[4] | slot.assignment.bytes[5] << 8, 0x30C0);
    EXPECT_EQ(slot.header.Name(), u"kept");

    EXPECT_TRUE(Run([&] { return EditButtonText(window, launch, 5, &slot, &buffer) ? 1 : 2; },
                    [&] {
                        Type(window.TextField(), "/usr/bin/xterm");
                        window.Click("Ok");
                    }) == 1);
    EXPECT_EQ(ReadUtf16Field(buffer), u"/usr/bin/xterm");
    EXPECT_EQ(slot.assignment.bytes[4] | slot.assignment.bytes[5] << 8, 0x3085);

    // An empty text or a cancelled editor changes nothing.
    const AssignmentSlot before = slot;
    EXPECT_FALSE(Run([&] { return EditButtonText(window, string, 1, &slot, &buffer) ? 1 : 2; },
                     [&] {
                         // Confirming with an empty field counts as no assignment: EditButtonText
                         // gives false although "Ok" was clicked.
                         window.TextField()->clear();
                         window.Click("Ok");
                     }) == 1);
    EXPECT_FALSE(Run([&] { return EditButtonText(window, string, 1, &slot, &buffer) ? 1 : 2; },
                     [&] {
                         Type(window.TextField(), "zz");
                         window.Click("Cancel");
                     }) == 1);
    EXPECT_EQ(slot, before);
    EXPECT_EQ(ReadUtf16Field(buffer), u"/usr/bin/xterm");
    // "Copy" is a menu item without a text. The call has to return false by itself: it is made
    // without steps, so an editor opened here would have nobody to close it.
    EXPECT_FALSE(EditButtonText(window, FindAssignmentMenuItem("Copy"), 1, &slot, &buffer));
}

// --- Colour dialog ----------------------------------------------------------------------------

ColorRequest RequestFor(uint32_t colour) {
    ColorRequest r;
    r.bytes[ColorRequest::kCustom] = 1;
    // Colours are passed as 0x00BBGGRR throughout these tests, so 0x0000FF is red and 0xFF0000 is
    // blue.
    r.SetColor(colour);
    return r;
}

TEST_F(EditorWindowTest, TypedComponentValuesAreClampedAndPreviewed) {
    const fs::path file = dir / kCustomColorFileName;
    ColorRequest request = RequestFor(0x000000);
    const int result =
        Run([&] { return window.ChooseColor("skin_color_choice.ini", request, file); },
            [&] {
                DigitEdit* red = window.ComponentField(0);
                ASSERT_TRUE(red->isVisible());
                // The value is held to the range of one colour byte, so 300 becomes 255 instead of
                // being cut to 30 or wrapping round to 44.
                Type(red, "300");
                EXPECT_EQ(red->text(), "255");
                Type(red, "x");  // letters are dropped
                EXPECT_EQ(red->text(), "255");
                // The hex field shows red first, the reverse of the stored order: the stored
                // 0x0000FF appears as FF0000. The slider must follow the typed value as well.
                EXPECT_EQ(Caption("rgb_edit"), "FF0000");
                EXPECT_EQ(window.Page()->FindButton("red")->trackValue, 255);
                window.Click("Ok");
            });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(request.Color(), 0x0000FFu);  // pure red: 0x00BBGGRR
    ASSERT_FALSE(host.previews.empty());
    EXPECT_EQ(host.previews.back().Color(), 0x0000FFu);
    // Nothing was stored in a custom colour: no file is written.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(EditorWindowTest, AStoredCustomColourIsWrittenAndComesBack) {
    const fs::path file = dir / kCustomColorFileName;
    ColorRequest request = RequestFor(0x123456);
    Run([&] { return window.ChooseColor("skin_color_choice.ini", request, file); },
        [&] {
            // The ninth swatch is black, the first empty one: the colour goes there.
            window.Click("AppendToUser");
            window.Click("Ok");
        });
    const std::string text = test::ReadText(file);
    EXPECT_NE(text.find("ColorI=123456\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ColorA=0000FF\n"), std::string::npos) << text;

    // A new dialog (as after a restart) reads it back and chooses that swatch.
    ColorRequest other = RequestFor(0x123456);
    Run([&] { return window.ChooseColor("skin_color_choice.ini", other, file); },
        [&] {
            EXPECT_EQ(window.Page()->FindButton("UserDef9")->swatchColor, 0x123456u);
            // The dialog checks the swatch that holds the colour it was opened with, here the one
            // just read from the file.
            EXPECT_TRUE(window.Page()->IsChecked("UserDef9"));
            window.Click("Cancel");
        });
}

TEST_F(EditorWindowTest, ADamagedColourFileGivesDefaultsAndIsKeptUntilAColourIsStored) {
    const fs::path file = dir / kCustomColorFileName;
    // One good line, one with a value that is not hex, and one with a letter no swatch has. Each
    // swatch falls back on its own: A is taken from the file, B keeps its default because its
    // value is bad, and C keeps its default because its line is absent.
    const std::string damaged = "ColorA=00FF00\nColorB=zz\nColorX=ABCDEF\n";
    test::WriteText(file, damaged);
    ColorRequest request = RequestFor(0x0000FF);
    Run([&] { return window.ChooseColor("skin_color_choice.ini", request, file); },
        [&] {
            EXPECT_EQ(window.Page()->FindButton("UserDef1")->swatchColor, 0x00FF00u);
            EXPECT_EQ(window.Page()->FindButton("UserDef2")->swatchColor, 0x007FFFu);
            EXPECT_EQ(window.Page()->FindButton("UserDef3")->swatchColor, 0x00FFFFu);
            window.Click("UserDef5");  // a colour is chosen, none stored
            window.Click("Ok");
        });
    EXPECT_EQ(request.Color(), 0xFF0000u);
    // Even after "Ok" the file is the same byte for byte. Writing it back merely for choosing a
    // colour would replace the lines that could not be read with defaults.
    EXPECT_EQ(test::ReadText(file), damaged);
}

TEST_F(EditorWindowTest, CancelRestoresTheColourTheDialogOpenedWith) {
    ColorRequest request = RequestFor(0x00FF00);
    const ColorRequest before = request;
    const int result =
        Run([&] { return window.ChooseColor("skin_color_choice.ini", request, dir / "c.txt"); },
            [&] {
                window.Click("UserDef1");
                window.Click("UserDef5");
                EXPECT_EQ(host.previews.back().Color(), 0xFF0000u);
                window.Click("Exit");
            });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(request, before);
    // Cancelling sends the opening request as one more preview, since the earlier clicks have
    // already changed what is shown. The whole request is compared, not only its colour.
    EXPECT_EQ(host.previews.back(), before);
}

TEST(ColourChoiceTest, SwatchClicksStoreChooseAndAppend) {
    CustomColors custom = DefaultCustomColors();
    ColourChoice c(RequestFor(0x00FFFF), custom);
    c.ChooseSwatchForColour();
    EXPECT_EQ(c.ChosenSwatch(), 2);  // yellow is the third colour
    // Ctrl stores the current colour without changing it, and needs no preview.
    EXPECT_FALSE(c.ClickSwatch(3, true));
    EXPECT_EQ(c.Custom()[3], 0x00FFFFu);
    EXPECT_EQ(c.Colour(), 0x00FFFFu);
    // The result tells the caller whether to preview: true here because the click changed the
    // current colour to that of the fifth swatch, blue.
    EXPECT_TRUE(c.ClickSwatch(4, false));
    EXPECT_EQ(c.Colour(), 0xFF0000u);
    EXPECT_EQ(RgbHexText(0x0000FF), "FF0000");

    // The ninth swatch as the spectrum: chosen by a click, ignores Ctrl, never stored into.
    ColorRequest spectrum = RequestFor(0x111111);
    spectrum.bytes[ColorRequest::kSpectrumSlot] = 1;
    ColourChoice s(spectrum, custom);
    s.ChooseSwatchForColour();
    // No swatch holds 0x111111, so none is chosen, which is given as -1.
    EXPECT_EQ(s.ChosenSwatch(), -1);
    s.ClickSwatch(ColourChoice::kSpectrumSwatch, true);
    EXPECT_TRUE(s.SpectrumShown());
    EXPECT_FALSE(s.AppendEnabled());
    // A Ctrl click on an ordinary swatch would have stored 0x111111 here; index 8 keeps its 0
    // because the spectrum takes its place.
    EXPECT_EQ(s.Custom()[8], 0u);
    EXPECT_EQ(s.Colour(), 0x111111u);

    // Appending with no swatch chosen and none empty disables the button.
    for (auto& colour : custom)
        colour = 0x010101;
    // Black, the value 0, marks an empty swatch. With all of them at 0x010101 none is empty, and
    // 0x222222 matches none, so AppendToUser finds no place for the colour.
    ColourChoice full(RequestFor(0x222222), custom);
    full.ChooseSwatchForColour();
    full.AppendToUser();
    EXPECT_FALSE(full.AppendEnabled());
}

// --- Game profile manager -----------------------------------------------------------------------

GameProfileSet SampleSet() {
    GameProfileSet set;
    // Indexes start at 0 but the names at 1, so index 1 is "Profile 2" and belongs to the control
    // "Profile2". The number is made from a single character, which works for up to nine profiles.
    for (int i = 0; i < kProfileCount; ++i)
        set.SetName(i, u"Profile " + std::u16string(1, static_cast<char16_t>(u'1' + i)));
    set.SetPath(1, u"/usr/bin/racer");
    set.SetSelected(1);
    return set;
}

TEST_F(EditorWindowTest, ProfileManagerEditsNamesAndPathsAndSelectsTheProfile) {
    GameProfileSet set = SampleSet();
    host.stored = set;
    host.chosenFile = "/usr/bin/xterm";
    const int result =
        Run([&] { return window.ManageGameProfiles("skin_profile_manager.ini", set); },
            [&] {
                EXPECT_EQ(host.pauses, std::vector<bool>{true});
                EXPECT_TRUE(window.Page()->IsChecked("Profile2"));
                EXPECT_EQ(window.TextField()->text(), "/usr/bin/racer");
                EXPECT_EQ(Caption("Profile3_1"), "PROFILE 3");
                EXPECT_EQ(Caption("Caption Switch Mode"),
                          QString::fromStdString(LanguageText(kTextProfilesFollowProgramsBy)));
                window.Click("Profile3");
                EXPECT_EQ(window.NameField()->text(), "Profile 3");
                Type(window.NameField(), "Shooter with a long name!");  // 25 characters
                Key(window.NameField(), Qt::Key_Return);
                // Names are cut to 20 characters, unlike paths, which are refused whole. The space
                // after "long" is the twentieth and is kept.
                EXPECT_EQ(window.NameField()->text(), "Shooter with a long ");
                EXPECT_EQ(Caption("Profile3"), "Shooter with a long ");
                // The chooser stores its path at once.
                window.Click("browser");
                EXPECT_EQ(window.TextField()->text(), "/usr/bin/xterm");
                Type(window.TextField(), "/typed/path");
                Key(window.TextField(), Qt::Key_Escape);
                // Escape goes back to the last stored path, the one from the chooser, not to the
                // path that was shown when the manager opened.
                EXPECT_EQ(window.TextField()->text(), "/usr/bin/xterm");
                // Going to another profile and back refills the field from the set, which shows
                // that the path was stored with Profile3 and the typed one was dropped.
                window.Click("Profile1");
                window.Click("Profile3");
                EXPECT_EQ(window.TextField()->text(), "/usr/bin/xterm");
                window.Click("Ok");
            });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(set.Selected(), 2);
    EXPECT_EQ(set.Name(2), u"Shooter with a long ");
    EXPECT_EQ(set.Path(2), u"/usr/bin/xterm");
    // The caller writes the confirmed set; the manager applies only on "Profile Apply" and
    // "Import".
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
}

TEST_F(EditorWindowTest, CancelKeepsOnlyWhatApplyAndImportApplied) {
    GameProfileSet set = SampleSet();
    host.stored = set;
    host.chosenFile = "/tmp/exported.QX740R";
    host.watchMode = WatchMode::Processes;
    const int result =
        Run([&] { return window.ManageGameProfiles("skin_profile_manager.ini", set); },
            [&] {
                EXPECT_EQ(Caption("Caption Switch Mode"),
                          QString::fromStdString(LanguageText(kTextNoX11WindowsProfilesFollow)));
                Type(window.NameField(), "Applied");
                Key(window.NameField(), Qt::Key_Return);
                window.Click("Profile Apply");
                window.Click("Export");
                window.Click("Profile4");
                window.Click("Import");
                EXPECT_EQ(Caption("Profile4"), "Imported");
                // Return confirms this name in the manager's working set only. It comes after the
                // last apply, so "Cancel" must drop it.
                Type(window.NameField(), "Discarded");
                Key(window.NameField(), Qt::Key_Return);
                window.Click("Cancel");
            });
    EXPECT_EQ(result, 2);
    // Cancel goes back to the last applied state, not to the set the manager opened with: the name
    // sent by "Profile Apply" and the one brought by "Import" stay. The selected profile is 3
    // because it was already selected when the import applied the set.
    EXPECT_EQ(set.Name(1), u"Applied");
    EXPECT_EQ(set.Name(3), u"Imported");
    EXPECT_EQ(set.Selected(), 3);
    ASSERT_EQ(host.transfers.size(), 2u);
    EXPECT_FALSE(host.transfers[0].import);
    EXPECT_EQ(host.transfers[0].profile, 1);
    EXPECT_TRUE(host.transfers[1].import);
    EXPECT_EQ(host.transfers[1].profile, 3);
    EXPECT_EQ(host.applied.size(), 2u);
}

TEST_F(EditorWindowTest, ProgramsWithOpenWindowsAreOfferedByTheirNames) {
    TopLevelWindow xterm{1, 100, "/usr/bin/xterm"};
    TopLevelWindow wine{2, 200, "/usr/lib/wine/wine64-preloader"};
    wine.program.processId = 200;
    wine.program.executable = "/usr/lib/wine/wine64-preloader";
    // Under Wine the executable is the loader, the same for each Windows program, so the offered
    // name and path come from the first argument, split at backslashes.
    wine.program.arguments = {"C:\\Games\\Foo\\foo.exe"};
    TopLevelWindow secondXterm{3, 101, "/usr/bin/xterm"};
    host.windows = {xterm, wine, secondXterm};
    GameProfileSet set = SampleSet();
    Run([&] { return window.ManageGameProfiles("skin_profile_manager.ini", set); },
        [&] {
            const auto choices = window.RunningProgramChoices();
            // Three windows give two choices, since both xterm windows have the same path. The
            // choices are in order of name: foo.exe comes first although an xterm window is listed
            // before it.
            ASSERT_EQ(choices.size(), 2u);
            EXPECT_EQ(choices[0].name, "foo.exe");
            EXPECT_EQ(choices[0].path, "C:\\Games\\Foo\\foo.exe");
            EXPECT_EQ(choices[1].name, "xterm");
            EXPECT_EQ(choices[1].path, "/usr/bin/xterm");
            // Choosing from the menu stores the program's path in the selected profile.
            QTimer::singleShot(0, [] {
                // The menu runs a loop of its own inside the click on "Running Programs", which
                // returns only when the menu closes. This step must therefore be queued before the
                // click, and it runs once that loop handles events.
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                menu->setActiveAction(menu->actions().at(1));
                QTest::keyClick(menu, Qt::Key_Return);
            });
            window.Click("Running Programs");
            EXPECT_EQ(window.TextField()->text(), "/usr/bin/xterm");
            window.Click("Ok");
        });
    EXPECT_EQ(set.Path(1), u"/usr/bin/xterm");
}

// --- Light-sync editor -------------------------------------------------------------------------

TEST_F(EditorWindowTest, LightSyncEditorPreviewsEveryChangeAndGatesTheColourControls) {
    LightSyncData data = LightSyncData::Defaults();  // effect 1 "Breathe", single colour
    data.SetDeviceMask(1u << 5);                     // a chassis bit, no chassis present
    host.types = 1 | 4;                              // a keyboard and a mouse pad
    const LightSyncData before = data;
    const int result = Run([&] { return window.EditLightSync("skin_synchronize.ini", data); },
                           [&] {
                               ASSERT_FALSE(host.sent.empty());
                               // The devices show the current settings as soon as the editor
                               // opens, before anything is changed.
                               EXPECT_EQ(host.sent.back().record, before);
                               EXPECT_EQ(host.sent.back().detail, 1);
                               EXPECT_EQ(Caption("Light Effect Select"), "Breathe");
                               SkinPage& page = *window.Page();
                               EXPECT_TRUE(page.IsEnabled("Device Icon Keyboard"));
                               EXPECT_FALSE(page.IsEnabled("Device Icon Chassis"));
                               // The icon of an absent device is neither enabled nor checked,
                               // although its bit is set in the record.
                               EXPECT_FALSE(page.IsChecked("Device Icon Chassis"));

                               window.Click("Device Icon Keyboard");
                               EXPECT_EQ(host.sent.back().type, 0);
                               // A click changes only the bit of its own device. The chassis bit
                               // stays, giving 0x20 | 0x01 = 0x21, so a device that is absent now
                               // keeps its setting for later.
                               EXPECT_EQ(host.sent.back().record->DeviceMask(), (1u << 5) | 1u);

                               // Colour controls depend on the effect and on the mode together:
                               // this effect turns them off even in single-colour mode, while
                               // effect 0 below has them on in single-colour mode and off in RGB
                               // mode. For effect 0 the speed slider goes the opposite way.
                               window.ChooseLightEffect(2);  // "Colorful cycle"
                               EXPECT_FALSE(page.IsEnabled("UserDef1"));
                               EXPECT_FALSE(page.IsEnabled("red"));
                               EXPECT_FALSE(window.ComponentField(0)->isEnabled());
                               window.ChooseLightEffect(0);  // "All light" in single-colour mode
                               EXPECT_TRUE(page.IsEnabled("UserDef1"));
                               EXPECT_FALSE(page.IsEnabled("Light Speed TrackBar"));
                               window.Click("Led RGB Mode");
                               EXPECT_FALSE(page.IsEnabled("UserDef1"));
                               EXPECT_TRUE(page.IsEnabled("Light Speed TrackBar"));
                               window.Click("Led Single Mode");
                               window.Click("UserDef4");  // green
                               EXPECT_EQ(host.sent.back().record->Color(), 0x00FF00u);
                               window.Click("Ok");
                           });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(data.Color(), 0x00FF00u);
    EXPECT_EQ(data.Effect(), 0);
    EXPECT_EQ(data.DeviceMask(), (1u << 5) | 1u);
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));

    // Cancel: the working copy stays and the devices drop the preview.
    const LightSyncData saved = data;
    Run([&] { return window.EditLightSync("skin_synchronize.ini", data); },
        [&] {
            window.ChooseLightEffect(3);
            window.Click("Cancel");
        });
    EXPECT_EQ(data, saved);
    // The last call carries no record at all instead of the old settings, and type -1 instead of
    // the number of one device.
    EXPECT_FALSE(host.sent.back().record.has_value());
    EXPECT_EQ(host.sent.back().type, -1);
}

}  // namespace
}  // namespace zk
