// The macro list, name editing, import and export, options, the event list's editing commands,
// recording and the insert panel of the macro window's model.
#include <algorithm>
#include <cctype>

#include "device/preset_assignments.h"
#include "device/utf16_field.h"
#include "macro/macro_dialog_model.h"
#include "macro/macro_messages.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {

namespace {

// Ask pages return an answer the caller tests: 1 confirms, as DeleteMacro and DeleteAllRows check.
// The hint page below only informs, and its result is ignored.
constexpr const char* kAskPage = "skin_message.ini";
constexpr const char* kTellPage = "skin_message_hint.ini";
constexpr int kDefaultInsertedDelayMs = 20;
constexpr int kDelayWhenNotANumber = 10;

// The number in an edited delay text: everything before "ms", trimmed; nothing when that is not
// a whole number.
std::optional<long> DelayNumber(const std::string& text) {
    // Without "ms" in the text, find gives npos and substr keeps the whole string, so "35" and "35
    // ms" both become 35.
    std::string number = text.substr(0, text.find("ms"));
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    number.erase(number.begin(), std::find_if(number.begin(), number.end(), notSpace));
    number.erase(std::find_if(number.rbegin(), number.rend(), notSpace).base(), number.end());
    // At most nine digits pass, so the largest value is 999999999, which fits even a 32-bit long
    // and keeps stol from throwing. A sign or a decimal point fails the digit test: "-5" and "1.5"
    // give nothing.
    if (number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stol(number);
}

}  // namespace

int MacroDialogModel::Ask(const char* skinFile, int textId) {
    // Without a message box in the host the answer is 0, which is not the 1 that confirms, so the
    // deletions that ask first do not happen.
    return host_.messageBox ? host_.messageBox(skinFile, LanguageText(textId)) : 0;
}

void MacroDialogModel::Tell(const std::string& text) {
    if (host_.messageBox)
        host_.messageBox(kTellPage, text);
}

// ---- Macro list ---------------------------------------------------------------------------------

void MacroDialogModel::SelectMacro(int index) {
    // The store's selection changes first, then the editor is refilled for it.
    store_.SelectMacro(index);
    FillEditor();
}

void MacroDialogModel::NewMacro(const std::u16string& typedName) {
    // Kept before anything is created, so that NameEscape can go back to this macro when the new
    // one is abandoned unnamed.
    rememberedIndex_ = store_.List().selected;
    int index = -1;
    // A typed name that nobody holds goes to the new macro. An unnamed macro already in the store
    // is used up before another is created, so repeated clicks on New do not pile up blank
    // entries.
    if (!typedName.empty() && store_.FindByName(typedName) < 0) {
        index = store_.FindByName(u"");
        if (index >= 0)
            store_.SetName(index, typedName, false);
        else
            index = store_.NewMacro(typedName);
    } else {
        // The typed name is empty or taken, often because the field still shows the selected
        // macro's name. The new macro then starts without a name, and NameEnter or NameEscape
        // settles it later.
        index = store_.FindByName(u"");
        if (index < 0)
            index = store_.NewMacro(u"");
    }
    if (index < 0)
        return;
    SelectMacro(index);
    wantsNameEdit = true;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::DeleteMacro() {
    if (!MacroSelected() || Ask(kAskPage, kTextSureToDeleteTheSelectedMacro) != 1)
        return;
    // The store decides what is selected after the removal, so the selection is read again for the
    // next line and not kept from before.
    store_.Remove(store_.List().selected);
    SelectMacro(store_.List().selected);
}

void MacroDialogModel::CopyMacro() {
    if (!MacroSelected())
        return;
    // Encoding first brings the rows being edited into the current macro, so the copy is made from
    // what the user sees.
    Encode();
    if (store_.CopyCurrent() < 0)
        return;
    FillEditor();
    wantsNameEdit = true;
    if (host_.changed)
        host_.changed();
}

bool MacroDialogModel::NameClashes(const std::u16string& text) const {
    // A macro does not clash with its own name, and empty text never clashes. With nothing
    // selected (-1), every name found counts as a clash.
    const int holder = store_.FindByName(text);
    return !text.empty() && holder >= 0 && holder != store_.List().selected;
}

void MacroDialogModel::NameEnter(const std::u16string& text) {
    const int sel = store_.List().selected;
    if (sel < 0)
        return;
    // Read from the store's slot and not from the edited copy, so it tells whether this macro has
    // ever been given a name.
    const bool unnamed = store_.Slot(sel).header.Name().empty();
    // Empty text never erases a name: an unnamed macro gets a default one, a named macro keeps its
    // own, and the edited copy takes the name from the slot again.
    if (text.empty()) {
        if (unnamed)
            store_.AssignDefaultNames(false);
        store_.current.header.SetName(store_.Slot(sel).header.Name());
    } else if (!NameClashes(text)) {
        store_.NameCurrent(sel, text);
    } else {
        // A taken name means "go to that macro". An unnamed macro being edited is dropped on the
        // way, which moves later entries down by one: with sel 2 and holder 5, removing 2 leaves
        // the holder at 4.
        int holder = store_.FindByName(text);
        if (unnamed) {
            store_.Remove(sel);
            if (holder > sel)
                --holder;
        }
        SelectMacro(holder);
        return;
    }
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::NameEscape() {
    const int sel = store_.List().selected;
    if (sel >= 0 && store_.Slot(sel).header.Name().empty()) {
        store_.Remove(sel);
        // The remembered index is limited to the last remaining macro: 3 remembered with three
        // macros left selects 2. An empty store gives -1, no selection.
        SelectMacro(std::min(rememberedIndex_, store_.Count() - 1));
        return;
    }
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::ImportMacro() {
    if (!StoreHasRoom() || !host_.chooseImportFile)
        return;
    const std::optional<std::filesystem::path> path = host_.chooseImportFile();
    if (!path)
        return;
    // The file is read here only to find out whether it is valid and to tell the user why not; the
    // store reads it again by path for the actual import.
    const MacroFileResult file = ReadMacroFile(*path);
    if (!file.Valid()) {
        Tell(MacroMessageText(MacroMessage::kImportRefused, path->string(),
                              DescribeMacroFileStatus(file.status, file.length, kMacroFileSize)));
        return;
    }
    if (store_.ImportMacroFile(*path) < 0)
        return;
    FillEditor();
}

void MacroDialogModel::ExportMacro() {
    if (!store_.CanExportCurrent() || !host_.chooseExportFile)
        return;
    const std::optional<std::filesystem::path> path =
        host_.chooseExportFile(store_.current.header.Name());
    // No path means the user cancelled the chooser, which is silent. Only a failed write is
    // reported.
    if (path && !store_.ExportCurrent(*path))
        Tell(MacroMessageText(MacroMessage::kExportFailed, path->string()));
}

// ---- Options ------------------------------------------------------------------------------------

void MacroDialogModel::SetDelayOption(DelayOption option) {
    // A reference into the header, so the changes below take effect in place. Both delay bits are
    // cleared first, so kOff needs no branch of its own, and kFixed sets both bits because a fixed
    // delay is also a recorded delay.
    uint8_t& flags = store_.current.header.At(SlotHeader::kRecordFlags);
    flags &= static_cast<uint8_t>(~(SlotHeader::kRecordDelays | SlotHeader::kRecordFixedDelay));
    if (option == DelayOption::kOn)
        flags |= SlotHeader::kRecordDelays;
    else if (option == DelayOption::kFixed)
        flags |= SlotHeader::kRecordDelays | SlotHeader::kRecordFixedDelay;
}

void MacroDialogModel::SetRecordAfter(bool after) {
    uint8_t& flags = store_.current.header.At(SlotHeader::kRecordFlags);
    flags = after ? (flags | SlotHeader::kRecordAfterRow)
                  : static_cast<uint8_t>(flags & ~SlotHeader::kRecordAfterRow);
}

void MacroDialogModel::SetPlayback(MacroPlayback playback) {
    SlotHeader& h = store_.current.header;
    // Exactly one of the three bytes becomes 1 and the others 0, so an earlier choice cannot stay
    // active beside the new one.
    h.At(SlotHeader::kRepeatTimes) = playback == MacroPlayback::kLoopTimes ? 1 : 0;
    h.At(SlotHeader::kRepeatUntilPress) = playback == MacroPlayback::kUntilPressedAgain ? 1 : 0;
    h.At(SlotHeader::kRepeatUntilRelease) = playback == MacroPlayback::kUntilReleased ? 1 : 0;
    Encode();
}

// ---- Event list ---------------------------------------------------------------------------------

void MacroDialogModel::AfterListEdit() {
    // Common end of edits that leave one row of interest: the selection shrinks to the current
    // row, the rows are encoded into the macro, and the host is told to redraw. Set the current
    // row before calling this.
    rows_.SelectCurrentOnly();
    Encode();
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::PressRow(int row) {
    if (row < 0 || row >= rows_.Size())
        return;
    // Pressing a row that is already selected keeps the whole selection, so the row menu's
    // commands can act on several rows. Pressing another row drops the old selection.
    if (rows_.IsSelected(row))
        rows_.SetCurrent(row);
    else
        rows_.SelectOnly(row);
    if (host_.changed)
        host_.changed();
}

int MacroDialogModel::InsertDelay(bool after) {
    if (!Enabling().insertDelay)
        return -1;
    const int current = rows_.Current();
    // With row 4 current, "after" inserts at 5 and "before" at 4, pushing the old row 4 down. The
    // returned index lets the caller open the delay editor on the new row; -1 means nothing was
    // inserted.
    const int at = rows_.Insert(after ? current + 1 : current, DelayRow(kDefaultInsertedDelayMs));
    if (at < 0)
        return -1;
    rows_.SetCurrent(at);
    AfterListEdit();
    return at;
}

void MacroDialogModel::EditDelay(int row, const std::string& text) {
    if (row < 0 || row >= rows_.Size() || rows_.Row(row).kind != MacroRowKind::kDelay)
        return;
    // "abc" becomes 10 through the fallback, while "0 ms" is a valid number that the clamp raises
    // to 1. A delay row therefore never gets less than 1 or more than kMaxDelayMs here.
    const long value = DelayNumber(text).value_or(kDelayWhenNotANumber);
    rows_.Replace(row, DelayRow(static_cast<int>(std::clamp<long>(value, 1, kMaxDelayMs))));
    rows_.SetCurrent(row);
    AfterListEdit();
}

void MacroDialogModel::DeleteRows() {
    // Encoding and redrawing happen only when a row was really removed.
    if (rows_.RemoveSelected())
        AfterListEdit();
}

void MacroDialogModel::DeleteAllRows() {
    if (!Enabling().deleteAll || Ask(kAskPage, kTextDoYouReallyWantToDelete) != 1)
        return;
    rows_.Clear();
    AfterListEdit();
}

void MacroDialogModel::MoveRows(bool up) {
    if (!rows_.MoveSelection(up))
        return;
    // AfterListEdit is not used here because it would shrink the selection to the current row, and
    // a block of rows could then not be moved several steps in turn.
    Encode();
    if (host_.changed)
        host_.changed();
}

// ---- Recording ----------------------------------------------------------------------------------

void MacroDialogModel::StartRecording(int insertPosition) {
    // A negative position means "replace the macro", any other is the row to insert at. The old
    // events are cleared only in the first case.
    if (insertPosition < 0) {
        // A recording at the end replaces the macro's events.
        store_.current.assignment = PresetAssignment(kPresetMacro);
        rows_.Clear();
    }
    // Scroll position and current row are saved for OnRecordingStopped, which restores them after
    // refilling the editor.
    recordTop_ = rows_.top;
    recordCurrent_ = rows_.Current();
    // An unnamed macro gets a default name before recording starts. The name is then copied into
    // the edited header, so that encoding does not carry the old empty one.
    if (store_.AssignDefaultNames(false))
        store_.current.header.SetName(store_.Slot(store_.List().selected).header.Name());
    recorder_.Start(insertPosition);
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::OnRecordingStopped() {
    // An empty list is not encoded. The macro is then selected again and the editor refilled from
    // it.
    if (!rows_.Empty())
        Encode();
    const int top = recordTop_;
    const int current = recordCurrent_;
    store_.SelectMacro(store_.List().selected);
    FillEditor();
    // The saved scroll position may lie beyond the new end: 12 with five rows becomes 4, and with
    // no rows it becomes 0.
    rows_.top = std::min(top, std::max(rows_.Size() - 1, 0));
    rows_.SelectOnly(current < rows_.Size() ? current : -1);
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::ToggleRecording() {
    if (recorder_.Recording()) {
        recorder_.Stop();
        return;
    }
    if (!MacroSelected()) {
        Ask(kTellPage, kTextBeforeYouStartRecording);
        return;
    }
    StartRecording(-1);
}

void MacroDialogModel::RecordAt(bool after) {
    if (recorder_.Recording()) {
        recorder_.Stop();
        return;
    }
    if (!MacroSelected())
        return;
    const int current = rows_.Current();
    // With row 3 current, "after" records at 4 and "before" at 3. Without a current row the
    // position is -1, which makes StartRecording replace all events.
    StartRecording(current >= 0 ? current + (after ? 1 : 0) : -1);
}

// ---- Insert panel -------------------------------------------------------------------------------

void MacroDialogModel::OpenPanel(bool open) {
    // Only opening is subject to the enabling rules; closing is always possible.
    if (open && !Enabling().insertPanel)
        return;
    panelOpen_ = open;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::ChooseInsertMode(InsertMode mode) {
    insertMode_ = mode;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::PanelRecord() {
    if (recorder_.Recording()) {
        recorder_.Stop();
        return;
    }
    if (insertMode_ != InsertMode::kRecordBefore && insertMode_ != InsertMode::kRecordAfter)
        return;
    // Taken once per panel session. Several recordings in a row keep the first snapshot, so
    // PanelCancel returns to the state before all of them.
    if (!recorder_.snapshot)
        recorder_.snapshot =
            MacroRecorder::Snapshot{store_.current, rows_.top, rows_.Current(), rows_.Size()};
    // The panel's recording uses the default options; the name stays.
    const SlotHeader defaults = SlotHeader::Defaults();
    // Only the bytes from kLoopTimes to the end are overwritten; those before it are left as they
    // are.
    std::copy(defaults.bytes.begin() + SlotHeader::kLoopTimes, defaults.bytes.end(),
              store_.current.header.bytes.begin() + SlotHeader::kLoopTimes);
    if (!MacroSelected())
        return;
    const bool after = insertMode_ == InsertMode::kRecordAfter;
    const int current = rows_.Current();
    // With row 2 current, "after" gives 3 and "before" 2. Without a current row, "after" means the
    // end of the list and "before" its start; -1 remains only for an empty list.
    int position = -1;
    if (current >= 0)
        position = current + (after ? 1 : 0);
    else if (!rows_.Empty())
        position = after ? rows_.Size() : 0;
    recorder_.panelRecording = true;
    // The panel's recording always inserts: it never replaces the macro's events.
    recordTop_ = rows_.top;
    recordCurrent_ = current;
    // Started directly and not through StartRecording, whose negative position would reset the
    // assignment.
    recorder_.Start(position);
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::PanelOk() {
    // Recording is stopped first, so no event arrives while the list is being changed and encoded.
    if (recorder_.Recording())
        recorder_.Stop();
    if (insertMode_ == InsertMode::kDelayBefore || insertMode_ == InsertMode::kDelayAfter) {
        const std::string digits = ClampedNumber(insertDelayText, 1, 1000);
        // Empty digits fall back to 20 ms, so confirming with a blank field still inserts a usable
        // delay.
        const int ms = digits.empty() ? kDefaultInsertedDelayMs : std::stoi(digits);
        const int current = rows_.Current();
        const bool after = insertMode_ == InsertMode::kDelayAfter;
        const int at = rows_.Insert(
            current < 0 ? (after ? rows_.Size() : 0) : current + (after ? 1 : 0), DelayRow(ms));
        if (at >= 0)
            rows_.SelectOnly(at);
    }
    Encode();
    // Dropping the snapshot makes the changes final; the next panel recording takes a new one.
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    panelOpen_ = false;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::PanelCancel() {
    if (recorder_.Recording())
        recorder_.Stop();
    // A snapshot exists only if something was recorded in this session; otherwise there is nothing
    // to undo and the panel just closes.
    if (recorder_.snapshot) {
        const MacroRecorder::Snapshot snap = *recorder_.snapshot;
        // The name survives the undo: the recording is rolled back, but a name given to the macro
        // since the snapshot is put back on the restored slot before it is committed.
        const std::u16string name = store_.current.header.Name();
        store_.current = snap.slot;
        store_.current.header.SetName(name);
        store_.Commit(store_.List().selected);
        FillEditor();
        rows_.top = snap.top;
        rows_.SelectOnly(snap.selected < rows_.Size() ? snap.selected : -1);
    }
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    panelOpen_ = false;
    if (host_.changed)
        host_.changed();
}

}  // namespace zk
