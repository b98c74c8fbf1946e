// zarkemo-4100: the configuration utility of the ZARKEMO-4100 mouse. A tray program: the main
// window shows when the mouse first arrives, from the tray, or when the program is started again.
#include <QApplication>
#include <cstdio>
#include <exception>

#include "app/assignment_menu_plugins.h"
#include "app/command_line.h"
#include "app/dbus/mouse_service_plugin.h"
#include "app/editor_plugins.h"
#include "app/exit_requests.h"
#include "app/main_window.h"
#include "app/plain_message.h"
#include "app/update_plugins.h"
#include "platform/app_paths.h"
#include "platform/debug_log.h"
#include "platform/file_version.h"
#include "platform/memory_use.h"
#include "platform/window_lists.h"
#include "skin/skin_fonts.h"

int main(int argc, char** argv) {
    zk::ApplyDebugLogSwitch();
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        words.emplace_back(argv[i]);
    }
    const zk::StartOptions options = zk::ParseStartWords(words);
    if (options.help) {
        std::fputs(zk::StartWordsHelp("zarkemo-4100").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zarkemo-4100 %s\n", zk::FileVersionText().c_str());
        return 0;
    }
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QString());
        QApplication::setQuitOnLastWindowClosed(false);
        zk::KeepHelperWindowsOutOfListsFromTheStart();
        zk::InstallSkinFontSubstitutions();
        zk::MacroWindowPlugin macroWindow;
        zk::EditorWindowPlugin editorWindow;
        zk::UpdateWindowPlugin updateWindow;
        zk::MouseServicePlugin mouseService;
        zk::MainWindowPlugins plugins;
        mouseService.Install(plugins);
        macroWindow.Install(plugins);
        editorWindow.Install(plugins);
        updateWindow.Install(plugins);
        zk::MainWindow window(zk::CreateDesktopAppServices(), options, zk::ProcessFolders(),
                              std::move(plugins));
        switch (window.Start()) {
            case zk::MainWindow::StartResult::kOtherInstance:
                return 0;
            case zk::MainWindow::StartResult::kFailed:
                return 1;
            case zk::MainWindow::StartResult::kRunning:
                break;
        }
        // Saves of an earlier run that was killed midway leave their temporary files behind.
        zk::RemoveStaleConfigTemporaries();
        QApplication::setApplicationName(QStringLiteral("ZARKEMO-4100"));
        window.FinishStartUp();
        // zarkemo-ctl talks to the mouse through the program while it runs.
        mouseService.Start(window);
        // The pictures decoded and freed while the window was built leave free pages in the
        // heap that nothing else would return.
        zk::ReturnFreedMemoryToTheSystem();
        const zk::ExitRequests exitRequests([&window] { window.RequestExit(); },
                                            [&window] { return window.Exiting(); });
        const int exitCode = QApplication::exec();
        // The service goes before the window it asks.
        mouseService.Stop();
        return exitCode;
    } catch (const std::exception& e) {
        zk::ShowPlainMessage("The program ended after an error", e.what());
        return 1;
    }
}
