// Routes the clicks of a skin page by control name: one handler per name, matched exactly, in
// place of a chain of name comparisons. A name the table does not hold is not handled.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zk {

class ClickTable {
  public:
    using Handler = std::function<void()>;

    // Gives `name` its handler (a handler given before is replaced).
    void On(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }
    // Runs the handler of `name`; false when the table holds none.
    bool Dispatch(const std::string& name) const {
        const auto it = handlers_.find(name);
        if (it == handlers_.end()) {
            return false;
        }
        // A copy: the handler may change the table (a page rebuilt from its own click).
        const Handler handler = it->second;
        handler();
        return true;
    }
    bool Handles(const std::string& name) const { return handlers_.contains(name); }

  private:
    std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace zk
