// Fuzzes a whole skin page file: the input is the page's INI text, laid beside small pictures
// that the page may name ("n.bmp" for Normal, "o.bmp", "d.bmp", "x.bmp", "h.bmp" and the mask
// "m.bmp"), and the page is built on an offscreen window, drawn with every control and its
// window shape made from the mask. A skin folder is outside input: nothing it says may crash the
// program or make it draw outside its pictures.
#include <QApplication>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "skin/skin_control.h"
#include "skin/skin_page.h"

namespace fs = std::filesystem;

namespace {

// A 24-bit Windows bitmap of one colour with a darker frame, so controls have pixels to change.
std::vector<char> Bitmap(int width, int height, uint8_t shade) {
    const int row = (width * 3 + 3) & ~3;
    const uint32_t pixels = static_cast<uint32_t>(row * height);
    std::vector<char> b(54 + pixels, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + pixels);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const char v = static_cast<char>(frame ? shade / 2 : shade);
            const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
            b[at] = b[at + 1] = b[at + 2] = v;
        }
    }
    return b;
}

const fs::path& SkinFolder() {
    // Kept for the whole run (never destroyed), removed when the process ends.
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "zk-fuzz-skin-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        const fs::path dir(pattern);
        const std::pair<const char*, uint8_t> pictures[] = {
            {"n.bmp", 200}, {"o.bmp", 220}, {"d.bmp", 120}, {"x.bmp", 90}, {"h.bmp", 60}};
        for (const auto& [name, shade] : pictures) {
            const auto bytes = Bitmap(64, 48, shade);
            std::ofstream(dir / name, std::ios::binary).write(bytes.data(), bytes.size());
        }
        auto mask = Bitmap(64, 48, 255);
        std::ofstream(dir / "m.bmp", std::ios::binary).write(mask.data(), mask.size());
        std::atexit([] {
            std::error_code e;
            fs::remove_all(SkinFolder(), e);
        });
        return new fs::path(dir);
    }();
    return *folder;
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "fuzz_skin_page";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    App();
    const fs::path dir = SkinFolder();
    std::ofstream(dir / "page.ini", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QWidget owner;
    int events = 0;
    auto page = zk::SkinPage::CreateSkinPage(
        dir, "page.ini", &owner, nullptr, [&](zk::SkinPage*, zk::SkinControl*) { ++events; }, 0, 0,
        128, 128);
    if (page) {
        page->Redraw("", true);
        page->Flush(true);
        (void)page->WindowShape();
    }
    QApplication::processEvents();
    return 0;
}
