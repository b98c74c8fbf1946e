// The macro window's life: construction, the modal run on a button's slot, the main window's
// embedded macro page, the file dialogs and the window's own keys.
#include "macro/macro_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "skin/modal_dialogs.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

#include "macro/macro_dialog_parts.h"

namespace zk {

using namespace macro_window;

// The host callbacks only capture this here and read the widgets when called. They use keyField_
// and eventList_ without a null check, so the model must not call them before those widgets exist.
MacroDialog::MacroDialog(std::filesystem::path skinDir, std::filesystem::path configDir,
                         KeyCapture* capture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      skinDir_(std::move(skinDir)),
      model_(
          std::move(configDir), capture,
          MacroDialogHost{
              .messageBox =
                  [this](const char* skin, const std::string& text) {
                      // While embedded the dialog itself is not on screen, so the box then gets no
                      // parent.
                      return ShowMessageBox(isVisible() ? this : nullptr, std::string(skin),
                                            Q(text));
                  },
              .windowActive =
                  [this] {
                      // Embedded widgets sit in the host's window, so that window's activation is
                      // the one that counts.
                      const QWidget* w = embeddedHost_ ? embeddedHost_->window() : this;
                      return w->isActiveWindow();
                  },
              .keyFieldFocused = [this] { return keyField_->isVisible() && keyField_->hasFocus(); },
              .chooseImportFile = [this] { return ChooseFile(false, {}); },
              .chooseExportFile =
                  [this](const std::u16string& name) { return ChooseFile(true, Q(name)); },
              .changed = [this] { ShowState(); },
              .rowsInserted =
                  [this](int row, bool centre) {
                      // The lists are refilled first so that row refers to the new items. A row
                      // outside them, such as -1, scrolls to the end.
                      ShowLists();
                      if (row >= 0 && row < eventList_->count())
                          eventList_->scrollToItem(eventList_->item(row),
                                                   centre ? QAbstractItemView::PositionAtCenter
                                                          : QAbstractItemView::EnsureVisible);
                      else
                          eventList_->scrollToBottom();
                  }}) {
    setWindowTitle(QStringLiteral("ZARKEMO-4100 Macro"));
    picture_ = new SkinPicture(this);
    BuildWidgets();
    BuildClickTables();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (showing_ || embeddedPage_ != nullptr)
            model_.Recorder().OnApplicationActive(s == Qt::ApplicationActive);
    });
}

MacroDialog::~MacroDialog() {
    // Runs while the widgets still exist, since Qt deletes child widgets only after this body; the
    // model's callbacks can still reach them.
    model_.Close();
}

// Runs the window modally and returns 1 when accepted, 2 when cancelled or not opened. The
// caller's slot is written only on 1.
int MacroDialog::OpenDialog(const std::string& skinFile, SetupMode mode, AssignmentSlot& slot) {
    // exec() runs a nested event loop, so a second call can arrive while the first is still
    // showing. The embedded mode has its own entry, EmbedManager.
    if (showing_ || mode == SetupMode::kEmbeddedManager)
        return 2;
    // The embedded page and the modal window share one model and one set of widgets, so the
    // embedding has to end before the model is opened again.
    ReleaseEmbedded();
    if (!model_.Open(mode, slot))
        return 2;
    if (!BuildPages(skinFile)) {
        model_.Close();
        return 2;
    }
    const ModalScope modal;
    QWidget* centreOn = parentWidget() ? parentWidget()->window() : nullptr;
    QRect target = centreOn ? QRect(centreOn->mapToGlobal(QPoint(0, 0)), centreOn->size())
                            : QGuiApplication::primaryScreen()->geometry();
    page_->SetPageFont(font().family(), 1, false);
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: left 100 and width
    // 800 give right() 899, and 900 is passed.
    page_->PlaceWindow(target.left(), target.top(), target.right() + 1, target.bottom() + 1, true,
                       0xFFFFFF);
    ApplyCaptions(*page_);
    PlaceWidgets(*page_, picture_->pos());
    for (SkinPage* panel : {recordPanel_.get(), delayPanel_.get()})
        if (panel)
            ApplyCaptions(*panel);
    ShowState();
    showing_ = true;
    // Starts as cancelled, so closing the window by a way that bypasses Finish leaves the slot
    // alone.
    result_ = 2;
    if (shown_)
        QTimer::singleShot(0, this, [this] {
            if (shown_ && showing_)
                shown_(*this);
        });
    exec();
    hide();
    showing_ = false;
    model_.Close();
    // The result is read after Close, so Close must leave the model's current slot intact.
    if (result_ == 1)
        slot = model_.Current();
    recordPanel_.reset();
    delayPanel_.reset();
    page_.reset();
    return result_;
}

