// Names for the rows of the text table, made from the English texts, so that code says
// kTextDeviceFirmwareDoesNotSupport instead of 265. The build writes them into qorlib/text_ids.h.
#pragma once

#include <string>
#include <vector>

namespace zk {

// One name a row: "kText" and the first words of the English text in upper camel case (at most
// six words and 28 characters; placeholders such as %1 and letters outside ASCII left out). A
// name an earlier row already has takes further words, then the row number. The control rows 0-4
// have fixed names. A row's name depends only on its own text and the rows before it, so rows
// appended later never rename the rows above them.
std::vector<std::string> TextIdNames(const std::vector<std::string>& englishRows);

// The header that defines kTextRowCount and one constexpr int a row.
std::string TextIdHeader(const std::vector<std::string>& englishRows);

}  // namespace zk
