#include "device/game_profile_set.h"

#include <gtest/gtest.h>

#include "device/profile_model.h"
#include "qorlib/byte_order.h"

namespace zk {
namespace {

TEST(GameProfileSet, CopiesNamesAndPathsBothWays) {
    ProfileModel model;
    model.shownProfile = 2;
    model.profiles[1].setProgramPathText(u"/usr/games/racer");
    GameProfileSet set = FillGameProfileSet(model);
    EXPECT_EQ(set.selected(), 2);
    EXPECT_EQ(set.name(0), u"PROFILE1");
    EXPECT_EQ(set.path(1), u"/usr/games/racer");
    // The fields sit at their offsets: names from byte 4, paths from byte 214.
    EXPECT_EQ(set.bytes[4], 'P');
    EXPECT_EQ(set.bytes[214 + 1042], '/');

    set.setName(3, u"A name of twenty-five ch");  // cut to 20
    EXPECT_EQ(set.name(3), u"A name of twenty-fiv");
    set.setPath(4, std::u16string(700, u'p'));
    EXPECT_EQ(set.path(4).size(), 520u);
    set.setSelected(3);
    EXPECT_EQ(ApplyGameProfileSet(model, set), 3);
    EXPECT_EQ(model.profiles[3].nameText(), u"A name of twenty-fiv");
    EXPECT_EQ(model.profiles[4].programPathText().size(), 520u);
    EXPECT_EQ(model.profiles[1].programPathText(), u"/usr/games/racer");

    // A set whose name field is full to the last byte still ends in zero in the profile.
    for (size_t b = 0; b < 42; b += 2) {
        PutU16LE(set.nameField(0), b, u'x');
    }
    set.setSelected(9);
    EXPECT_EQ(ApplyGameProfileSet(model, set), -1);
    EXPECT_EQ(model.profiles[0].nameText().size(), 20u);
}

}  // namespace
}  // namespace zk
