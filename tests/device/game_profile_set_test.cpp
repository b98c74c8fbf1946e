#include "device/game_profile_set.h"

#include <gtest/gtest.h>

#include "device/profile_model.h"
#include "qorlib/byte_order.h"

namespace zk {
namespace {

TEST(GameProfileSet, CopiesNamesAndPathsBothWays) {
    ProfileModel model;
    model.shownProfile = 2;
    model.profiles[1].SetProgramPathText(u"/usr/games/racer");
    GameProfileSet set = FillGameProfileSet(model);
    EXPECT_EQ(set.Selected(), 2);
    EXPECT_EQ(set.Name(0), u"PROFILE1");
    EXPECT_EQ(set.Path(1), u"/usr/games/racer");
    // The fields sit at their offsets: names from byte 4, paths from byte 214.
    EXPECT_EQ(set.bytes[4], 'P');
    EXPECT_EQ(set.bytes[214 + 1042], '/');

    set.SetName(3, u"A name of twenty-five ch");  // cut to 20
    EXPECT_EQ(set.Name(3), u"A name of twenty-fiv");
    set.SetPath(4, std::u16string(700, u'p'));
    EXPECT_EQ(set.Path(4).size(), 520u);
    set.SetSelected(3);
    EXPECT_EQ(ApplyGameProfileSet(model, set), 3);
    EXPECT_EQ(model.profiles[3].NameText(), u"A name of twenty-fiv");
    EXPECT_EQ(model.profiles[4].ProgramPathText().size(), 520u);
    EXPECT_EQ(model.profiles[1].ProgramPathText(), u"/usr/games/racer");

    // A set whose name field is full to the last byte still ends in zero in the profile.
    for (size_t b = 0; b < 42; b += 2) {
        PutU16LE(set.NameField(0), b, u'x');
    }
    set.SetSelected(9);
    EXPECT_EQ(ApplyGameProfileSet(model, set), -1);
    EXPECT_EQ(model.profiles[0].NameText().size(), 20u);
}

}  // namespace
}  // namespace zk
