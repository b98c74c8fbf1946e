// The macro window's popups: the macro chooser, the insert modes, the fire buttons, the row menu
// and the delay editor laid over a row.
#include "macro/macro_dialog.h"

#include <QMenu>

#include "skin/skin_menu.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

#include "macro/macro_dialog_parts.h"

namespace zk {

using namespace macro_window;

// Image rectangles are in the coordinates of the page's picture, so the picture widget maps them
// to the screen. A page without a picture falls back to the dialog's own coordinates.
QPoint MacroDialog::ScreenPointBelow(SkinPage& page, SkinControl& button) const {
    QWidget* picture = page.Picture();
    const QPoint local(button.imageRect.left, button.imageRect.bottom);
    return picture ? picture->mapToGlobal(local) : mapToGlobal(local);
}

void MacroDialog::PopupMacroChooser(SkinControl* at) {
    SkinPage* page = MainPage();
    if (page == nullptr || model_.Store().Count() == 0)
        return;
    QMenu menu(this);
    const auto& items = model_.Store().List().items;
    // Each action carries its list index, so two macros with the same caption still select the
    // right entry.
    for (size_t i = 0; i < items.size(); ++i)
        menu.addAction(Q(items[i]))->setData(static_cast<int>(i));
    SetMenuMinWidth(at->imageRect.right - at->imageRect.left);
    if (QAction* chosen = SkinPopupMenu(&menu, ScreenPointBelow(*page, *at))) {
        model_.SelectMacro(chosen->data().toInt());
        page->SetText("Macro Select", chosen->text());
        page->SetText("Macro_Select", chosen->text());
    }
}

void MacroDialog::PopupInsertModes(SkinControl* at) {
    // The pressed button sits on the panel of the current mode, chosen as in ShowPanel; the menu
    // has to be placed against that panel's picture.
    SkinPage* panel = model_.CurrentInsertMode() == InsertMode::kDelayBefore ||
                              model_.CurrentInsertMode() == InsertMode::kDelayAfter
                          ? delayPanel_.get()
                          : recordPanel_.get();
    if (panel == nullptr)
        return;
    QMenu menu(this);
    // The loop index serves both as the InsertMode value and as the index into kInsertModeTexts,
    // so the two orders must stay the same.
    for (int mode = 0; mode < 4; ++mode)
        menu.addAction(Text(kInsertModeTexts[mode]))->setData(mode);
    if (QAction* chosen = SkinPopupMenu(&menu, ScreenPointBelow(*panel, *at)))
        model_.ChooseInsertMode(static_cast<InsertMode>(chosen->data().toInt()));
}

void MacroDialog::PopupFireButtons(SkinControl* at) {
    QMenu menu(this);
    // The captions need consecutive text ids from kTextLbClick on: item 2 shows kTextLbClick + 2.
    // ShowState builds the caption of "btn" by the same sum.
    for (int item = 0; item < 3; ++item)
        menu.addAction(Text(kTextLbClick + item))->setData(item);
    SetMenuMinWidth(at->imageRect.right - at->imageRect.left);
    if (QAction* chosen = SkinPopupMenu(&menu, ScreenPointBelow(*MainPage(), *at)))
        model_.SetFireItem(chosen->data().toInt());
}

void MacroDialog::PopupRowMenu(const QPoint& globalPos) {
    const MacroDialogEnabling e = model_.Enabling();
    if (!(e.menuInsertDelay || e.menuRecord || e.menuEditDelay || e.menuDelete))
        return;
    QMenu menu(this);
    QAction* before = e.menuRecord ? menu.addAction(Text(kTextStartRecordBefore)) : nullptr;
    QAction* after = e.menuRecord ? menu.addAction(Text(kTextStartRecordAfter)) : nullptr;
    QAction* delayBefore =
        e.menuInsertDelay ? menu.addAction(Text(kTextInsertDelayBefore)) : nullptr;
    QAction* delayAfter = e.menuInsertDelay ? menu.addAction(Text(kTextInsertDelayAfter)) : nullptr;
    QAction* edit = e.menuEditDelay ? menu.addAction(Text(kTextEditDelay)) : nullptr;
    QAction* remove = e.menuDelete ? menu.addAction(Text(kTextDelete)) : nullptr;
    QAction* chosen = SkinPopupMenu(&menu, globalPos);
    // This return must come before the comparisons. Entries that were not offered are null, so a
    // null choice would match one of them and run its command.
    if (chosen == nullptr)
        return;
    if (chosen == before || chosen == after) {
        model_.RecordAt(chosen == after);
    } else if (chosen == delayBefore || chosen == delayAfter) {
        const int row = model_.InsertDelay(chosen == delayAfter);
        if (row >= 0)
            OpenDelayEditor(row);
    } else if (chosen == edit) {
        OpenDelayEditor(model_.Rows().Current());
    } else if (chosen == remove) {
        model_.DeleteRows();
    }
    ShowState();
}

void MacroDialog::OpenDelayEditor(int row) {
    if (row < 0 || row >= eventList_->count())
        return;
    // A value of 0 or more marks the editor as open, and ShowState then keeps the event list
    // disabled.
    delayRow_ = row;
    const QRect item = eventList_->visualItemRect(eventList_->item(row));
    const EventColumns& cols = eventList_->Delegate()->columns;
    // The item's rectangle is in viewport coordinates. mapTo needs Surface() to be an ancestor of
    // that viewport.
    const QPoint topLeft = eventList_->viewport()->mapTo(Surface(), item.topLeft());
    // The editor covers the key column but is at least 40 pixels wide: a column from 30 to 55 is
    // 25 wide and still gets 40.
    delayEditor_->setGeometry(topLeft.x() + cols.keyLeft, topLeft.y(),
                              std::max(cols.keyRight - cols.keyLeft, 40), item.height());
    delayEditor_->setText(Q(model_.Rows().Row(row).text));
    delayEditor_->show();
    delayEditor_->raise();
    eventList_->setEnabled(false);
    delayEditor_->setFocus();
    delayEditor_->selectAll();
}

void MacroDialog::CloseDelayEditor(bool accept) {
    if (delayRow_ < 0)
        return;
    const int row = delayRow_;
    // Cleared before the editor is hidden, because hiding can take the focus away. Should that
    // lead back here, the nested call returns at the first test and the text is not applied twice.
    delayRow_ = -1;
    delayEditor_->hide();
    eventList_->setEnabled(true);
    if (accept)
        model_.EditDelay(row, delayEditor_->text().toStdString());
    ShowState();
}

}  // namespace zk
