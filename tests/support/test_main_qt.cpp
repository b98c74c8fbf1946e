// Main of the widget tests: a QApplication on Qt's offscreen platform (unless the caller chose
// another, as the Xvfb tests do), with a private runtime folder so no test touches the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/private_runtime_dir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    zk::test::PrivateRuntimeDir runtimeDir;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
