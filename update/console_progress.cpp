/*
 * Writes update progress to a stream, remembering between calls whether an unfinished bar stands
 * on the current line and which tenth was printed last. State texts and the destructor close an
 * open bar first, so later output starts on its own line.
 */
#include "update/console_progress.h"

#include <string>

#include "qorlib/language_table.h"

namespace zk {
namespace {

constexpr int kBarWidth = 40;
constexpr int kEnglish = 0;

std::string StateText(int textId) {
    const std::vector<std::string>& column = LanguageColumn(kEnglish);
    // An id outside the language table is shown as its number in brackets.
    if (textId < 0 || static_cast<size_t>(textId) >= column.size()) {
        return "[" + std::to_string(textId) + "]";
    }
    return column[static_cast<size_t>(textId)];
}

}  // namespace

ConsoleProgress::~ConsoleProgress() {
    EndBarLine();
}

void ConsoleProgress::ShowProgress(int minimum, int maximum, int position) {
    const long span = static_cast<long>(maximum) - minimum;
    // An empty range counts as finished, which also avoids dividing by zero. Position 50 of 0 to
    // 200 gives 25%, hence 10 of the 40 bar cells.
    const int percent = span > 0 ? static_cast<int>((position - minimum) * 100L / span) : 100;
    if (interactive_) {
        const int filled = percent * kBarWidth / 100;
        out_ << '\r' << '[' << std::string(filled, '#') << std::string(kBarWidth - filled, '.')
             << "] " << percent << '%' << std::flush;
        barShown_ = true;
        return;
    }
    const int tenth = percent / 10;
    if (tenth != lastTenth_) {
        lastTenth_ = tenth;
        out_ << "  " << percent << "%\n" << std::flush;
    }
}

void ConsoleProgress::ShowState(int textId) {
    EndBarLine();
    // Forgets the last tenth, so the next state prints its first percentage even at 0%.
    lastTenth_ = -1;
    out_ << StateText(textId) << '\n' << std::flush;
}

void ConsoleProgress::EndBarLine() {
    if (barShown_) {
        out_ << '\n';
        barShown_ = false;
    }
}

}  // namespace zk
