// A progress target that remembers what it was shown.
#pragma once

#include <vector>

#include "update/progress_target.h"

namespace zk::test {

struct RecordingProgress : ProgressTarget {
    struct Bar {
        int minimum;
        int maximum;
        int position;
    };
    std::vector<int> states;
    std::vector<Bar> bars;

    void ShowProgress(int minimum, int maximum, int position) override {
        bars.push_back({minimum, maximum, position});
    }
    void ShowState(int textId) override { states.push_back(textId); }
};

}  // namespace zk::test
