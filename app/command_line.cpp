/*
 * Turns the command-line words into flags and supplies the matching usage text. Order and
 * repetition don't matter, since a word only sets its own flag and the one dependency between
 * flags is settled after the loop. A new word needs an entry in both functions.
 */
#include "app/command_line.h"

namespace zk {

StartOptions ParseStartWords(const std::vector<std::string>& args) {
    StartOptions o;
    for (const std::string& a : args) {
        if (a == "Destroy") {
            o.exitRequest = true;
        } else if (a == "DestroyDelete") {
            o.deleteFilesOnExit = true;
        } else if (a == "Hide") {
            // The one flag that starts true and is cleared by its word.
            o.showOnFirstArrival = false;
        } else if (a == "Demo") {
            o.demoMode = true;
        } else if (a == "Beta") {
            o.betaChannel = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        }
    }
    // This waits until all words are read because "DestroyDelete" may come before "Destroy": in
    // either order the pair sets both flags, while "DestroyDelete" alone ends as false.
    if (!o.exitRequest) {
        o.deleteFilesOnExit = false;
    }
    return o;
}

// The text ends with a line break, so it can be printed as it is.
std::string StartWordsHelp(const std::string& programName) {
    return "Usage: " + programName +
           " [Hide] [Demo] [Beta] [Destroy [DestroyDelete]]\n"
           "The configuration utility of the ZARKEMO-4100 mouse. It lives in the tray; only one\n"
           "copy runs per user, and starting it again brings its window forward.\n"
           "\n"
           "  Hide           stay in the tray when the mouse is found (no window)\n"
           "  Demo           work on a virtual mouse (no device needed)\n"
           "  Beta           look for online updates in the beta folder\n"
           "  Destroy        end the running copy (within 5 seconds) and do not start\n"
           "  DestroyDelete  with Destroy: also delete the settings, profiles and macros\n"
           "  --help         this text\n"
           "  --version      the program's version\n"
           "\n"
           "Words are case-sensitive. Environment: ZARKEMO_CONFIG_DIR (settings folder),\n"
           "ZARKEMO_SKIN_DIR (skin folder), ZARKEMO_SIM_SOCKET (use the simulated mouse).\n";
}

}  // namespace zk
