// Every page of the generated skin folder, built by the skin engine as its window builds it: the
// page is created, every name its window looks up is found, names it must not have are absent,
// and shaped windows get a shape from their mask.
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "skin/skin_page.h"
#include "tools/skin_test_data.h"

namespace fs = std::filesystem;
using namespace zk::test;

TEST(SkinSetWithEngine, EveryPageBuildsAndFindsEveryName) {
    const fs::path skinDir = ZK_SKIN_DIR;
    const auto manifest = LoadManifest(fs::path(ZK_SKIN_TEST_DATA) / "skin_manifest.txt");
    ASSERT_FALSE(manifest.empty());
    int shaped = 0;
    for (const auto& entry : manifest) {
        QWidget owner;
        auto page = zk::SkinPage::CreateSkinPage(skinDir, entry.page, &owner, nullptr, nullptr);
        ASSERT_TRUE(page) << entry.page << " does not build";
        for (const auto& name : entry.required) {
            EXPECT_NE(page->FindButton(name), nullptr) << entry.page << " lacks \"" << name << "\"";
        }
        for (const auto& name : entry.forbidden) {
            EXPECT_EQ(page->FindButton(name), nullptr) << entry.page << " has \"" << name << "\"";
        }
        if (auto shape = page->WindowShape()) {
            ++shaped;
            EXPECT_FALSE(shape->isEmpty()) << entry.page;
            EXPECT_FALSE(shape->contains(QPoint(0, 0))) << entry.page << ": a rounded corner";
        }
    }
    EXPECT_EQ(shaped, 17);
}
