// The update window and the firmware update driver on the simulated mouse (firmware 0100; the
// test build's built-in stand-in is 0101), offscreen.
#include "update/update_window.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "device/device_wiring.h"
#include "device/mouse_driver.h"
#include "firmware/builtin_firmware.h"
#include "platform/clock.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_page.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"
#include "update/loader_recovery_offer.h"
#include "update/loopback_http_server.h"
#include "update/online_update.h"
#include "update/update_list.h"
#include "update/update_run.h"

namespace zk {
namespace {

struct Host : DeviceHost, UpdateWindowHost {
    DeviceFirmwareUpdate* update = nullptr;
    DeviceDriver* device = nullptr;
    int count = -1;
    bool FirmwareUpdateRunning() const override { return update->Running(); }
    bool IsBeingUpdated(const DeviceDriver& d) const override { return update->IsBeingUpdated(d); }
    bool IsHeldByLoader(const DeviceDriver& d) const override { return update->IsHeldByLoader(d); }
    void ShowPlainMessage(const std::string&) override {}
    std::vector<DeviceDriver*> UpdateDevices() override { return {device}; }
    DeviceDriver* CurrentUpdateDevice() override { return device; }
    void SetUpdateCount(int n) override { count = n; }
    QWidget* UpdateWindowAnchor() override { return nullptr; }
};

struct Rig {
    explicit Rig(uint16_t version = 0x0100) : mouse(world.AddMouse(version)) {
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        update = std::make_unique<DeviceFirmwareUpdate>(*hid, wait, progress);
        host.update = update.get();
        dev =
            std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock), dir.path(), nullptr, &host);
        host.device = dev.get();
        deviceWiring = ConnectDevice(*hid, *dev);
        loaderWiring = ConnectLoader(*hid, update->Kind2());
        driver = std::make_unique<FirmwareUpdateDriver>(*update, progress);
        window = std::make_unique<UpdateWindow>(ZK_SKIN_DIR, host, *driver);
        SetCurrentLanguage(0);
        world.Loader().SetVersionAfterFlash(0x0101);
        mouse.Plug();
        wait.WaitUntil([&] { return dev->IsPlugged() && dev->IsProfileLoaded(); }, 5000);
        SetMessageBoxHandler([this](QWidget*, const std::string& skin, const QString& message,
                                    const QString&, const QString& detail) {
            boxes.push_back({skin, message.toStdString(), detail.toStdString()});
            return answer;
        });
        QObject::connect(window.get(), &UpdateWindow::StateShown,
                         [this](int id) { states.push_back(id); });
    }
    ~Rig() {
        SetMessageBoxHandler(nullptr);
        window.reset();
        loaderWiring.Disconnect();
        deviceWiring.Disconnect();
    }
    // Runs `step` once the modal window shows, then closes it when still open.
    int Show(bool internalStart, std::function<void()> step) {
        QTimer::singleShot(0, window.get(), [this, step] {
            step();
            window->reject();
        });
        return window->ShowUpdateWindow(internalStart);
    }

    struct Box {
        std::string skin, message, detail;
    };
    FakeClock clock;
    EventWait wait{clock};
    test::TempDir dir;
    sim::SimWorld world{clock};
    sim::SimMouse& mouse;
    std::unique_ptr<HidController> hid;
    UpdateProgress progress;
    std::unique_ptr<DeviceFirmwareUpdate> update;
    Host host;
    std::unique_ptr<Qx740rDriver> dev;
    DeviceWiring deviceWiring;
    LoaderWiring loaderWiring;
    std::unique_ptr<FirmwareUpdateDriver> driver;
    std::unique_ptr<UpdateWindow> window;
    std::vector<Box> boxes;
    std::vector<int> states;
    int answer = kMessageOk;
};

