// Main of the tests that need a real X server: connects to the Xvfb of the CTest fixture (its
// display name is in the file named by ZK_XVFB_STATE/display), on Qt's xcb platform, with a
// private runtime folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <cstdio>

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
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
