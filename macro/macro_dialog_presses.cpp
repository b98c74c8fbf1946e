// Mouse presses anywhere in the macro window while a name is being typed: a left press outside
// the name edit takes the name as Enter does, a right press drops it as Escape does.
#include "macro/macro_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>

#include "macro/macro_list_views.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {

namespace {

// Sees every mouse press of the application before its widget does (and never takes it).
class PressWatcher : public QObject {
  public:
    PressWatcher(QObject* parent, std::function<void(QWidget*, const QMouseEvent&)> onPress)
        : QObject(parent), onPress_(std::move(onPress)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            onPress_(static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(e));
        return false;
    }

  private:
    std::function<void(QWidget*, const QMouseEvent&)> onPress_;
};

}  // namespace

void MacroDialog::WatchPressesAnywhere() {
    new PressWatcher(this, [this](QWidget* target, const QMouseEvent& press) {
        OnPressAnywhere(target, press);
    });
}

void MacroDialog::OnPressAnywhere(QWidget* target, const QMouseEvent& press) {
    const bool left = press.button() == Qt::LeftButton;
    if (!left && press.button() != Qt::RightButton)
        return;
    // Only the widget that receives the press first, not its parents as the press travels up.
    if (target->childAt(press.position().toPoint()) != nullptr)
        return;
    if (!model_.ManagerLike() || !nameEdit_->isVisible() || model_.Selected() < 0)
        return;
    QWidget* window = embeddedHost_ ? embeddedHost_->window() : this;
    if (target->window() != window || !window->isActiveWindow() || model_.Recorder().Recording())
        return;
    // The edit itself, the two lists and the delay editor keep the name being typed.
    for (QWidget* keeps :
         std::initializer_list<QWidget*>{nameEdit_, macroList_, eventList_, delayEditor_}) {
        if (target == keeps || keeps->isAncestorOf(target))
            return;
    }
    const bool unnamed = model_.Store().Slot(model_.Selected()).header.Name().empty();
    if (unnamed && nameEdit_->text().isEmpty())
        return;
    bool escape = !left;
    if (SkinPage* page = MainPage(); left && page != nullptr && page->Picture() != nullptr) {
        const QPoint at = page->Picture()->mapFromGlobal(press.globalPosition().toPoint());
        auto over = [&](std::string_view name) {
            const SkinControl* b = page->FindButton(name);
            return b != nullptr && b->visible && b->main.rect.Contains(at.x(), at.y());
        };
        if (over("BUTTON_New"))
            return;  // New takes the typed name itself
        escape = over("Macro_Select");
    }
    if (escape) {
        model_.NameEscape();
        ShowState();
    } else {
        CommitNameEdit();
    }
}

}  // namespace zk
