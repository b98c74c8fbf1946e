// Version texts of program files.
#pragma once

#include <filesystem>
#include <string>

namespace zk {

// The version of the program, compiled in by the build, as four numbers "major.minor.patch.build"
// like a Windows version resource ("1.0.0" is given as "1.0.0.0"). Linux executables carry no
// version resource: for any other file than the program itself (an empty path) the text is
// empty.
std::string FileVersionText(const std::filesystem::path& file = {});

// `version` padded with ".0" to four numbers; text that is not dotted numbers stays as it is.
std::string FourPartVersion(const std::string& version);

}  // namespace zk
