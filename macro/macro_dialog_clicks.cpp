// The macro window's clicks: every control of its pages and panels has its handler in a table
// by control name.
#include "macro/macro_dialog.h"

#include <algorithm>
#include <utility>

#include "skin/skin_page.h"

#include "macro/macro_dialog_parts.h"

namespace zk {

using namespace macro_window;

namespace {

// Controls that the macro page's click handler takes (embedded and in the window).
const std::string_view kManagerControls[] = {"BUTTON_New",
                                             "BUTTON_Delete",
                                             "BUTTON_Copy",
                                             "BUTTON_ExportMacro",
                                             "BUTTON_ImportMacro",
                                             "BUTTON_Start_Record",
                                             "BUTTON_Record_Start",
                                             "BUTTON_Record_Stop",
                                             "BUTTON_Delay_ON_OFF",
                                             "BUTTON_Delay_ON",
                                             "BUTTON_Delay_OFF",
                                             "BUTTON_Delay_ON_FIXED",
                                             "Record After",
                                             "Record Before",
                                             "BUTTON_LoopTimes",
                                             "BUTTON_LoopTimes_Until_Press",
                                             "BUTTON_LoopTimes_Until_Release",
                                             "Macro_Select",
                                             "Insert_Delay",
                                             "Macro_Item_Delete",
                                             "Macro_Item_Delete_All",
                                             "Macro_Item_Insert",
                                             "Macro_Item_Up",
                                             "Macro_Item_Down"};

}  // namespace

// Fills the two tables that OnClick and OnPanelClick dispatch through. The handlers outlive this
// call, so the loop variables they need are captured by value.
void MacroDialog::BuildClickTables() {
    using D = MacroDialogModel::DelayOption;
    // Both helpers look at clickPage_ when the handler runs, not when the table is built. It is
    // set only around a dispatch, so they must not be called from anywhere else.
    auto checked = [this](std::string_view name) { return clickPage_->IsChecked(name); };
    auto control = [this](std::string_view name) { return clickPage_->FindButton(name); };
    pageClicks_.On("Ok", [this] {
        // A name still being typed must reach the model before Confirm. A refused confirmation
        // closes the window with 2, just like Cancel.
        CommitNameEdit();
        const bool ok = model_.Confirm();
        Finish(ok ? 1 : 2);
    });
    for (const char* name : {"Cancel", "Exit"}) {
        pageClicks_.On(name, [this] {
            // HandleEmbeddedClick does not take Cancel or Exit, so on the embedded page this
            // branch is reached through ClickControl. There is no modal loop to finish there, so
            // the manager is left without committing.
            if (model_.Embedded())
                LeaveManager(false);
            else
                Finish(2);
        });
    }
    // The field's text is passed along as the wanted name; NewMacro ignores it when another macro
    // already has it.
    pageClicks_.On("BUTTON_New", [this] { model_.NewMacro(nameEdit_->text().toStdU16String()); });
    pageClicks_.On("BUTTON_Delete", [this] { model_.DeleteMacro(); });
    pageClicks_.On("BUTTON_Copy", [this] { model_.CopyMacro(); });
    pageClicks_.On("BUTTON_ExportMacro", [this] { model_.ExportMacro(); });
    pageClicks_.On("BUTTON_ImportMacro", [this] { model_.ImportMacro(); });
    // Start and stop buttons share one handler because ToggleRecording decides from the recorder's
    // state. A stop button pressed while idle would therefore start a recording.
    for (const char* name : {"BUTTON_Start_Record", "BUTTON_Record_Start", "BUTTON_Record_Stop"})
        pageClicks_.On(name, [this] { model_.ToggleRecording(); });
    // One button for two options: its checked state at the time of the click chooses between on
    // and off. The separate buttons below each set a fixed option.
    pageClicks_.On("BUTTON_Delay_ON_OFF", [this, checked] {
        model_.SetDelayOption(checked("BUTTON_Delay_ON_OFF") ? D::kOn : D::kOff);
    });
    pageClicks_.On("BUTTON_Delay_ON", [this] { model_.SetDelayOption(D::kOn); });
    pageClicks_.On("BUTTON_Delay_OFF", [this] { model_.SetDelayOption(D::kOff); });
    pageClicks_.On("BUTTON_Delay_ON_FIXED", [this] { model_.SetDelayOption(D::kFixed); });
    pageClicks_.On("Record After", [this] { model_.SetRecordAfter(true); });
    pageClicks_.On("Record Before", [this] { model_.SetRecordAfter(false); });
    // Each playback appears under two control names, so pages using either set of names work with
    // the same handlers.
    const std::pair<const char*, MacroPlayback> playbacks[] = {
        {"BUTTON_LoopTimes", MacroPlayback::kLoopTimes},
        {"Repeat Times", MacroPlayback::kLoopTimes},
        {"BUTTON_LoopTimes_Until_Press", MacroPlayback::kUntilPressedAgain},
        {"Repeat Always", MacroPlayback::kUntilPressedAgain},
        {"BUTTON_LoopTimes_Until_Release", MacroPlayback::kUntilReleased},
        {"Repeat Break", MacroPlayback::kUntilReleased},
    };
    for (const auto& [name, playback] : playbacks)
        pageClicks_.On(name, [this, playback] { model_.SetPlayback(playback); });
    for (const char* name : {"Macro_Select", "Macro Select"})
        pageClicks_.On(name, [this, control, name] { PopupMacroChooser(control(name)); });
    // The delay goes before the current row and its editor opens at once, so the default of 20 ms
    // can be overtyped. A result of -1 means nothing was inserted and no editor opens.
    pageClicks_.On("Insert_Delay", [this] {
        const int row = model_.InsertDelay(false);
        if (row >= 0)
            OpenDelayEditor(row);
    });
    pageClicks_.On("Macro_Item_Delete", [this] { model_.DeleteRows(); });
    pageClicks_.On("Macro_Item_Delete_All", [this] { model_.DeleteAllRows(); });
    pageClicks_.On("Macro_Item_Up", [this] { model_.MoveRows(true); });
    pageClicks_.On("Macro_Item_Down", [this] { model_.MoveRows(false); });
    pageClicks_.On("Macro_Item_Insert", [this] { model_.OpenPanel(!model_.PanelOpen()); });
    pageClicks_.On("None", [this, checked] { model_.SetNoModifier(checked("None")); });
    // The modifier record is captured whole, so each handler keeps its own header offset and name.
    for (const ModifierControl& m : kModifiers) {
        pageClicks_.On(std::string(m.name),
                       [this, checked, m] { model_.SetModifier(m.offset, checked(m.name)); });
    }
    // In keyboard repeat mode the key field covers this control's place, so only fire button mode
    // opens a menu here.
    pageClicks_.On("btn", [this, control] {
        if (model_.Mode() == SetupMode::kFireButton)
            PopupFireButtons(control("btn"));
    });

    // The panels reuse names such as "Ok", "Cancel" and "BUTTON_Start_Record" with other meanings,
    // which is why they need a table of their own.
    panelClicks_.On("Insert Mode Select",
                    [this, control] { PopupInsertModes(control("Insert Mode Select")); });
    panelClicks_.On("BUTTON_Start_Record", [this] { model_.PanelRecord(); });
    // The panel's delay option is kept apart from the macro's record flags, so choosing it does
    // not alter the macro's own option.
    panelClicks_.On("BUTTON_Delay_ON", [this] { model_.panelDelayOption = D::kOn; });
    panelClicks_.On("BUTTON_Delay_OFF", [this] { model_.panelDelayOption = D::kOff; });
    panelClicks_.On("BUTTON_Delay_ON_FIXED", [this] { model_.panelDelayOption = D::kFixed; });
    panelClicks_.On("Ok", [this] { model_.PanelOk(); });
    panelClicks_.On("Cancel", [this] { model_.PanelCancel(); });
}

bool MacroDialog::HandleEmbeddedClick(SkinPage* page, SkinControl* button) {
    if (embeddedPage_ == nullptr || page != embeddedPage_ || button == nullptr)
        return false;
    // False tells the main window that the click is not for the macro page, so it can handle the
    // control itself. A new control on the embedded page needs an entry in kManagerControls as
    // well as a handler in pageClicks_.
    if (std::find(std::begin(kManagerControls), std::end(kManagerControls), button->name) ==
        std::end(kManagerControls))
        return false;
    OnClick(page, button);
    return true;
}

void MacroDialog::ClickControl(const std::string& name) {
    SkinPage* page = MainPage();
    if (page == nullptr)
        return;
    // Looks only on the main page, so the insert panels' controls cannot be clicked this way. An
    // unknown name does nothing.
    if (SkinControl* b = page->FindButton(name))
        OnClick(page, b);
}

void MacroDialog::CommitNameEdit() {
    // Several paths may call this for the same edit. A hidden field, no selection or an unchanged
    // name makes it do nothing, and an unnamed macro with an empty field also counts as unchanged.
    if (!nameEdit_->isVisible() || model_.Selected() < 0)
        return;
    const std::u16string typed = nameEdit_->text().toStdU16String();
    if (typed == model_.Store().Slot(model_.Selected()).header.Name())
        return;
    model_.NameEnter(typed);
}

void MacroDialog::OnClick(SkinPage* page, SkinControl* button) {
    const std::string& n = button->name;
    // New is left out because it uses the field's text for the new macro. With "Fire" selected and
    // "Heal" typed, committing first would rename Fire to Heal, and New would then find the name
    // taken and create a blank one.
    if (n != "BUTTON_New" && n != "Macro_Select" && nameEdit_->hasFocus())
        CommitNameEdit();
    // The handlers read the clicked page; a click inside a popup's own loop comes back here.
    SkinPage* const outer = std::exchange(clickPage_, page);
    pageClicks_.Dispatch(n);
    // Restored and not cleared, because the click may have been nested in another one: the outer
    // handler still needs its own page once the popup returns.
    clickPage_ = outer;
    ShowState();
}

// Works like OnClick with the panel table, but leaves the name field alone.
void MacroDialog::OnPanelClick(SkinPage* page, SkinControl* button) {
    SkinPage* const outer = std::exchange(clickPage_, page);
    panelClicks_.Dispatch(button->name);
    clickPage_ = outer;
    ShowState();
}

}  // namespace zk
