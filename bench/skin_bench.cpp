// Skin page speed: one mouse-move event (dispatch, repaint of the changed controls, flush) on a
// 902 x 495 page with 60 captioned controls, and building that page from its files.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <fstream>
#include <memory>

#include "skin/skin_page.h"

#include "support/private_runtime_dir.h"

namespace {

constexpr int kWidth = 902;
constexpr int kHeight = 495;
constexpr int kColumns = 10;
constexpr int kRows = 6;

// A skin folder with five textured page pictures and 60 controls on a 10 x 6 grid.
class BenchPage {
  public:
    BenchPage() {
        const QColor colours[] = {QColor(180, 180, 190), QColor(120, 200, 120),
                                  QColor(100, 120, 220), QColor(110, 110, 110),
                                  QColor(170, 170, 180)};
        const char* names[] = {"normal.bmp", "over.bmp", "down.bmp", "disable.bmp", "hide.bmp"};
        for (int i = 0; i < 5; ++i) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(colours[i]);
            QPainter p(&image);
            for (int y = 0; y < kHeight; y += 16) {
                p.fillRect(0, y, kWidth, 8, colours[i].darker(110));
            }
            p.end();
            image.save(dir_.filePath(names[i]), "BMP");
        }
        std::ofstream ini(dir_.filePath("page.ini").toStdString());
        ini << "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\n"
               "Disable=disable.bmp\nHide=hide.bmp\n[BUTTONPOS]\n";
        for (int i = 0; i < kColumns * kRows; ++i) {
            ini << i + 1 << "=Btn" << i << ", " << 10 + (i % kColumns) * 88 << ","
                << 10 + (i / kColumns) * 80 << ",80,30\n";
        }
    }
    std::filesystem::path Folder() const { return dir_.path().toStdString(); }

  private:
    QTemporaryDir dir_;
};

BenchPage& Page() {
    static BenchPage page;
    return page;
}

std::unique_ptr<zk::SkinPage> Build(QWidget* owner) {
    auto page = zk::SkinPage::CreateSkinPage(Page().Folder(), "page.ini", owner, nullptr,
                                             [](zk::SkinPage*, zk::SkinControl*) {});
    for (int i = 0; i < kColumns * kRows; ++i) {
        const std::string name = "Btn" + std::to_string(i);
        page->SetText(name, QStringLiteral("Button %1").arg(i));
    }
    return page;
}

// Each event moves the pointer from one control to the next: one control loses its hover look,
// the other gains it (two repaints with captions), then one flush.
void BM_MouseMoveEvent(benchmark::State& state) {
    QWidget owner;
    auto page = Build(&owner);
    int i = 0;
    for (auto _ : state) {
        const int x = 10 + (i % kColumns) * 88 + 40;
        const int y = 10 + ((i / kColumns) % kRows) * 80 + 15;
        page->Dispatch(x, y, false, true);
        ++i;
    }
    benchmark::DoNotOptimize(page->BackBuffer().constBits());
}
BENCHMARK(BM_MouseMoveEvent)->Unit(benchmark::kMicrosecond);

// A move inside the same control changes nothing: dispatch only.
void BM_MouseMoveNoChange(benchmark::State& state) {
    QWidget owner;
    auto page = Build(&owner);
    int i = 0;
    for (auto _ : state) {
        page->Dispatch(50 + (i & 7), 25, false, true);
        ++i;
    }
}
BENCHMARK(BM_MouseMoveNoChange)->Unit(benchmark::kMicrosecond);

void BM_BuildPage(benchmark::State& state) {
    QWidget owner;
    for (auto _ : state) {
        auto page = Build(&owner);
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_BuildPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    zk::test::PrivateRuntimeDir runtimeDir;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
