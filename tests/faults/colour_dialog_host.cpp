// The colour dialog in a program of its own, for the kill test of "customDefineColor.txt": the
// main window's page of this mouse has no colour control, so no window of the program opens the
// dialog, and only the dialog writes the file. The host asks for a colour as the main window
// would (ChooseColour), with the dialog's own code, skin page and file.
//   zk_colour_dialog_host SKIN_DIR CONFIG_DIR COLOUR(hex)
// Prints "colour dialog open" and the nine shown custom colours once the dialog shows, and
// "colour dialog closed N" (N: 1 OK, else cancelled) when it ends.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/run_time_controls.h"
#include "device/color_request.h"
#include "device/custom_colors.h"
#include "editors/editor_host.h"
#include "editors/editor_window.h"
#include "qorlib/language_table.h"
#include "skin/skin_page.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: zk_colour_dialog_host SKIN_DIR CONFIG_DIR COLOUR\n");
        return 2;
    }
    zk::SetCurrentLanguage(0);
    zk::EditorHost host;
    zk::EditorWindow editor(host, argv[1]);
    const std::filesystem::path file = std::filesystem::path(argv[2]) / zk::kCustomColorFileName;
    uint32_t colour = static_cast<uint32_t>(std::stoul(argv[3], nullptr, 16));

    int result = 0;
    const zk::ColourDialog dialog = [&](const std::string& skin, zk::ColorRequest& request,
                                        const std::filesystem::path& custom) {
        // Once the dialog runs its own loop: say so, with the custom colours it shows.
        QTimer::singleShot(0, &editor, [&] {
            std::printf("colour dialog open:");
            for (int i = 1; i <= zk::kShownCustomColors; ++i) {
                const zk::SkinControl* swatch =
                    editor.Page() ? editor.Page()->FindButton("UserDef" + std::to_string(i))
                                  : nullptr;
                std::printf(" %06X", swatch ? swatch->swatchColor : 0xFFFFFFFFu);
            }
            std::printf("\n");
            std::fflush(stdout);
        });
        result = editor.ChooseColor(skin, request, custom);
        return result;
    };
    zk::ChooseColour(dialog, file, colour, 0, nullptr);
    std::printf("colour dialog closed %d\n", result);
    std::fflush(stdout);
    return 0;
}
