/*
 * Keeps a menu whose items carry a profile index from 0 as their data, while the captions count
 * from 1. The constructor adds the items without text, so Refresh has to run before the menu is
 * shown.
 */
#include "app/profile_menu.h"

#include <string>

#include "device/profile_image.h"
#include "qorlib/language_table.h"
#include "qorlib/text_helpers.h"
#include "qorlib/text_ids.h"

namespace zk {

namespace {}  // namespace

ProfileMenu::ProfileMenu() {
    for (int j = 0; j < kProfileCount; ++j) {
        QAction* item = menu_.addAction(QString());
        item->setData(j);
    }
}

QString ProfileMenu::Caption(int j) {
    return QString::fromStdString(LanguageText(kTextProfile86) + std::to_string(j + 1));
}

void ProfileMenu::Refresh(int shown) {
    const QList<QAction*> items = menu_.actions();
    for (int j = 0; j < items.size(); ++j) {
        // A menu takes "&" for its shortcut mark.
        items[j]->setText(QString::fromStdString(
            EscapeAmpersands(LanguageText(kTextProfile86) + std::to_string(j + 1))));
        if (j == shown) {
            menu_.setDefaultAction(items[j]);
        }
    }
}

int ProfileMenu::ProfileOf(const QAction* item) {
    // Without the isValid() test an item that has no data would convert to 0 and pass for the
    // first profile.
    if (item == nullptr || !item->data().isValid()) {
        return -1;
    }
    const int j = item->data().toInt();
    return j >= 0 && j < kProfileCount ? j : -1;
}

}  // namespace zk