void MacroDialog::Finish(int result) {
    // OpenDialog returns result_, not the value of exec(), so it has to be set before done() ends
    // the loop.
    result_ = result;
    done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Lends the dialog's widgets to a page of another window. It refuses while the modal run is using
// them; ReleaseEmbedded takes them back.
bool MacroDialog::EmbedManager(SkinPage* page, QWidget* host, const AssignmentSlot& slot) {
    if (page == nullptr || host == nullptr || showing_)
        return false;
    embeddedPage_ = page;
    embeddedPicture_ = page->Picture();
    embeddedHost_ = host;
    model_.Open(SetupMode::kEmbeddedManager, slot);
    recordPanel_.reset();
    delayPanel_.reset();
    // Both panels open at this control's top left corner, shifted by the picture's position: a
    // picture at 10,20 and a control at 300,40 give 310,60. Without the control both stay null,
    // which is why later loops test them.
    if (const SkinControl* at = page->FindButton("Page Insert Option")) {
        const QPoint origin = page->Picture() ? page->Picture()->pos() : QPoint();
        auto make = [&](const char* file) {
            auto panel = SkinPage::CreateSkinPage(
                skinDir_, file, host, nullptr,
                [this](SkinPage* p, SkinControl* b) { OnPanelClick(p, b); },
                origin.x() + at->imageRect.left, origin.y() + at->imageRect.top);
            // The two panels share one spot, so they start hidden rather than covering each other.
            if (panel && panel->Picture())
                panel->Picture()->hide();
            return panel;
        };
        recordPanel_ = make("skin_macro_insert.ini");
        delayPanel_ = make("skin_macro_insert_delay.ini");
        for (SkinPage* panel : {recordPanel_.get(), delayPanel_.get()})
            if (panel)
                ApplyCaptions(*panel);
    }
    ApplyCaptions(*page);
    PlaceWidgets(*page, page->Picture() ? page->Picture()->pos() : QPoint());
    ShowState();
    return true;
}

void MacroDialog::RaiseEmbedded() {
    if (MainPage() == nullptr || embeddedPage_ == nullptr)
        return;
    // Only visible widgets are lifted above their siblings; hidden ones keep their place in the
    // stack.
    for (QWidget* w : std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_,
                                                      delayEditor_, fixedDelayEdit_, panelEdit_})
        if (w->isVisible())
            w->raise();
}

void MacroDialog::ReleaseEmbedded() {
    if (embeddedPage_ == nullptr)
        return;
    // Must come before embeddedPage_ is cleared, because LeaveManager does nothing without it.
    LeaveManager(true);
    if (!embeddedPicture_) {
        model_.Close();
        embeddedPage_ = nullptr;
        return;
    }
    model_.Close();
    for (QWidget* w :
         std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEditor_, loopEdit_,
                                         fixedDelayEdit_, speedEdit_, keyField_, panelEdit_}) {
        w->hide();
        // A Qt parent deletes its children, so the widgets return to this dialog before the host
        // can take them down with it. They are then ready for the next opening.
        w->setParent(this);
    }
    recordPanel_.reset();
    delayPanel_.reset();
    embeddedPage_ = nullptr;
    embeddedHost_ = nullptr;
}

void MacroDialog::LeaveManager(bool commit) {
    if (embeddedPage_ == nullptr)
        return;
    if (!embeddedPicture_) {
        // The main window dropped its page (closing): commit what can be, show nothing.
        model_.LeaveEmbedded(commit);
        return;
    }
    // The name being typed is handed over before the model leaves the manager, even when commit is
    // false.
    CommitNameEdit();
    model_.LeaveEmbedded(commit);
    ShowState();
}

void MacroDialog::RefreshIfOpen() {
    if ((showing_ || embeddedPage_ != nullptr) && model_.ManagerLike())
        model_.RefreshFromStore();
}

std::optional<std::filesystem::path> MacroDialog::ChooseFile(bool save, const QString& name) {
    // A chooser that has been set replaces Qt's dialog entirely, and its answer is returned as it
    // is.
    if (fileChooser_)
        return fileChooser_(save, name);
    // The replacement gives "Macro (*.macro" and the added bracket completes "Macro (*.macro)",
    // the form Qt expects of a name filter.
    const QString filter =
        QStringLiteral("Macro|*.macro").replace('|', QStringLiteral(" (")) + QStringLiteral(")");
    QFileDialog dialog(this);
    dialog.setNameFilter(filter);
    // Qt adds this when the typed name has no suffix: "jump" is saved as "jump.macro".
    dialog.setDefaultSuffix(QStringLiteral("macro"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(name);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

bool MacroDialog::event(QEvent* e) {
    // Whether keys are held depends on the active window, so the recorder looks again on each
    // change; the event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
        model_.Recorder().UpdateHold();
    return QDialog::event(e);
}

bool MacroDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == keyField_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // The hold follows the focus at once, before the first key.
        QTimer::singleShot(0, this, [this] { model_.Recorder().UpdateHold(); });
    }
    if (watched == keyField_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        return true;  // the capture fills the field; Qt's own key events change nothing
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true stops Escape here. Passed on, it could reach keyPressEvent and close the
        // whole window instead of ending the edit.
        if (watched == nameEdit_ && key == Qt::Key_Escape) {
            model_.NameEscape();
            ShowState();
            return true;
        }
        if (watched == delayEditor_ && key == Qt::Key_Escape) {
            CloseDelayEditor(false);
            return true;
        }
    }
    // Losing the focus closes the editor with true, where Escape passes false. The timer lets the
    // focus change finish first, and a negative delayRow_ means no row is being edited.
    if (watched == delayEditor_ && e->type() == QEvent::FocusOut && delayRow_ >= 0)
        QTimer::singleShot(0, this, [this] { CloseDelayEditor(true); });
    return QDialog::eventFilter(watched, e);
}

void MacroDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Finish(2);
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !nameEdit_->hasFocus())
        return;  // Enter belongs to the edits, never to a default button
    QDialog::keyPressEvent(e);
}

}  // namespace zk
