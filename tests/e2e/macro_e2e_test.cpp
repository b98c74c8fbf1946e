// The assignment menu and the macro window as a user meets them: real pointer and keyboard input
// on a private X display, the program against the simulated mouse, and the mouse's memory checked
// through the simulator.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "device/preset_assignments.h"
#include "device/profile_image.h"
#include "e2e/e2e_session.h"
#include "macro/macro_files.h"
#include "platform/linux/x11_key_capture.h"
#include "qorlib/atomic_file.h"
#include "support/atspi/accessibility_bus.h"

namespace zk::e2e {
namespace {

const QString kMacroWindow = QStringLiteral("^ZARKEMO-4100 Macro$");

// The button's record (254 bytes) in the simulator's button memory.
QByteArray SimRecord(E2eSession& s, int button) {
    const QByteArray memory = QByteArray::fromHex(s.SimDump()["buttons"].toString().toLatin1());
    return memory.mid(static_cast<qsizetype>(ButtonRecordOffset(button)),
                      static_cast<qsizetype>(ButtonAssignment::kSize));
}

QByteArray Bytes(const ButtonAssignment& a) {
    return QByteArray(reinterpret_cast<const char*>(a.bytes.data()),
                      static_cast<qsizetype>(a.bytes.size()));
}

// Gives back an environment variable of this test program as it was (after setting it to `value`
// when one is given).
class ScopedEnv {
  public:
    explicit ScopedEnv(const char* name)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    ScopedEnv(const char* name, const QByteArray& value) : ScopedEnv(name) { qputenv(name, value); }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The server's time stamps of the key events on the session's display, seen by a client of the
// test's own, the way the program sees them.
class KeyTimes {
  public:
    explicit KeyTimes(const QString& display) : display_("DISPLAY", display.toLocal8Bit()) {
        capture_.SetCallback([this](const HookKey& key) {
            times.push_back(key.time);
            return false;
        });
        installed = capture_.SetKeyboardHook(true);
    }
    // Waits, events flowing, until `count` key events were seen.
    bool WaitFor(size_t count) {
        return E2eSession::WaitFor([&] { return times.size() >= count; }, kWaitMs);
    }

    bool installed = false;
    std::vector<uint32_t> times;

  private:
    ScopedEnv display_;
    X11KeyCapture capture_;
};

class MacroE2e : public E2eTest {
  protected:
    // Opens the assignment menu of a button and picks an item with the keyboard.
    bool Choose(const QString& button, const QStringList& keys) {
        if (!s.ClickDevicePage(button))
            return false;
        // The menu is a popup of its own; give it the moment to map.
        E2eSession::WaitFor([] { return false; }, 500);
        return s.Keys(keys);
    }
    // Clicks a key field (or the macro manager's record switch) and waits until the keyboard is
    // held for it, so the next key is its own.
    bool FocusKeyField(const QString& page, const QString& field) {
        s.WaitForLog(QString(), 0);  // gathers what the program wrote so far
        const qsizetype from = s.Log().size();
        return s.ClickInWindow(kMacroWindow, page, field) &&
               s.WaitForLog("keyboard grabbed", kWaitMs, from);
    }
    bool StartRecording() { return FocusKeyField("skin_macro_manager.ini", "BUTTON_Start_Record"); }
    bool ClickMacro(const QString& control) {
        return s.ClickInWindow(kMacroWindow, "skin_macro_manager.ini", control);
    }
    // Waits until the simulated mouse holds a record for `button` (0-based) that `done` accepts;
    // `record` holds the last record read.
    bool WaitRecord(int button, const std::function<bool(const ButtonAssignment&)>& done,
                    ButtonAssignment& record) {
        return E2eSession::WaitFor(
            [&] {
                const QByteArray bytes = SimRecord(s, button);
                if (bytes.size() != static_cast<qsizetype>(ButtonAssignment::kSize))
                    return false;
                std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
                return done(record);
            },
            kWaitMs);
    }
    static std::vector<MacroEvent> Events(const ButtonAssignment& record) {
        std::vector<MacroEvent> events;
        for (size_t i = 0; i < record.EventCount(); ++i)
            events.push_back(record.Event(i));
        return events;
    }
};

TEST_F(MacroE2e, CopyFromTheEditorGroupReachesTheMouse) {
    ASSERT_TRUE(StartShown());
    // Macro Manager, Multimedia, Windows, Editor; in it Cut, Copy.
    ASSERT_TRUE(Choose("Btn4", {"Down", "Down", "Down", "Down", "Right", "Down", "Return"}));
    ASSERT_TRUE(s.ClickMain("Apply"));
    const QByteArray copy = Bytes(PresetAssignment(23));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimRecord(s, 3) == copy; }, kWaitMs))
        << SimRecord(s, 3).toHex().toStdString();
}

