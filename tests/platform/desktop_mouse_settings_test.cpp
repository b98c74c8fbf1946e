// Desktop mouse settings: KDE's kdeglobals, GNOME's settings through the real gsettings program
// (on a private key-file backend), and no desktop at all.
#include "platform/linux/desktop_mouse_settings_linux.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <filesystem>

namespace zk {
namespace {

TEST(KdeMouseSettings, WritesTheKdeSectionAndKeepsTheRestOfTheFile) {
    test::TempDir dir;
    const auto file = dir / "kdeglobals";
    test::WriteText(file, "[General]\nColorScheme=Breeze\n\n[KDE]\nSingleClick=false\n");
    KdeMouseSettings settings(file);
    EXPECT_FALSE(settings.DoubleClickTimeMs().has_value());
    EXPECT_TRUE(settings.SetDoubleClickTimeMs(550));
    EXPECT_TRUE(settings.SetWheelScrollLines(7));
    EXPECT_EQ(settings.DoubleClickTimeMs(), 550);
    EXPECT_EQ(settings.WheelScrollLines(), 7);
    const std::string text = test::ReadText(file);
    EXPECT_NE(text.find("ColorScheme=Breeze"), std::string::npos);
    EXPECT_NE(text.find("SingleClick=false"), std::string::npos);
    EXPECT_NE(text.find("DoubleClickInterval=550"), std::string::npos);
    EXPECT_NE(text.find("WheelScrollLines=7"), std::string::npos);

    // The same values again: the file is not rewritten.
    const auto stamp = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, stamp - std::chrono::hours(1));
    const auto old = std::filesystem::last_write_time(file);
    EXPECT_TRUE(settings.SetDoubleClickTimeMs(550));
    EXPECT_TRUE(settings.SetWheelScrollLines(7));
    EXPECT_EQ(std::filesystem::last_write_time(file), old);
}

TEST(KdeMouseSettings, AMissingFileIsCreatedButNotItsFolder) {
    test::TempDir dir;
    KdeMouseSettings fresh(dir / "kdeglobals");
    EXPECT_TRUE(fresh.SetWheelScrollLines(3));
    EXPECT_EQ(fresh.WheelScrollLines(), 3);
    KdeMouseSettings nowhere(dir / "missing" / "kdeglobals");
    EXPECT_FALSE(nowhere.SetWheelScrollLines(3));
}

TEST(GnomeMouseSettings, DoubleClickTimeThroughGsettingsAndNoWheelLines) {
    test::TempDir dir;
    // A key-file backend in a private folder: the user's settings are never touched.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
    GnomeMouseSettings settings;
    const auto before = settings.DoubleClickTimeMs();
    ASSERT_TRUE(before.has_value()) << "gsettings or the GNOME schemas are missing";
    const int wanted = *before == 640 ? 650 : 640;
    EXPECT_TRUE(settings.SetDoubleClickTimeMs(wanted));
    EXPECT_EQ(settings.DoubleClickTimeMs(), wanted);
    EXPECT_TRUE(std::filesystem::exists(dir / "glib-2.0" / "settings" / "keyfile"));
    EXPECT_FALSE(settings.WheelScrollLines().has_value());
    EXPECT_FALSE(settings.SetWheelScrollLines(5));
    qunsetenv("GSETTINGS_BACKEND");
    qunsetenv("XDG_CONFIG_HOME");

    GnomeMouseSettings missing("/nonexistent/gsettings");
    EXPECT_FALSE(missing.DoubleClickTimeMs().has_value());
    EXPECT_FALSE(missing.SetDoubleClickTimeMs(500));
}

TEST(DesktopMouseSettings, TheDesktopIsChosenFromItsName) {
    test::TempDir dir;
    struct Case {
        const char* currentDesktop;
        const char* chosen;
    };
    const Case cases[] = {{"KDE", "KDE"},
                          {"ubuntu:GNOME", "GNOME"},
                          {"GNOME-Flashback:GNOME", "GNOME"},
                          {"XFCE", "none"},
                          {"", "none"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CreateDesktopMouseSettingsFor(c.currentDesktop, dir.path())->DesktopName(),
                  c.chosen)
            << c.currentDesktop;
    }
    const auto none = CreateDesktopMouseSettingsFor("XFCE", dir.path());
    EXPECT_FALSE(none->DoubleClickTimeMs().has_value());
    EXPECT_FALSE(none->SetDoubleClickTimeMs(500));
    EXPECT_FALSE(none->SetWheelScrollLines(3));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace zk
