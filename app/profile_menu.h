// The menu of "Profile Select": one item per profile of the shown device, the shown profile's
// item the default (bold), every caption from the text table ("PROFILE1".."PROFILE5" in
// English).
#pragma once

#include <QMenu>
#include <QString>

namespace zk {

class ProfileMenu {
  public:
    ProfileMenu();

    QMenu& Menu() { return menu_; }
    // Every caption again (the language may have changed); the item of profile `shown` becomes
    // the default.
    void Refresh(int shown);
    // The caption of profile `j` (0..4) as "Profile Select" shows it.
    static QString Caption(int j);
    // The profile a chosen item stands for; -1 for none.
    static int ProfileOf(const QAction* item);

  private:
    QMenu menu_;
};

}  // namespace zk