TEST(UpdateWindow, OlderMouseIsCountedListedUncheckedAndFlashedWithTheStatesInOrder) {
    Rig rig;
    ASSERT_TRUE(rig.dev->IsPlugged());
    ASSERT_TRUE(rig.window->RecountUpdates());
    EXPECT_EQ(1, rig.host.count);
    EXPECT_TRUE(rig.window->UpdateListCaption().contains("V: 1.01"));

    rig.Show(false, [&] {
        ASSERT_FALSE(rig.window->LocalMode());
        SkinPage& list = *rig.window->ListPage();
        EXPECT_TRUE(rig.window->ItemCaption(1).contains("V: 1.01"));
        EXPECT_TRUE(rig.window->ItemCaption(2).isEmpty());
        EXPECT_FALSE(list.IsChecked("DeviceSel1"));
        EXPECT_FALSE(list.IsEnabled("Update"));
        EXPECT_FALSE(list.IsEnabled("Download"));
        // Pressed as a click would: the item is a toggle of its own.
        ASSERT_TRUE(list.PressButton(*list.FindButton("DeviceSel1")));
        EXPECT_TRUE(list.IsChecked("DeviceSel1"));
        EXPECT_TRUE(list.IsEnabled("Update"));
        ASSERT_TRUE(list.PressButton(*list.FindButton("Update")));
        EXPECT_TRUE(rig.window->ProgressPageShown());
    });
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn, kTextDataVerification,
                                kTextDeviceReboot, kTextFirmwareUpdateIsSuccessful}),
              rig.states);
    EXPECT_TRUE(rig.boxes.empty());  // the listed built-in update flashes without a question
    const auto& flash = rig.world.Loader().Flash().Flash();
    const auto image = BuiltInFirmwareImage();
    EXPECT_TRUE(std::equal(image.begin() + 0xC000, image.begin() + 0xF800, flash.begin() + 0xC000));
    EXPECT_EQ(0x0101, rig.dev->Version());
    EXPECT_EQ(0, rig.host.count);
}

TEST(UpdateWindow, ChosenFilesThatWouldHarmTheMouseAreRefusedWithoutLoaderTraffic) {
    Rig rig(0x0101);  // up to date: the window opens on the progress page with "Borwse"
    const std::string program = ":03C0000002C0403B\n:00000001FF\n";  // sums to FE05
    struct Case {
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", program},          // wrong sum
        {"HK-QX740R-VB58LNW-191025-1.00-0100-0000.hex", ":00000001FF\n"},  // empty image
        {"HK-QX740R-VB58LNW-191025-2.00-0200-FE05.hex", program},          // version 0200
        {"HK-QX740R-VB58LNW-191025-1.00-0100-FE05.hex",                    // data below C000
         ":03B0000002C0404B\n:00000001FF\n"},
    };
    rig.window->RecountUpdates();
    EXPECT_EQ(0, rig.host.count);
    for (const Case& c : cases) {
        const auto path = rig.dir / c.name;
        test::WriteText(path, c.text);
        rig.window->SetFilePicker([path](const DeviceDriver&) { return path.string(); });
        rig.boxes.clear();
        rig.Show(false, [&] {
            ASSERT_TRUE(rig.window->LocalMode());
            rig.window->ProgressPage()->FireEvent("Borwse");
            EXPECT_EQ(path.string(), rig.window->PathEdit()->text().toStdString());
        });
        ASSERT_EQ(1u, rig.boxes.size()) << c.name;
        EXPECT_EQ("skin_message_hint.ini", rig.boxes[0].skin) << c.name;
        EXPECT_EQ("Firmware file error!", rig.boxes[0].message) << c.name;
        EXPECT_EQ(0, rig.world.Loader().RequestCount()) << c.name;
    }
}

