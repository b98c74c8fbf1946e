// The macro window shows the model's state: the two lists, the insert panel, and the checks,
// captions and enabling of every control.
#include "macro/macro_dialog.h"

#include <QSignalBlocker>

#include "skin/skin_page.h"
#include "skin/skin_picture.h"

#include "macro/macro_dialog_parts.h"

namespace zk {

using namespace macro_window;

// Brings both list widgets in line with the model while reusing their items: surplus ones go from
// the end, missing ones are added, and the remaining work is rewriting texts. Going from 5 macros
// to 3 deletes items 4 and 3 and sets the texts of 0 to 2.
void MacroDialog::ShowLists() {
    const MacroListState& list = model_.Store().List();
    {
        // Without the block, the changes of row and selection made here would be signalled as if
        // the user had made them. The inner scope ends it before the event list is filled.
        const QSignalBlocker block(macroList_);
        // takeItem hands ownership to the caller, so the item must be deleted here.
        while (macroList_->count() > static_cast<int>(list.items.size()))
            delete macroList_->takeItem(macroList_->count() - 1);
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (static_cast<int>(i) >= macroList_->count())
                macroList_->addItem(QString());
            macroList_->item(static_cast<int>(i))->setText(Q(list.items[i]));
        }
        macroList_->clearSelection();
        if (list.selected >= 0 && list.selected < macroList_->count()) {
            macroList_->setCurrentRow(list.selected);
            macroList_->item(list.selected)->setSelected(true);
        }
    }
    const MacroRowList& rows = model_.Rows();
    // This block lasts to the end of the method, so it also covers the change of the current row
    // below.
    const QSignalBlocker block(eventList_);
    while (eventList_->count() > rows.Size())
        delete eventList_->takeItem(eventList_->count() - 1);
    for (int i = 0; i < rows.Size(); ++i) {
        if (i >= eventList_->count())
            eventList_->addItem(QString());
        QListWidgetItem* item = eventList_->item(i);
        item->setText(Q(rows.Row(i).text));
        item->setData(Qt::AccessibleTextRole, Q(SpokenRowText(i, rows.Row(i))));
        item->setData(SkinList::kValueRole, static_cast<qlonglong>(rows.Row(i).Value()));
        item->setSelected(rows.IsSelected(i));
    }
    // NoUpdate moves the current row without touching the selection the loop has just written. The
    // default command could reduce a selection of several rows to this one.
    if (rows.Current() >= 0 && rows.Current() < eventList_->count())
        eventList_->setCurrentRow(rows.Current(), QItemSelectionModel::NoUpdate);
    eventList_->viewport()->update();
    macroList_->viewport()->update();
}

// Shows at most one of the two insert panels and fills it from the model. ShowState calls it after
// updating the main page, and only in the manager-like modes.
void MacroDialog::ShowPanel() {
    const bool open = model_.PanelOpen();
    const bool delayPage = model_.CurrentInsertMode() == InsertMode::kDelayBefore ||
                           model_.CurrentInsertMode() == InsertMode::kDelayAfter;
    SkinPage* shown = open ? (delayPage ? delayPanel_.get() : recordPanel_.get()) : nullptr;
    for (SkinPage* panel : {recordPanel_.get(), delayPanel_.get()}) {
        if (panel == nullptr || panel->Picture() == nullptr)
            continue;
        // With the panel closed, shown is null and equals neither page, so both pictures are
        // hidden.
        panel->Picture()->setVisible(panel == shown);
        if (panel == shown)
            panel->Picture()->raise();
    }
    if (SkinPage* page = MainPage())
        page->SetChecked("Macro_Item_Insert", open);
    // Null either because the panel is closed or because the page for this mode does not exist.
    // The shared edit has nothing to lie on in both cases.
    if (shown == nullptr) {
        panelEdit_->hide();
        return;
    }
    shown->SetText("Insert Mode Select",
                   Text(kInsertModeTexts[static_cast<int>(model_.CurrentInsertMode())]));
    shown->SetText("Caption Delay Fixed", delayPage ? Text(kTextInsertDelay) : Text(kTextDelay));
    using D = MacroDialogModel::DelayOption;
    shown->SetChecked("BUTTON_Delay_ON", model_.panelDelayOption == D::kOn);
    shown->SetChecked("BUTTON_Delay_OFF", model_.panelDelayOption == D::kOff);
    shown->SetChecked("BUTTON_Delay_ON_FIXED", model_.panelDelayOption == D::kFixed);
    shown->SetText("BUTTON_Start_Record",
                   Text(model_.Recorder().Recording() ? kTextStop195 : kTextRec));
    // The edit is a real widget laid over the drawn control. The picture's corner goes through
    // screen coordinates into those of the edit's parent, then the control's offset is added: a
    // corner at (100, 50) and a control at (20, 10) put the edit at (120, 60).
    if (const SkinControl* at = shown->FindButton("Edit_Fixed_Delay")) {
        const QPoint origin =
            panelEdit_->parentWidget()->mapFromGlobal(shown->Picture()->mapToGlobal(QPoint(0, 0)));
        panelEdit_->setGeometry(QRect(origin + QPoint(at->imageRect.left, at->imageRect.top),
                                      QSize(at->imageRect.right - at->imageRect.left,
                                            at->imageRect.bottom - at->imageRect.top)));
        // One edit serves both panels, so its text depends on the page: the delay to insert, or
        // the fixed delay used for recording.
        panelEdit_->setText(Q(delayPage ? model_.insertDelayText : model_.panelFixedDelayText));
        panelEdit_->show();
        panelEdit_->raise();
    }
    for (QLineEdit* e : {loopEdit_, fixedDelayEdit_})
        e->hide();
}

