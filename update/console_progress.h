// Update progress on a text stream (zarkemo-ctl): a bar redrawn in place on a terminal, or one line
// per state text and per tenth of the bar otherwise. State texts are shown in English.
#pragma once

#include <ostream>

#include "update/progress_target.h"

namespace zk {

class ConsoleProgress final : public ProgressTarget {
  public:
    // `interactive`: the stream is a terminal, so the bar is redrawn on one line.
    ConsoleProgress(std::ostream& out, bool interactive) : out_(out), interactive_(interactive) {}
    ~ConsoleProgress() override;

    void ShowProgress(int minimum, int maximum, int position) override;
    void ShowState(int textId) override;

  private:
    void EndBarLine();

    std::ostream& out_;
    bool interactive_;
    bool barShown_ = false;
    int lastTenth_ = -1;
};

}  // namespace zk
