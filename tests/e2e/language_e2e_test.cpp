// The program's language as a user meets it: the first start follows the desktop's locale, the
// language menu offers every language in its own name, and a choice applies at once and is kept.
// What the windows say is read from the accessibility bus, where every skin control is named by
// the caption it draws.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "e2e/e2e_session.h"
#include "qorlib/ini_file.h"
#include "qorlib/language_table.h"
#include "support/atspi/accessibility_bus.h"

namespace zk::e2e {
namespace {

QString Row(int language, int textId) {
    return QString::fromStdString(LanguageColumn(language).at(static_cast<size_t>(textId)));
}

class LanguageE2e : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        // The bus and the helper run in this process's environment, on the session's display
        // (the accessibility bus announces itself there).
        savedBus_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        savedDisplay_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", s.Display().toLocal8Bit());
        bus_ = std::make_unique<test::AccessibilityBus>();
        ASSERT_TRUE(bus_->IsRunning()) << bus_->Error().toStdString();
        s.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus_->Address());
        s.SetEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    void TearDown() override {
        E2eTest::TearDown();
        bus_.reset();
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus_);
        qputenv("DISPLAY", savedDisplay_);
    }

    // Waits until the program shows a control named `name` (any role).
    bool Shows(const QString& name) {
        const test::AtspiResult r = test::RunAtspi({"--timeout", "30", "wait", "*", name});
        if (r.exitCode != 0) {
            const test::AtspiResult all = test::RunAtspi({"list"});
            ADD_FAILURE() << "no control named \"" << name.toStdString()
                          << "\"; the program shows:\n"
                          << all.out.toStdString();
        }
        return r.exitCode == 0;
    }

    // The main window and the device page say what `language`'s column says: the language
    // control its own name, Apply, the page tabs and a caption of the device page.
    void ExpectMainWindowIn(int language) {
        SCOPED_TRACE(LanguageInfoOf(language)->code);
        for (int textId : {1, 83, 266, 92, 243}) {
            EXPECT_TRUE(Shows(Row(language, textId).simplified())) << "TextId " << textId;
        }
    }

    QString StoredLanguage() {
        return QString::fromStdString(
            IniReadString((s.ConfigDir() + "/config_main.ini").toStdString(), "Setting", "Language")
                .value_or("<none>"));
    }

  private:
    std::unique_ptr<test::AccessibilityBus> bus_;
    QByteArray savedBus_;
    QByteArray savedDisplay_;
};

struct FirstStart {
    const char* locale;
    int language;
};

class LanguageFirstStartE2e : public LanguageE2e,
                              public ::testing::WithParamInterface<FirstStart> {};

TEST_P(LanguageFirstStartE2e, ShowsTheMainWindowInTheLanguageOfTheLocale) {
    s.SetEnvironment("LANG", GetParam().locale);
    ASSERT_TRUE(StartShown());
    EXPECT_TRUE(
        s.WaitForLog(QStringLiteral("language %1 (stored -1 )").arg(GetParam().language), kWaitMs));
    ExpectMainWindowIn(GetParam().language);
    // Following the locale stores nothing: a later locale is followed too.
    EXPECT_EQ(StoredLanguage(), "<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageFirstStartE2e,
    ::testing::Values(FirstStart{"fr_FR.UTF-8", 5}, FirstStart{"es_ES.UTF-8", 6},
                      FirstStart{"ru_RU.UTF-8", 10}, FirstStart{"ko_KR.UTF-8", 11}),
    [](const auto& info) { return std::string(LanguageInfoOf(info.param.language)->fileStem); });

TEST_F(LanguageE2e, TheMenuOffersEveryLanguageAndAChoiceAppliesAtOnceAndIsKept) {
    ASSERT_TRUE(StartShown());
    ExpectMainWindowIn(0);

    // Up from the top of the menu reaches its last item, twelve Downs its twelfth: Turkish,
    // number 12, is the thirteenth and last; Korean, number 11, the twelfth.
    ASSERT_TRUE(s.ClickMain("Language"));
    qsizetype mark = s.Log().size();
    ASSERT_TRUE(s.Keys({"Up", "Return"}));
    ASSERT_TRUE(s.WaitForLog("language changed to 12", kWaitMs, mark));
    ExpectMainWindowIn(12);
    EXPECT_EQ(StoredLanguage(), "12");

    ASSERT_TRUE(s.ClickMain("Language"));
    mark = s.Log().size();
    QStringList keys;
    for (int i = 0; i < 12; ++i) {
        keys << "Down";
    }
    ASSERT_TRUE(s.Keys(keys << "Return"));
    ASSERT_TRUE(s.WaitForLog("language changed to 11", kWaitMs, mark));
    ExpectMainWindowIn(11);
    EXPECT_EQ(StoredLanguage(), "11");

    // Kept over a restart, whatever the locale says.
    ASSERT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
    ASSERT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    s.SetEnvironment("LANG", "fr_FR.UTF-8");
    ASSERT_TRUE(StartShown());
    EXPECT_TRUE(s.WaitForLog("language 11 (stored 11 )", kWaitMs));
    ExpectMainWindowIn(11);
}

}  // namespace
}  // namespace zk::e2e