// Writes the model's state into the controls; the handlers call it after changing the model. The
// one thing it changes in the model is the wantsNameEdit request, which it uses up. Manager-like
// modes fill the lists, options and insert panel, the others only the key, speed, loop and
// modifier controls.
void MacroDialog::ShowState() {
    SkinPage* page = MainPage();
    if (page == nullptr)
        return;
    const SetupMode mode = model_.Mode();
    const SlotHeader& h = model_.Current().header;
    if (model_.ManagerLike()) {
        ShowLists();
        const MacroDialogEnabling e = model_.Enabling();
        const bool recording = model_.Recorder().Recording();
        // An edit with the focus is left alone here and below, so that a refresh does not
        // overwrite what is being typed.
        if (!nameEdit_->hasFocus())
            nameEdit_->setText(Q(model_.Store().List().nameEdit));
        const QString selectedName =
            model_.Selected() >= 0 ? Q(model_.Current().header.Name()) : QString();
        page->SetText("Macro Select", selectedName);
        page->SetText("Macro_Select", selectedName);
        if (!loopEdit_->hasFocus())
            loopEdit_->setText(Q(model_.loopText));
        if (!fixedDelayEdit_->hasFocus())
            fixedDelayEdit_->setText(Q(model_.fixedDelayText));
        const uint8_t flags = h.RecordFlags();
        const bool delays = flags & SlotHeader::kRecordDelays;
        const bool fixed = flags & SlotHeader::kRecordFixedDelay;
        page->SetChecked("BUTTON_Delay_ON_OFF", delays);
        // The fixed-delay bit wins over the plain one, so exactly one of these three is checked:
        // fixed set gives ON_FIXED whatever the other bit says, delays alone gives ON, neither
        // gives OFF. BUTTON_Delay_ON_OFF follows the delays bit alone.
        page->SetChecked("BUTTON_Delay_ON", delays && !fixed);
        page->SetChecked("BUTTON_Delay_OFF", !delays && !fixed);
        page->SetChecked("BUTTON_Delay_ON_FIXED", fixed);
        page->SetChecked("Record After", flags & SlotHeader::kRecordAfterRow);
        page->SetChecked("Record Before", !(flags & SlotHeader::kRecordAfterRow));
        const bool times = h.At(SlotHeader::kRepeatTimes) != 0;
        const bool press = h.At(SlotHeader::kRepeatUntilPress) != 0;
        const bool release = h.At(SlotHeader::kRepeatUntilRelease) != 0;
        // Each flag goes to two control names. Only the first entry spells out std::pair: it fixes
        // the element type for the bare braces after it.
        for (auto [name, on] : {std::pair{"Repeat Times", times},
                                {"Repeat Always", press},
                                {"Repeat Break", release},
                                {"BUTTON_LoopTimes", times},
                                {"BUTTON_LoopTimes_Until_Press", press},
                                {"BUTTON_LoopTimes_Until_Release", release}})
            page->SetChecked(name, on);
        page->SetText("BUTTON_Start_Record", Text(recording ? kTextStop195 : kTextRec));
        page->SetEnabled("BUTTON_Record_Start", !recording && e.record);
        page->SetEnabled("BUTTON_Record_Stop", recording);
        page->SetDragMovesWindow(!recording);
        // The three "Repeat" controls follow macroSelect in the kSelect mode and loop in the
        // others, while the BUTTON_LoopTimes group follows loop throughout. Macro_Item_Insert and
        // Ok stay enabled while the insert panel is open, whatever Enabling() reports for them.
        const std::pair<std::string_view, bool> enabled[] = {
            {"BUTTON_New", e.newMacro},
            {"BUTTON_ImportMacro", e.importMacro},
            {"BUTTON_Delete", e.deleteMacro},
            {"BUTTON_Copy", e.copyMacro},
            {"BUTTON_ExportMacro", e.exportMacro},
            {"BUTTON_LoopTimes", e.loop},
            {"BUTTON_LoopTimes_Until_Press", e.loop},
            {"BUTTON_LoopTimes_Until_Release", e.loop},
            {"Repeat Times", mode == SetupMode::kSelect ? e.macroSelect : e.loop},
            {"Repeat Always", mode == SetupMode::kSelect ? e.macroSelect : e.loop},
            {"Repeat Break", mode == SetupMode::kSelect ? e.macroSelect : e.loop},
            {"BUTTON_Delay_ON_OFF", e.recordOptions},
            {"BUTTON_Delay_ON", e.recordOptions},
            {"BUTTON_Delay_OFF", e.recordOptions},
            {"BUTTON_Delay_ON_FIXED", e.recordOptions},
            {"Record After", e.recordOptions},
            {"Record Before", e.recordOptions},
            {"Macro_Select", e.macroSelect},
            {"Macro Select", e.macroSelect || mode == SetupMode::kSelect},
            {"Insert_Delay", e.insertDelay},
            {"Macro_Item_Delete", e.deleteRows},
            {"Macro_Item_Up", e.up},
            {"Macro_Item_Down", e.down},
            {"Macro_Item_Insert", e.insertPanel || model_.PanelOpen()},
            {"Macro_Item_Delete_All", e.deleteAll},
            {"BUTTON_Start_Record", e.record},
            {"Ok", e.ok || model_.PanelOpen()},
        };
        for (const auto& [name, on] : enabled)
            page->SetEnabled(name, on);
        macroList_->setEnabled(e.lists);
        // The second test keeps the list disabled under an open delay editor; without it, any
        // refresh would undo what OpenDelayEditor did.
        eventList_->setEnabled(e.lists && delayRow_ < 0);
        nameEdit_->setEnabled(e.nameEdit);
        loopEdit_->setEnabled(e.loop);
        fixedDelayEdit_->setEnabled(e.recordOptions);
        ShowPanel();
        // A one-time request: it is cleared at once so that later refreshes do not pull the focus
        // back. It is served after nameEdit_ has been enabled above, as a disabled widget does not
        // take the focus.
        if (model_.wantsNameEdit) {
            model_.wantsNameEdit = false;
            nameEdit_->setFocus();
            nameEdit_->selectAll();
        }
    } else {
        keyField_->setText(Q(model_.keyName));
        if (!speedEdit_->hasFocus())
            speedEdit_->setText(Q(model_.speedText));
        if (!loopEdit_->hasFocus())
            loopEdit_->setText(Q(model_.loopText));
        const bool none = model_.NoModifier();
        page->SetChecked("None", none);
        // With no modifier chosen the four controls are disabled, yet their checks still follow
        // the model. EncodeCurrent likewise leaves the header bytes alone under noModifier.
        for (const auto& [name, offset] : kModifiers) {
            page->SetEnabled(name, !none);
            page->SetChecked(name, model_.Modifier(offset));
        }
        if (mode == SetupMode::kFireButton)
            page->SetText("btn", Text(kTextLbClick + model_.fireItem));
    }
    // One flush ends the refresh for both branches, once the main page's controls have their new
    // state.
    page->Flush(false);
}

}  // namespace zk
