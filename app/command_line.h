// The words the program takes on its command line. Each argument is compared exactly (case
// matters) with "Destroy", "DestroyDelete", "Hide", "Demo" and "Beta"; the first equal word takes
// effect and anything else is ignored, so that a desktop entry's extra arguments do no harm.
// "DestroyDelete" counts only together with "Destroy". "--help" and "--version" are answered on
// standard output without starting the program.
#pragma once

#include <string>
#include <vector>

namespace zk {

struct StartOptions {
    bool exitRequest = false;        // "Destroy": end the running instance
    bool deleteFilesOnExit = false;  // "DestroyDelete" (with "Destroy"): delete the settings too
    bool showOnFirstArrival = true;  // cleared by "Hide"
    bool demoMode = false;           // "Demo": every device object is virtual
    bool betaChannel = false;        // "Beta": the online update looks in its beta folder
    bool help = false;
    bool version = false;
};

// `args` without the program name.
StartOptions ParseStartWords(const std::vector<std::string>& args);

// The text of "--help".
std::string StartWordsHelp(const std::string& programName);

}  // namespace zk
