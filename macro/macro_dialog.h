// The macro window: one borderless skinned window, created once, that the assignment menu opens
// modally for a button's slot in six modes (shortcut, fire button, keyboard repeat, macro manager,
// macro select) and whose macro manager also drives the main window's macro page (embedded mode).
// The behaviour lives in MacroDialogModel; this class builds the pages and widgets, shows the
// model's state and hands clicks, keys and edits to it.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "macro/macro_dialog_model.h"
#include "macro/macro_list_views.h"
#include "skin/click_table.h"

class QEventLoop;
class QMenu;
class QMouseEvent;

namespace zk {

class KeyCapture;
class SkinPicture;
class SkinPage;
class SkinControl;

class MacroDialog : public QDialog {
    Q_OBJECT
  public:
    MacroDialog(std::filesystem::path skinDir, std::filesystem::path configDir, KeyCapture* capture,
                QWidget* parent = nullptr);
    ~MacroDialog() override;

    // Runs the window modally on `slot` with the page `skinFile`; returns 1 when the user
    // confirmed a valid setting (the slot then holds it), else 2. In macro select mode with an
    // empty store nothing is shown and 2 is returned.
    int OpenDialog(const std::string& skinFile, SetupMode mode, AssignmentSlot& slot);

    // The main window's macro page: this window's manager logic drives the page's controls and
    // lists placed on `host` (the widget the page's picture lives in). `slot` is the slot the page
    // starts from (a button's macro, or a default one).
    bool EmbedManager(SkinPage* page, QWidget* host, const AssignmentSlot& slot);
    // A click on the embedded page; false when the page is not embedded or the control is not one
    // of the macro page's.
    bool HandleEmbeddedClick(SkinPage* page, SkinControl* button);
    // Leaves the embedded page (Apply, page or profile change, closing); with `commit` the macro
    // being edited is encoded and the store saved.
    void LeaveManager(bool commit);
    bool IsEmbedded() const { return embeddedPage_ != nullptr; }
    // Lets go of the embedded page (its macro committed): the modal window is about to serve a
    // button, or the page goes away. The next EmbedManager takes the page up again.
    void ReleaseEmbedded();
    // The page came to the front again: its widgets go above its picture.
    void RaiseEmbedded();

    // A macro arrived from the mouse or a profile file: an open manager or select dialog reloads.
    void RefreshIfOpen();

    // For tests and the program's end-to-end checks.
    MacroDialogModel& Model() { return model_; }
    SkinPage* Page() const;
    SkinList* MacroList() const { return macroList_; }
    SkinList* EventList() const { return eventList_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLineEdit* KeyField() const { return keyField_; }
    QLineEdit* LoopEdit() const { return loopEdit_; }
    QLineEdit* SpeedEdit() const { return speedEdit_; }
    // Clicks a control of the main page as the user would (the page's own event path).
    void ClickControl(const std::string& name);
    // Called each time the window was shown modally (tests act from here).
    void SetShownCallback(std::function<void(MacroDialog&)> callback) {
        shown_ = std::move(callback);
    }
    // The file dialogs of import and export (tests give answers instead).
    void SetFileChooser(
        std::function<std::optional<std::filesystem::path>(bool save, const QString& name)>
            chooser) {
        fileChooser_ = std::move(chooser);
    }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildWidgets();
    bool BuildPages(const std::string& skinFile);
    void PlaceWidgets(SkinPage& page, QPoint offset);
    void ApplyCaptions(SkinPage& page);
    void ApplyHints(SkinPage& page);
    void BuildClickTables();
    void OnClick(SkinPage* page, SkinControl* button);
    void OnPanelClick(SkinPage* page, SkinControl* button);
    void ShowState();
    void ShowLists();
    void ShowPanel();
    void Finish(int result);
    void PopupMacroChooser(SkinControl* at);
    void PopupInsertModes(SkinControl* at);
    void PopupFireButtons(SkinControl* at);
    void PopupRowMenu(const QPoint& globalPos);
    void OpenDelayEditor(int row);
    void CloseDelayEditor(bool accept);
    void CommitNameEdit();
    void WatchPressesAnywhere();
    void OnPressAnywhere(QWidget* target, const QMouseEvent& press);
    QPoint ScreenPointBelow(SkinPage& page, SkinControl& button) const;
    QWidget* Surface() const;
    SkinPage* MainPage() const;
    std::optional<std::filesystem::path> ChooseFile(bool save, const QString& name);

    std::filesystem::path skinDir_;
    MacroDialogModel model_;
    SkinPicture* picture_ = nullptr;
    std::unique_ptr<SkinPage> page_;
    std::unique_ptr<SkinPage> recordPanel_;
    std::unique_ptr<SkinPage> delayPanel_;
    SkinPage* embeddedPage_ = nullptr;
    QPointer<QWidget> embeddedPicture_;  // gone when the main window drops its page
    QPointer<QWidget> embeddedHost_;
    SkinList* macroList_ = nullptr;
    SkinList* eventList_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* delayEditor_ = nullptr;
    QLineEdit* loopEdit_ = nullptr;
    QLineEdit* fixedDelayEdit_ = nullptr;
    QLineEdit* speedEdit_ = nullptr;
    QLineEdit* keyField_ = nullptr;
    QLineEdit* panelEdit_ = nullptr;
    int delayRow_ = -1;
    QEventLoop* loop_ = nullptr;
    int result_ = 2;
    bool showing_ = false;
    std::function<void(MacroDialog&)> shown_;
    // The clicks of the window's pages and of the insert panels, by control name, and the page
    // whose click runs.
    ClickTable pageClicks_;
    ClickTable panelClicks_;
    SkinPage* clickPage_ = nullptr;
    std::function<std::optional<std::filesystem::path>(bool, const QString&)> fileChooser_;
};

}  // namespace zk
