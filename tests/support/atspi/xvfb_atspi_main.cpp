// Main of the tests that read and press controls through AT-SPI: the Xvfb of the CTest fixture
// (its display name is in ZK_XVFB_STATE/display), Qt's xcb platform, a private runtime folder
// and a private session bus on which the program serves the accessibility bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <cstdio>

#include "support/atspi/accessibility_bus.h"
#include "support/private_runtime_dir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const QByteArray state = qgetenv("ZK_XVFB_STATE");
    QFile displayFile(QString::fromLocal8Bit(state) + "/display");
    if (state.isEmpty() || !displayFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no Xvfb: ZK_XVFB_STATE/display is missing\n");
        return 1;
    }
    qputenv("DISPLAY", displayFile.readAll().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    zk::test::PrivateRuntimeDir runtimeDir;
    zk::test::AccessibilityBus bus;
    if (!bus.IsRunning()) {
        std::fprintf(stderr, "no session bus: %s\n", qPrintable(bus.Error()));
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