TEST_F(MacroE2e, TheLastClickIsRefusedAndNothingChanges) {
    ASSERT_TRUE(StartShown());
    const QByteArray before = SimRecord(s, 0);
    ASSERT_TRUE(s.ClickDevicePage("Btn1"));
    ASSERT_TRUE(WaitWindow(kMessageBox));
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMessageBox, false));
    ASSERT_TRUE(s.ClickMain("Apply"));
    E2eSession::WaitFor([] { return false; }, 1000);
    EXPECT_EQ(SimRecord(s, 0), before);
}

TEST_F(MacroE2e, ARecordedMacroIsAppliedToButtonFive) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(Choose("Btn5", {"Down", "Return"}));  // Macro Manager
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(ClickMacro("BUTTON_New"));
    ASSERT_TRUE(s.TypeText("hello"));
    ASSERT_TRUE(s.Keys({"Return"}));
    ASSERT_TRUE(StartRecording());
    KeyTimes typed(s.Display());
    ASSERT_TRUE(typed.installed);
    ASSERT_EQ(s.RunOnDisplay("xdotool", {"type", "--delay", "150", "hello"}), 0);
    ASSERT_TRUE(typed.WaitFor(10));
    // STOP is the REC control clicked again where the pointer still is: no motion between the
    // two clicks.
    ASSERT_TRUE(ClickMacro("BUTTON_Start_Record"));
    ASSERT_TRUE(ClickMacro("BUTTON_LoopTimes_Until_Press"));
    ASSERT_TRUE(ClickMacro("Ok"));
    ASSERT_TRUE(WaitWindow(kMacroWindow, false));
    ASSERT_TRUE(s.ClickMain("Apply"));

    ButtonAssignment record;
    ASSERT_TRUE(WaitRecord(
        4, [](const ButtonAssignment& r) { return r.Category() == kCategoryMacro; }, record));
    EXPECT_EQ(record.Kind(), kCategoryMacro | kKindRepeatUntilPress);
    std::vector<MacroEvent> keys;
    std::vector<int> delays;
    for (const MacroEvent e : Events(record)) {
        if (IsDelayEvent(e))
            delays.push_back(e & kMaxDelayMs);
        else
            keys.push_back(e);
    }
    // h e l l o: ten key rows, a delay between each two.
    EXPECT_EQ(keys, (std::vector<MacroEvent>{0x000B, 0x400B, 0x0008, 0x4008, 0x000F, 0x400F, 0x000F,
                                             0x400F, 0x0012, 0x4012}));
    // Each delay is the pause the server saw between the two keys (within 20 ms).
    ASSERT_EQ(typed.times.size(), 10u);
    ASSERT_EQ(delays.size(), 9u);
    for (size_t i = 0; i < delays.size(); ++i) {
        const int pause = static_cast<int>(typed.times[i + 1] - typed.times[i]);
        EXPECT_LE(std::abs(delays[i] - pause), 20)
            << "delay " << i << ": recorded " << delays[i] << " ms, typed " << pause << " ms";
    }

    // Pressed on the mouse, the button plays the recorded keys to the computer.
    ASSERT_FALSE(s.Sim({"press", "5"}).isNull());
    std::vector<int> played;
    E2eSession::WaitFor(
        [&] {
            played.clear();
            for (const QJsonValue& v : s.SimDump()["hostEvents"].toArray()) {
                const QJsonObject e = v.toObject();
                if (e["button"].toInt() == 5 && e["event"].toString() == "key-down")
                    played.push_back(e["code"].toInt());
            }
            return played.size() >= 5;
        },
        kWaitMs);
    EXPECT_EQ(played, (std::vector<int>{0x0B, 0x08, 0x0F, 0x0F, 0x12}));

    // The store keeps the macro under its name.
    const MacroStoreFileResult store =
        ReadMacroStoreFile((s.ConfigDir() + "/macro.qor").toStdString());
    ASSERT_TRUE(store.Valid());
    ASSERT_EQ(store.image.count, 1);
    EXPECT_EQ(store.image.slots[0].header.Name(), u"hello");
}

