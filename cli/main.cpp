// zarkemo-ctl: the command-line companion of the configuration utility.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "platform/app_paths.h"
#include "platform/debug_log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    zk::cli::CliContext ctx{std::cout, std::cerr};
    zk::ApplyDebugLogSwitch();
    try {
        // Saves of an earlier run that was killed midway leave their temporary files behind.
        zk::RemoveStaleConfigTemporaries();
        return zk::cli::RunCli(args, ctx);
    } catch (const std::exception& e) {
        std::cerr << "zarkemo-ctl: internal error: " << e.what() << '\n';
        return 1;
    }
}
