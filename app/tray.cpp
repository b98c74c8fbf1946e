/*
 * Builds the tray icon with its menu and turns clicks into signals; what a choice means is left to
 * whoever connects to them. The setters push state the other way, into the menu items and the
 * icon. LoadIcons, SetPlugged and CurrentIcon share the two pictures and the plugged flag, from
 * which the shown icon is derived. Clicks on the icon are ignored until SetEventsEnabled(true),
 * and the icon has no menu until AttachMenu.
 */
#include "app/tray.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QStyle>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

Tray::Tray(QObject* parent) : QObject(parent), icon_(std::make_unique<QSystemTrayIcon>()) {
    // The five items are made once and stay hidden until SetProfiles fills them. Their action
    // group is exclusive, so checking one unchecks the others.
    for (int i = 0; i < 5; ++i) {
        QAction* item = menu_.addAction(QString());
        item->setCheckable(true);
        item->setVisible(false);
        profileGroup_.addAction(item);
        // triggered is emitted for a user's choice but not by setChecked, so SetProfiles can move
        // the check without it coming back as ProfileChosen. The "Start at login" item relies on
        // the same difference.
        connect(item, &QAction::triggered, this, [this, i] { Q_EMIT ProfileChosen(i); });
        profiles_.push_back(item);
    }
    profileSeparator_ = menu_.addSeparator();
    profileSeparator_->setVisible(false);
    config_ = menu_.addAction(QStringLiteral("Config"));
    menu_.setDefaultAction(config_);
    startAtLogin_ = menu_.addAction(QStringLiteral("Start at login"));
    startAtLogin_->setCheckable(true);
    connect(startAtLogin_, &QAction::triggered, this,
            [this](bool on) { Q_EMIT StartAtLoginToggled(on); });
    menu_.addSeparator();
    updateSeparator_ = menu_.addSeparator();
    checkUpdate_ = menu_.addAction(QStringLiteral("Check Update"));
    exit_ = menu_.addAction(QStringLiteral("Exit"));
    updateSeparator_->setVisible(false);
    checkUpdate_->setVisible(false);
    // SetCheckUpdateEnabled changes only this enabled state; it does not make the item or its
    // separator visible.
    checkUpdate_->setEnabled(false);
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        Q_EMIT MenuAboutToShow();
        qCDebug(lcApp) << "tray menu shown";
    });
    connect(&menu_, &QMenu::aboutToHide, this, [] { qCDebug(lcApp) << "tray menu closed"; });
    connect(config_, &QAction::triggered, this, [this] { Q_EMIT ConfigRequested(); });
    connect(exit_, &QAction::triggered, this, [this] { Q_EMIT ExitRequested(); });
    connect(checkUpdate_, &QAction::triggered, this, [this] { Q_EMIT CheckUpdateRequested(); });
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &Tray::OnActivated);
    // Until an icon file is loaded the tray shows the platform's generic program icon.
    icon_->setIcon(QApplication::style() != nullptr
                       ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
                       : QIcon());
}

Tray::~Tray() {
    icon_->hide();
    // menu_ is declared after icon_ and so is destroyed before it; detaching it here keeps the
    // icon from holding a menu that is gone.
    icon_->setContextMenu(nullptr);
}

bool Tray::LoadIcons(const std::vector<std::filesystem::path>& folders) {
    // Each name is searched separately, so the two pictures may come from different folders. A
    // file that exists but yields no picture sizes counts as not found, and the next folder is
    // tried.
    auto load = [&](const char* name) {
        for (const auto& folder : folders) {
            const QString path = QString::fromStdString((folder / name).string());
            if (QFile::exists(path)) {
                QIcon icon(path);
                if (!icon.availableSizes().isEmpty()) {
                    return icon;
                }
            }
        }
        return QIcon();
    };
    unplugged_ = load("IconUnplug.ico");
    normal_ = load("Icon.ico");
    if (!normal_.isNull()) {
        QApplication::setWindowIcon(normal_);
    }
    icon_->setIcon(CurrentIcon().isNull() ? icon_->icon() : CurrentIcon());
    return !normal_.isNull();
}

QIcon Tray::CurrentIcon() const {
    if (normal_.isNull()) {
        return {};
    }
    // The unplugged picture is used only when it exists and no mouse is plugged in. If just
    // "Icon.ico" was loaded, both states show it.
    return plugged_ || unplugged_.isNull() ? normal_ : unplugged_;
}

void Tray::Show(const QString& hint) {
    icon_->setToolTip(hint);
    icon_->show();
    qCDebug(lcApp) << "tray shown"
                   << (QSystemTrayIcon::isSystemTrayAvailable() ? "" : "(no tray host)");
}

void Tray::AttachMenu() {
    icon_->setContextMenu(&menu_);
}

void Tray::Hide() {
    icon_->hide();
}

void Tray::SetPlugged(bool plugged) {
    plugged_ = plugged;
    // Without "Icon.ico" the tray keeps the icon it has.
    if (!normal_.isNull()) {
        icon_->setIcon(CurrentIcon());
    }
}

void Tray::SetTexts(const QString& config, const QString& checkUpdate, const QString& exit,
                    const QString& startAtLogin) {
    config_->setText(config);
    checkUpdate_->setText(checkUpdate);
    exit_->setText(exit);
    startAtLogin_->setText(startAtLogin);
}

void Tray::SetProfiles(const std::vector<QString>& names, int active) {
    // Two names with active 1 show items 0 and 1, check item 1 and hide the rest. Names past the
    // last item are ignored, and an active of -1 leaves no shown item checked.
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
        QAction* item = profiles_[i];
        const bool shown = i < names.size();
        item->setVisible(shown);
        if (shown) {
            item->setText(names[i]);
            item->setChecked(static_cast<int>(i) == active);
        }
    }
    profileSeparator_->setVisible(!names.empty());
}

void Tray::SetToolTip(const QString& text) {
    icon_->setToolTip(text);
}

void Tray::ShowNotice(const QString& title, const QString& text) {
    // The 8000 is in milliseconds, and the desktop may choose another duration.
    icon_->showMessage(title, text, CurrentIcon().isNull() ? icon_->icon() : CurrentIcon(), 8000);
    qCDebug(lcApp).noquote() << "tray notice:" << text;
}

void Tray::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    if (!eventsEnabled_) {
        return;
    }
    // A double-click can arrive as Trigger followed by DoubleClick, so receivers of
    // ConfigRequested must cope with getting it twice. Right and middle clicks do nothing here.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
        Q_EMIT ConfigRequested();
    }
}

}  // namespace zk