TEST(UpdateWindow, InstallerStartsAPauseAfterItsStateTextWhileTheWindowKeepsWorking) {
    Rig rig(0x0101);  // up to date: only the newer program is listed
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString folder = QStringLiteral("/download1707/QV/Twin Play Device/");
    const QByteArray installer(4096, 'i');
    test::LoopbackHttpServer server;
    server.Set(folder + "update.ini",
               {200,
                "[Update]\nVersion=1.0.1.0\nInstaller=zarkemo-4100_1.0.1_amd64.deb\nSize=4096\n"
                "SHA256=" +
                    QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() + "\n",
                {},
                0});
    server.Set(folder + "zarkemo-4100_1.0.1_amd64.deb", {200, installer, {}, 0});
    OnlineUpdate::Options options;
    options.current = {1, 0, 0, 0};
    OnlineUpdate online(OnlineUpdateSettings{true, server.Base()}, options);
    bool checked = false;
    QObject::connect(&online, &OnlineUpdate::CheckFinished, [&](bool) { checked = true; });
    online.CheckForUpdate();
    EventWait().WaitUntil([&] { return checked; }, 20000);
    ASSERT_TRUE(online.Available());

    FakeClock pauseClock(1000);
    UpdateWindow window(ZK_SKIN_DIR, rig.host, *rig.driver, &online);
    window.SetClock(pauseClock);
    std::vector<int> states;
    std::int64_t shownAt = -1;
    std::int64_t startedAt = -1;
    bool eventsFlowedInThePause = false;
    QObject::connect(&window, &UpdateWindow::StateShown, [&](int id) {
        states.push_back(id);
        if (id == kTextStartTheInstaller) {
            shownAt = pauseClock.NowMs();
            QTimer::singleShot(0, &window, [&] { eventsFlowedInThePause = startedAt < 0; });
        }
    });
    std::string started;
    window.SetInstallerStarter([&](const std::string& path, const std::function<bool()>&) {
        startedAt = pauseClock.NowMs();
        started = path;
        return 1;
    });
    QTimer::singleShot(0, &window, [&] {
        SkinPage& list = *window.ListPage();
        ASSERT_TRUE(list.PressButton(*list.FindButton("DeviceSel1")));
        ASSERT_TRUE(list.PressButton(*list.FindButton("Update")));
        window.reject();
    });
    window.ShowUpdateWindow(false);
    qunsetenv("XDG_CACHE_HOME");

    EXPECT_EQ((std::vector<int>{kTextDataDownload233, kTextDataDownloadIsComplete,
                                kTextStartTheInstaller, kTextSetupStartsUp}),
              states);
    EXPECT_TRUE(QString::fromStdString(started).endsWith("zarkemo-4100_1.0.1_amd64.deb"));
    ASSERT_GE(shownAt, 0);
    EXPECT_GE(startedAt - shownAt, 500);
    EXPECT_TRUE(eventsFlowedInThePause);
}

// The update run's view, as lines of what it was told.
struct RecordingView : UpdateRunView {
    void ShowProgress(int, int, int) override {}
    void ShowState(int textId) override { states.push_back(textId); }
    void ShowItem(const QString& caption) override { items.push_back(caption); }
    void ShowPath(const QString& path) override { paths.push_back(path); }
    void AllowCancel(bool allowed) override { cancellable.push_back(allowed); }
    std::vector<int> states;
    QStringList items;
    QStringList paths;
    std::vector<bool> cancellable;
};

TEST(UpdateList, OfferStartsUncheckedAndTheChoiceLastsUntilTheMouseLeaves) {
    Rig rig;
    UpdateList list(rig.host, *rig.driver, nullptr);
    EXPECT_EQ(1, list.Recount());
    EXPECT_EQ(1, rig.host.count);
    list.Fill("EN");
    EXPECT_EQ(1, list.SlotAt(0).item);
    EXPECT_TRUE(list.SlotAt(0).caption.contains("V: 1.01"));
    EXPECT_FALSE(list.SlotAt(0).checked);
    EXPECT_EQ(-1, list.SlotAt(1).item);
    EXPECT_FALSE(list.AnySelected(false));

    list.SetChecked(0, true);
    list.SetChecked(1, true);  // an unused slot stays unused
    EXPECT_TRUE(list.AnySelected(false));
    EXPECT_FALSE(list.AnySelected(true));  // built-in firmware is not downloaded
    EXPECT_EQ(std::vector<int>{1}, list.SelectedItems());
    list.ClearSlots();
    list.Recount();
    list.Fill("EN");
    EXPECT_TRUE(list.SlotAt(0).checked);  // the choice outlives the window

    rig.mouse.Unplug();
    rig.wait.WaitUntil([&] { return !rig.dev->IsPlugged(); }, 5000);
    EXPECT_EQ(0, list.Recount());
    EXPECT_FALSE(list.IsOffered(*rig.dev));
    rig.mouse.Plug();
    rig.wait.WaitUntil([&] { return rig.dev->IsPlugged() && rig.dev->IsProfileLoaded(); }, 5000);
    EXPECT_EQ(1, list.Recount());
    list.Fill("EN");
    EXPECT_FALSE(list.SlotAt(0).checked);
}

