// Starting a downloaded, verified installer of the program. What the installer is comes from its
// name: a Debian package (".deb") goes to the desktop's package installer (opened as a double
// click would, which asks for rights itself); any other file is an executable installer, started
// through the desktop's elevation helper (pkexec) and waited for, events flowing meanwhile.
#pragma once

#include <functional>
#include <string>

namespace zk {

class EventWait;
class ProgramStarter;

// 1 when the installer ran (for a package: was handed to the package installer), 0 when the
// application began to close (or `stop` became true) while waiting, -1 when it could not be
// started or the wait failed.
int StartInstaller(const std::string& path, ProgramStarter& starter, const EventWait& wait,
                   const std::function<bool()>& stop = {});

}  // namespace zk
