#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/file_version.h"
#include "platform/font_exists.h"
#include "platform/system_language.h"

namespace zk {
namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
  public:
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SystemLanguage, MessagesLocaleDecidesInTheUsualOrder) {
    ScopedEnv env;
    env.Set("LC_ALL", "zh_HK.UTF-8");
    env.Set("LC_MESSAGES", "de_AT.UTF-8");
    env.Set("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(0x0C04, SystemLanguageId());
    env.Set("LC_ALL", "");
    EXPECT_EQ(0x0C07, SystemLanguageId());
    env.Set("LC_MESSAGES", nullptr);
    EXPECT_EQ(0x0411, SystemLanguageId());
    env.Set("LANG", "C.UTF-8");
    EXPECT_EQ(0x0409, SystemLanguageId());
}

TEST(SystemHelpers, FontsAreFoundByFamilyOrByTheProgramsOwnSubstitute) {
    EXPECT_TRUE(FontExists("DejaVu Sans"));
    EXPECT_TRUE(FontExists("dejavu sans"));
    EXPECT_FALSE(FontExists(""));
    // Not a face, and no substitute of ours: fontconfig's own stand-in does not count.
    EXPECT_FALSE(FontExists("Zarkemo No Such Face"));
    // The faces the languages name, drawn with the installed Noto CJK and Liberation faces
    // (fonts-noto-cjk and fonts-liberation are build dependencies).
    for (const char* face :
         {"Microsoft YaHei", "\u5fae\u8f6f\u96c5\u9ed1", "Microsoft JhengHei", "MS PGothic",
          "\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", "Arial", "arial"}) {
        EXPECT_TRUE(FontExists(face)) << face;
    }
}

TEST(SystemHelpers, ProgramVersionIsTheBuildsInFourParts) {
    EXPECT_EQ(FourPartVersion(ZK_VERSION_TEXT), FileVersionText());
    EXPECT_EQ(FileVersionText(), FileVersionText("/proc/self/exe"));
    EXPECT_EQ("", FileVersionText("/bin/sh"));
    EXPECT_EQ("", FileVersionText("/no/such/file"));
    EXPECT_EQ("1.0.0.0", FourPartVersion("1.0.0"));
    EXPECT_EQ("2.0.0.0", FourPartVersion("2"));
    EXPECT_EQ("1.2.3.4", FourPartVersion("1.2.3.4"));
    EXPECT_EQ("1.2-beta", FourPartVersion("1.2-beta"));
}

}  // namespace
}  // namespace zk
