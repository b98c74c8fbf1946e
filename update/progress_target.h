// Where a firmware update shows its progress: a bar with a range and a position, and a state line
// showing one of the text table's update texts (TextIds 222-230). The loaders report through
// UpdateProgress; what shows it (the update window's page, the console of zarkemo-ctl) implements
// ProgressTarget. Without a target the progress calls do nothing.
#pragma once

namespace zk {

class ProgressTarget {
  public:
    virtual ~ProgressTarget() = default;
    // The bar: minimum <= position <= maximum always holds when called.
    virtual void ShowProgress(int minimum, int maximum, int position) = 0;
    // The state line: the current language's text `textId`.
    virtual void ShowState(int textId) = 0;
};

class UpdateProgress {
  public:
    void SetProgressTarget(ProgressTarget* target) { target_ = target; }
    void ClearProgressTarget() { target_ = nullptr; }
    ProgressTarget* Target() const { return target_; }

    void SetProgressRange(int minimum, int maximum, int position);
    void SetProgressRange(int minimum, int maximum) { SetProgressRange(minimum, maximum, minimum); }
    void SetProgressPosition(int position);
    void StepProgress(int n) { SetProgressPosition(position_ + n); }
    void FinishProgress() { SetProgressPosition(maximum_); }
    void ShowUpdateState(int textId);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }

  private:
    void Show();

    ProgressTarget* target_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};

}  // namespace zk
