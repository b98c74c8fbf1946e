// The main window's speed: one pointer motion over the device page (the page's dispatch, the
// repaint of the controls whose look changes, and the widget's paint), measured in process on the
// offscreen platform against the simulated mouse. Goal: 1 ms or less per pointer event.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/device_pages/qx740r_page.h"
#include "app/main_window.h"
#include "platform/fakes/fake_desktop_mouse_settings.h"
#include "platform/fakes/fake_window_watcher.h"
#include "skin/skin_picture.h"
#include "support/private_runtime_dir.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace {

using namespace zk;

// Integer division drops a half: edges 10 and 21 give 15.
QPoint Centre(const SkinControl& b) {
    return QPoint((b.main.rect.left + b.main.rect.right) / 2,
                  (b.main.rect.top + b.main.rect.bottom) / 2);
}

// Everything up to the loop is setup and stays out of the measured time. The window is declared
// after the clock, the simulated world and the temporary folder, so it is destroyed before them;
// it uses the clock through a plain pointer.
void BM_PointerMotionOverDevicePage(benchmark::State& state) {
    FakeClock clock;
    test::TempDir config;
    sim::SimWorld world{clock};
    world.AddMouse().Plug();
    AppServices s;
    s.hid = std::make_unique<HidController>(world.Bus().CreateBackend());
    s.watcher = std::make_unique<FakeWindowWatcher>();
    s.mouseSettings = std::make_unique<FakeDesktopMouseSettings>();
    s.fontInstalled = [](const std::string&) { return false; };
    s.clock = &clock;
    AppFolders f;
    f.skinDir = ZK_SKIN_DIR;
    f.configDir = config.path();
    MainWindow window(std::move(s), StartOptions{}, f);
    if (window.Start() != MainWindow::StartResult::kRunning) {
        state.SkipWithError("the main window did not start");
        return;
    }
    window.FinishStartUp();
    // The cast gives null for another kind of page, and that null passes through the lookups to
    // the single check below.
    auto* page = dynamic_cast<Qx740rPage*>(window.Device(0)->Pages());
    SkinPicture* picture = page != nullptr ? page->Page().Picture() : nullptr;
    const SkinControl* a = page != nullptr ? page->Page().FindButton("Btn1") : nullptr;
    const SkinControl* b = page != nullptr ? page->Page().FindButton("Btn3") : nullptr;
    if (picture == nullptr || a == nullptr || b == nullptr) {
        state.SkipWithError("no device page");
        return;
    }
    const QPoint points[] = {Centre(*a), Centre(*b)};
    int i = 0;
    for (auto _ : state) {
        // The low bit of `i` alternates the targets: 0 gives Btn1, 1 gives Btn3, 2 gives Btn1
        // again. Each motion thus lands on the other control, whereas a repeated point would leave
        // the look unchanged.
        const QPointF at(points[i++ & 1]);
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent and repaint both finish before they return, so their work falls inside the
        // iteration. A plain update() would wait for an event loop that does not run here.
        QApplication::sendEvent(picture, &move);
        picture->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerMotionOverDevicePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which chooses its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zk::test::PrivateRuntimeDir runtimeDir;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
