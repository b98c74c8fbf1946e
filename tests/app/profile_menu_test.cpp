// The menu of "Profile Select": captions in the current language, the shown profile's item as
// the default, and only items of this menu naming a profile.
#include <gtest/gtest.h>

#include "app/profile_menu.h"
#include "qorlib/language_table.h"

namespace zk {
namespace {

TEST(ProfileMenu, CaptionsFollowTheLanguageAndTheShownProfileIsTheDefault) {
    ProfileMenu menu;
    menu.Refresh(2);
    const QList<QAction*> items = menu.Menu().actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), "PROFILE1");
    EXPECT_EQ(items[4]->text(), "PROFILE5");
    EXPECT_EQ(menu.Menu().defaultAction(), items[2]);
    EXPECT_EQ(ProfileMenu::Caption(2), "PROFILE3");

    SetCurrentLanguage(3);
    menu.Refresh(4);
    EXPECT_EQ(items[0]->text(), "PROFIL1");
    EXPECT_EQ(ProfileMenu::Caption(4), "PROFIL5");
    EXPECT_EQ(menu.Menu().defaultAction(), items[4]);
    SetCurrentLanguage(0);

    EXPECT_EQ(ProfileMenu::ProfileOf(items[3]), 3);
    EXPECT_EQ(ProfileMenu::ProfileOf(nullptr), -1);
    QAction foreign;
    EXPECT_EQ(ProfileMenu::ProfileOf(&foreign), -1);
    foreign.setData(7);
    EXPECT_EQ(ProfileMenu::ProfileOf(&foreign), -1);
}

}  // namespace
}  // namespace zk
