// Release notes of update files, kept by the update server in one UTF-8 text file:
//
//   [zarkemo-4100_1.0.1_amd64.deb]
//   <EN>
//   Faster firmware updates.
//   <DE>
//   Schnellere Firmware-Updates.
//
// A file's section starts at the line that begins with "[" and holds "[" + file name + "]" and
// runs to the next line that begins with "["; inside it, "<" + language code + ">" opens the
// text of that language, which runs to the next line beginning with "[" or "<". Empty lines
// inside a text are kept, at its start and end dropped. Plain C++20.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk {

std::vector<std::string> SplitNoteLines(std::string_view text);

// The notes for `fileName` in `languageCode` ("EN", "DE", "ZH-CN", ...), else in English, else
// empty. Lines are joined with "\n".
std::string ReleaseNotes(const std::vector<std::string>& lines, std::string_view fileName,
                         std::string_view languageCode);

}  // namespace zk