TEST(UpdateRun, FlashesTheCheckedItemsInOrderAndEndsOnce) {
    Rig rig;
    UpdateList list(rig.host, *rig.driver, nullptr);
    RecordingView view;
    UpdateRun run(list, *rig.driver, view);
    int ended = 0;
    run.SetRunEnded([&] { ++ended; });
    list.Recount();
    list.Fill("EN");
    list.SetChecked(0, true);

    run.Begin();
    EXPECT_TRUE(run.Process(list.SelectedItems(), {}, false));
    EXPECT_EQ(0, ended);
    run.End();
    EXPECT_EQ(1, ended);
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn, kTextDataVerification,
                                kTextDeviceReboot, kTextFirmwareUpdateIsSuccessful}),
              view.states);
    ASSERT_EQ(1, view.items.size());
    EXPECT_TRUE(view.items[0].contains("V: 1.01"));
    EXPECT_EQ(0x0101, rig.dev->Version());
    EXPECT_EQ(0, list.Count());  // recounted after the run
}

TEST(UpdateRun, AnExitAskedForFirstStartsNoFlash) {
    Rig rig;
    UpdateList list(rig.host, *rig.driver, nullptr);
    RecordingView view;
    UpdateRun run(list, *rig.driver, view);
    list.Recount();
    list.Fill("EN");
    list.SetChecked(0, true);
    run.EndForExit();
    EXPECT_FALSE(run.Process(list.SelectedItems(), {}, false));
    EXPECT_EQ(-1, run.FlashOne(rig.dev.get(), true));
    EXPECT_TRUE(view.states.empty());
    EXPECT_EQ(0, rig.world.Loader().RequestCount());
    EXPECT_EQ(0x0100, rig.dev->Version());
}

TEST(LoaderRecoveryOffer, DueWheneverALoaderWaitsUnshownUntilTheUserDeclinesIt) {
    using Facts = LoaderRecoveryOffer::Facts;
    const Facts waiting{true, false, false, false, false};
    struct Case {
        const char* what;
        Facts facts;
        bool due;
    };
    const Case cases[] = {
        {"a loader waits, nothing shows", waiting, true},
        {"no loader", {false, false, false, false, false}, false},
        {"an update runs", {true, true, false, false, false}, false},
        {"the mouse is back", {true, false, true, false, false}, false},
        {"a window shows", {true, false, false, true, false}, false},
    };
    for (const Case& c : cases) {
        LoaderRecoveryOffer offer;
        EXPECT_EQ(c.due, offer.Due(c.facts)) << c.what;
        EXPECT_FALSE(offer.Pending()) << c.what;
    }

    LoaderRecoveryOffer offer;
    EXPECT_FALSE(offer.Due({true, false, false, false, true}));  // a modal dialog in the way
    EXPECT_TRUE(offer.Pending());
    EXPECT_TRUE(offer.Due(waiting));
    offer.WindowClosed(false);  // the failed run's window: not an answer to the offer
    EXPECT_TRUE(offer.Due(waiting));
    offer.WindowClosed(true);  // the offer itself closed unused
    EXPECT_FALSE(offer.Due(waiting));
    EXPECT_FALSE(offer.Due({false, false, false, false, false}));  // the loader left
    EXPECT_TRUE(offer.Due(waiting));                               // and came back
}

}  // namespace
}  // namespace zk
