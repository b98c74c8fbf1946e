// What ZARKEMO_DEBUG asks the log for.
#include "platform/debug_log.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(DebugLog, TheVariableTurnsOnAllCategoriesOrTheNamedOnes) {
    const struct {
        const char* value;
        const char* rules;
    } cases[] = {
        {"", ""},
        {"0", ""},
        {" 1 ", "zk.*=true\n"},
        {"zk.app.switching", "zk.app.switching=true\n"},
        {"zk.app.switching, zk.hid.*", "zk.app.switching=true\nzk.hid.*=true\n"},
        // Nothing but names: a line break or a rule of its own in the value is dropped.
        {"zk.app\nqt.*=true", ""},
        {"zk.app=false,zk.hid", "zk.hid=true\n"},
        {"zk.*.x,,zk.skin", "zk.skin=true\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugLogRules(c.value), c.rules) << '"' << c.value << '"';
    }
}

}  // namespace
}  // namespace zk
