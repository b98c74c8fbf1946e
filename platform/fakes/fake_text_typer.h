// A typist that records the texts instead of typing them.
#pragma once

#include "platform/text_typer.h"

#include <string>
#include <vector>

namespace zk {

class FakeTextTyper : public TextTyper {
  public:
    bool TypeText(std::u16string_view text) override {
        if (!available)
            return false;
        typed.emplace_back(text);
        return true;
    }
    bool available = true;
    std::vector<std::u16string> typed;
};

}  // namespace zk