TEST_F(MacroE2e, ADamagedStoreIsKeptAndTheUserIsTold) {
    const std::string file = (s.ConfigDir() + "/macro.qor").toStdString();
    std::vector<uint8_t> damaged(30004, 0x5A);
    ASSERT_TRUE(WriteFileAtomically(file, damaged));
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(Choose("Btn5", {"Down", "Return"}));
    ASSERT_TRUE(WaitWindow(kMessageBox));
    EXPECT_EQ(ReadFileBytes(file + ".bad").value_or(std::vector<uint8_t>{}), damaged);
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(ClickMacro("Cancel"));
    EXPECT_TRUE(ReadMacroStoreFile(file).Valid());
}

// Ctrl+C typed into the shortcut page's key field, the Ctrl switch on, Apply: the mouse holds the
// combination key as Ctrl down and the key C.
TEST_F(MacroE2e, CtrlCInTheShortcutPageReachesTheMouse) {
    ASSERT_TRUE(StartShown());
    // The menu's last items: Shortcut, then Disable.
    ASSERT_TRUE(Choose("Btn6", {"Up", "Up", "Return"}));
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(FocusKeyField("skin_shortcut.ini", "Single Key"));
    ASSERT_EQ(s.RunOnDisplay("xdotool", {"key", "ctrl+c"}), 0);
    ASSERT_TRUE(s.ClickInWindow(kMacroWindow, "skin_shortcut.ini", "Ctrl"));
    ASSERT_TRUE(s.ClickInWindow(kMacroWindow, "skin_shortcut.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMacroWindow, false));
    ASSERT_TRUE(s.ClickMain("Apply"));

    ButtonAssignment record;
    ASSERT_TRUE(WaitRecord(
        5, [](const ButtonAssignment& r) { return r.Kind() == kCategoryShortcut; }, record))
        << SimRecord(s, 5).left(16).toHex().toStdString();
    EXPECT_EQ(Events(record), (std::vector<MacroEvent>{0x0100, 0, 0, 0, 0x0006}));
}

// The key pages' records as the mouse holds them: "A" repeated 10 times at 20 ms, and the right
// button's fire at the fastest speed, 3 clicks.
TEST_F(MacroE2e, KeyboardRepeatAndFireButtonReachTheMouse) {
    ASSERT_TRUE(StartShown());
    auto setNumber = [&](const char* page, const char* edit, const char* value) {
        return s.ClickInWindow(kMacroWindow, page, edit) && s.Keys({"ctrl+a"}) && s.TypeText(value);
    };
    ASSERT_TRUE(Choose("Btn7", {"Up", "Up", "Up", "Return"}));  // Keyboard repeat
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(FocusKeyField("skin_fire_keyboard.ini", "btn"));
    ASSERT_EQ(s.RunOnDisplay("xdotool", {"key", "a"}), 0);
    ASSERT_TRUE(setNumber("skin_fire_keyboard.ini", "speed", "20"));
    ASSERT_TRUE(setNumber("skin_fire_keyboard.ini", "times", "10"));
    ASSERT_TRUE(s.ClickInWindow(kMacroWindow, "skin_fire_keyboard.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMacroWindow, false));

    ASSERT_TRUE(Choose("Btn8", {"Up", "Up", "Up", "Up", "Return"}));  // Fire button
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(s.ClickInWindow(kMacroWindow, "skin_fire_button.ini", "btn"));
    E2eSession::WaitFor([] { return false; }, 500);   // the chooser is a popup of its own
    ASSERT_TRUE(s.Keys({"Down", "Down", "Return"}));  // Left, Right
    ASSERT_TRUE(setNumber("skin_fire_button.ini", "speed", "300"));
    ASSERT_TRUE(setNumber("skin_fire_button.ini", "times", "3"));
    ASSERT_TRUE(s.ClickInWindow(kMacroWindow, "skin_fire_button.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMacroWindow, false));
    ASSERT_TRUE(s.ClickMain("Apply"));

    auto hasCategory = [](uint8_t category) {
        return [category](const ButtonAssignment& r) { return r.Category() == category; };
    };
    ButtonAssignment keys;
    EXPECT_TRUE(WaitRecord(6, hasCategory(kCategoryKeyRepeat), keys));
    EXPECT_EQ(keys.Category(), kCategoryKeyRepeat);
    EXPECT_EQ(Events(keys), (std::vector<MacroEvent>{0x0004, 0xC014, 0x4004, 0xC014}));
    EXPECT_EQ(keys.RepeatCount(), 10);
    ButtonAssignment fire;
    EXPECT_TRUE(WaitRecord(7, hasCategory(kCategoryFireButton), fire));
    EXPECT_EQ(fire.Category(), kCategoryFireButton);
    EXPECT_EQ(Events(fire), (std::vector<MacroEvent>{0x2002, 0xC0FF, 0x6002, 0xC0FF}));
    EXPECT_EQ(fire.RepeatCount(), 3);
}

// The event list names the keys in the desktop's layout, as a screen reader reads the list: with a
// German layout the key on the scan code of Y is "Z" (and is still recorded as the key it is).
TEST_F(MacroE2e, WithAGermanLayoutTheKeyOfYIsNamedZ) {
    ASSERT_EQ(s.RunOnDisplay("setxkbmap", {"de"}), 0);
    // The program serves its controls on a private session bus.
    const ScopedEnv display("DISPLAY", s.Display().toLocal8Bit());
    const ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS");
    const ScopedEnv a11y("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.IsRunning()) << bus.Error().toStdString();
    s.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    s.SetEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(Choose("Btn5", {"Down", "Return"}));
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(ClickMacro("BUTTON_New"));
    ASSERT_TRUE(s.Keys({"Return"}));
    ASSERT_TRUE(StartRecording());
    // The German z lies on the key that is Y on a US keyboard.
    ASSERT_EQ(s.RunOnDisplay("xdotool", {"key", "z"}), 0);
    const test::AtspiResult row =
        test::RunAtspi({"--timeout", "30", "wait", "list item", "1 Z Down"}, 60000);
    EXPECT_EQ(row.exitCode, 0) << row.err.toStdString();
    if (row.exitCode != 0) {
        const test::AtspiResult all = test::RunAtspi({"--app", "zarkemo-4100", "list"}, 60000);
        std::fprintf(stderr, "controls:\n%s\n", qPrintable(all.out));
    }
    ASSERT_TRUE(ClickMacro("BUTTON_Start_Record"));
    ASSERT_TRUE(ClickMacro("Ok"));
    ASSERT_TRUE(WaitWindow(kMacroWindow, false));
    const MacroStoreFileResult store =
        ReadMacroStoreFile((s.ConfigDir() + "/macro.qor").toStdString());
    ASSERT_TRUE(store.Valid());
    ASSERT_EQ(store.image.count, 1);
    ASSERT_GE(store.image.slots[0].assignment.EventCount(), 1u);
    EXPECT_EQ(store.image.slots[0].assignment.Event(0), 0x001C);  // the keyboard's Y usage
}

// The first keys typed right after another window took the focus reach that window, although Qt
// reports the lost focus a moment later than the window manager moves it.
TEST_F(MacroE2e, WhileRecordingAnotherWindowWithTheFocusGetsWhatIsTyped) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(Choose("Btn5", {"Down", "Return"}));
    ASSERT_TRUE(WaitWindow(kMacroWindow));
    ASSERT_TRUE(ClickMacro("BUTTON_New"));
    ASSERT_TRUE(s.Keys({"Return"}));
    ASSERT_TRUE(StartRecording());

    // A peer window opens and takes the focus while the recording runs.
    QProcess* peer = StartTextPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(s.RunOnDisplay("xdotool", {"type", "--delay", "60", "abc"}), 0);
    ASSERT_TRUE(s.Keys({"Return"}));
    EXPECT_EQ(PeerLine(peer).toStdString(), "abc");
}

}  // namespace
}  // namespace zk::e2e
