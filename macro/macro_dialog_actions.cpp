// The macro list, name editing, import and export, options, the event list's editing commands,
// recording and the insert panel of the macro window's model.
#include <algorithm>
#include <cctype>

#include "device/preset_assignments.h"
#include "device/utf16_field.h"
#include "macro/macro_dialog_model.h"
#include "macro/macro_messages.h"
#include "qorlib/language_table.h"

namespace zk {

namespace {

// Carries out the user's commands on the selected macro, which is held both as a slot in
// store_.current and as editable event rows in rows_. Row edits change rows_ first, then call
// encode() and notify the window through host_.changed; changing the selected macro goes the other
// way, through the store and then fillEditor(). Recording remembers the list position when it
// starts and puts it back in onRecordingStopped(). The insert panel adds a snapshot taken before
// its first recording, which panelOk() drops and panelCancel() restores.
constexpr int kTextSelectBeforeRecording = 140;
constexpr int kTextSureToDeleteMacro = 141;
constexpr int kTextSureToDeleteContent = 180;
constexpr const char* kAskPage = "skin_message.ini";
constexpr const char* kTellPage = "skin_message_hint.ini";
constexpr int kDefaultInsertedDelayMs = 20;
constexpr int kDelayWhenNotANumber = 10;

// The number in an edited delay text: everything before "ms", trimmed; nothing when that is not
// a whole number.
std::optional<long> DelayNumber(const std::string& text) {
    // Without "ms" in the text, find gives npos and substr keeps the whole string, so "25" and "
    // 25 ms " both end up as 25.
    std::string number = text.substr(0, text.find("ms"));
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    number.erase(number.begin(), std::find_if(number.begin(), number.end(), notSpace));
    number.erase(std::find_if(number.rbegin(), number.rend(), notSpace).base(), number.end());
    // At most nine digits are accepted, so the value fits even a 32-bit long and std::stol cannot
    // throw. A sign, a decimal point or an inner space fails the digit test: "-5" and "1.5ms" give
    // nothing.
    if (number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stol(number);
}

}  // namespace

// Returns the message box's answer, or 0 when the host has none. The deleting commands go on only
// for 1, so without a message box they do nothing.
int MacroDialogModel::ask(const char* skinFile, int textId) {
    return host_.messageBox ? host_.messageBox(skinFile, LanguageText(textId)) : 0;
}

void MacroDialogModel::tell(const std::string& text) {
    if (host_.messageBox)
        host_.messageBox(kTellPage, text);
}

// ---- Macro list ---------------------------------------------------------------------------------

void MacroDialogModel::selectMacro(int index) {
    store_.selectMacro(index);
    fillEditor();
}

void MacroDialogModel::newMacro(const std::u16string& typedName) {
    // nameEscape() goes back to this selection if the user gives up naming the new macro.
    rememberedIndex_ = store_.list().selected;
    int index = -1;
    if (!typedName.empty() && store_.findByName(typedName) < 0) {
        // An existing unnamed macro is reused before a new one is created, here and in the branch
        // below, so repeated calls do not pile up unnamed macros. A typed name that is already
        // taken is handled like no name at all.
        index = store_.findByName(u"");
        if (index >= 0)
            store_.setName(index, typedName, false);
        else
            index = store_.newMacro(typedName);
    } else {
        index = store_.findByName(u"");
        if (index < 0)
            index = store_.newMacro(u"");
    }
    if (index < 0)
        return;
    selectMacro(index);
    wantsNameEdit = true;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::deleteMacro() {
    if (!macroSelected() || ask(kAskPage, kTextSureToDeleteMacro) != 1)
        return;
    store_.remove(store_.list().selected);
    // The selection is read again after the removal, because the index used for remove() need not
    // be the right one any more.
    selectMacro(store_.list().selected);
}

void MacroDialogModel::copyMacro() {
    if (!macroSelected())
        return;
    // Pending row edits are encoded before the store makes its copy, so the order of these two
    // calls matters.
    encode();
    if (store_.copyCurrent() < 0)
        return;
    fillEditor();
    wantsNameEdit = true;
    if (host_.changed)
        host_.changed();
}

// A name held by the selected macro itself is no clash, so confirming an unchanged name is
// accepted. An empty text never clashes.
bool MacroDialogModel::nameClashes(const std::u16string& text) const {
    const int holder = store_.findByName(text);
    return !text.empty() && holder >= 0 && holder != store_.list().selected;
}

// Ends name editing with one of three results. An empty text keeps the stored name, after default
// names were assigned if there was none; a free name is given to the macro; a name held by another
// macro selects that macro instead.
void MacroDialogModel::nameEnter(const std::u16string& text) {
    const int sel = store_.list().selected;
    if (sel < 0)
        return;
    const bool unnamed = store_.slot(sel).header.name().empty();
    if (text.empty()) {
        if (unnamed)
            store_.assignDefaultNames(false);
        // The name is copied back from the store's slot, so the edited header also gets a default
        // name that was just assigned.
        store_.current.header.setName(store_.slot(sel).header.name());
    } else if (!nameClashes(text)) {
        store_.nameCurrent(sel, text);
    } else {
        int holder = store_.findByName(text);
        // A macro that never got a name is dropped when the user types another's name; one that
        // has a name stays as it is. Removal shifts later entries down: with sel 2 and holder 5,
        // the holder is at 4 afterwards.
        if (unnamed) {
            store_.remove(sel);
            if (holder > sel)
                --holder;
        }
        selectMacro(holder);
        return;
    }
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::nameEscape() {
    const int sel = store_.list().selected;
    if (sel >= 0 && store_.slot(sel).header.name().empty()) {
        store_.remove(sel);
        // The remembered index may lie past the end after the removal: 3 with three macros left
        // becomes 2, and an empty store gives -1.
        selectMacro(std::min(rememberedIndex_, store_.count() - 1));
        return;
    }
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::importMacro() {
    if (!storeHasRoom() || !host_.chooseImportFile)
        return;
    const std::optional<std::filesystem::path> path = host_.chooseImportFile();
    if (!path)
        return;
    // The file is read here first so that a refusal can tell the user its status and length; the
    // store then imports it by path.
    const MacroFileResult file = ReadMacroFile(*path);
    if (!file.valid()) {
        tell(MacroMessageText(MacroMessage::kImportRefused, path->string(),
                              DescribeMacroFileStatus(file.status, file.length, kMacroFileSize)));
        return;
    }
    if (store_.importMacroFile(*path) < 0)
        return;
    fillEditor();
}

void MacroDialogModel::exportMacro() {
    if (!store_.canExportCurrent() || !host_.chooseExportFile)
        return;
    const std::optional<std::filesystem::path> path =
        host_.chooseExportFile(store_.current.header.name());
    // A cancelled file choice has no path and ends silently; only a failed write is reported.
    if (path && !store_.exportCurrent(*path))
        tell(MacroMessageText(MacroMessage::kExportFailed, path->string()));
}

// ---- Options ------------------------------------------------------------------------------------

void MacroDialogModel::setDelayOption(DelayOption option) {
    uint8_t& flags = store_.current.header.at(SlotHeader::kRecordFlags);
    // Both delay bits are cleared first, so kOff needs no branch of its own and no bit of the
    // previous option survives. The other record flags keep their values.
    flags &= static_cast<uint8_t>(~(SlotHeader::kRecordDelays | SlotHeader::kRecordFixedDelay));
    if (option == DelayOption::kOn)
        flags |= SlotHeader::kRecordDelays;
    else if (option == DelayOption::kFixed)
        flags |= SlotHeader::kRecordDelays | SlotHeader::kRecordFixedDelay;
}

MacroDialogModel::DelayOption MacroDialogModel::delayOption() const {
    const uint8_t flags = store_.current.header.recordFlags();
    // The fixed bit is tested first because kFixed sets both bits; testing kRecordDelays first
    // would report it as kOn.
    if (flags & SlotHeader::kRecordFixedDelay)
        return DelayOption::kFixed;
    return (flags & SlotHeader::kRecordDelays) ? DelayOption::kOn : DelayOption::kOff;
}

void MacroDialogModel::setRecordAfter(bool after) {
    uint8_t& flags = store_.current.header.at(SlotHeader::kRecordFlags);
    flags = after ? (flags | SlotHeader::kRecordAfterRow)
                  : static_cast<uint8_t>(flags & ~SlotHeader::kRecordAfterRow);
}

void MacroDialogModel::setPlayback(MacroPlayback playback) {
    SlotHeader& h = store_.current.header;
    // Each flag is written from its own comparison, so at most one of the three is 1 and a
    // playback value that matches none clears them all.
    h.at(SlotHeader::kRepeatTimes) = playback == MacroPlayback::kLoopTimes ? 1 : 0;
    h.at(SlotHeader::kRepeatUntilPress) = playback == MacroPlayback::kUntilPressedAgain ? 1 : 0;
    h.at(SlotHeader::kRepeatUntilRelease) = playback == MacroPlayback::kUntilReleased ? 1 : 0;
    encode();
}

// ---- Event list ---------------------------------------------------------------------------------

void MacroDialogModel::afterListEdit() {
    rows_.selectCurrentOnly();
    encode();
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::pressRow(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    // Pressing a row that is already selected only makes it current, which leaves a selection of
    // several rows in place for a following command such as moveRows().
    if (rows_.isSelected(row))
        rows_.setCurrent(row);
    else
        rows_.selectOnly(row);
    if (host_.changed)
        host_.changed();
}

int MacroDialogModel::insertDelay(bool after) {
    if (!enabling().insertDelay)
        return -1;
    const int current = rows_.current();
    // Inserting before takes the current row's index and pushes that row down; inserting after
    // uses the next one. With row 3 current the delay lands at 3 or 4.
    const int at = rows_.insert(after ? current + 1 : current, DelayRow(kDefaultInsertedDelayMs));
    if (at < 0)
        return -1;
    rows_.setCurrent(at);
    afterListEdit();
    return at;
}

void MacroDialogModel::editDelay(int row, const std::string& text) {
    if (row < 0 || row >= rows_.size() || rows_.row(row).kind != MacroRowKind::kDelay)
        return;
    // Text that is not a number becomes 10 ms, and numbers are clamped to 1..kMaxDelayMs, so "0"
    // is stored as 1.
    const long value = DelayNumber(text).value_or(kDelayWhenNotANumber);
    rows_.replace(row, DelayRow(static_cast<int>(std::clamp<long>(value, 1, kMaxDelayMs))));
    rows_.setCurrent(row);
    afterListEdit();
}

void MacroDialogModel::deleteRows() {
    if (rows_.removeSelected())
        afterListEdit();
}

void MacroDialogModel::deleteAllRows() {
    if (!enabling().deleteAll || ask(kAskPage, kTextSureToDeleteContent) != 1)
        return;
    rows_.clear();
    afterListEdit();
}

void MacroDialogModel::moveRows(bool up) {
    if (!rows_.moveSelection(up))
        return;
    // afterListEdit() is not used here because it would reduce the selection to one row, and the
    // moved block should stay selected for the next move.
    encode();
    if (host_.changed)
        host_.changed();
}

// ---- Recording ----------------------------------------------------------------------------------

void MacroDialogModel::startRecording(int insertPosition) {
    if (insertPosition < 0) {
        // A recording at the end replaces the macro's events.
        store_.current.assignment = PresetAssignment(kPresetMacro);
        rows_.clear();
    }
    recordTop_ = rows_.top;
    recordCurrent_ = rows_.current();
    // When default names were handed out, the edited header takes over its name from the store, so
    // both agree before events arrive.
    if (store_.assignDefaultNames(false))
        store_.current.header.setName(store_.slot(store_.list().selected).header.name());
    recorder_.start(insertPosition);
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::onRecordingStopped() {
    if (!rows_.empty())
        encode();
    const int top = recordTop_;
    const int current = recordCurrent_;
    store_.selectMacro(store_.list().selected);
    fillEditor();
    // The list may have become shorter than the saved position: top 7 with 5 rows becomes 4, and 0
    // when there are none. A current row past the end turns into no selection.
    rows_.top = std::min(top, std::max(rows_.size() - 1, 0));
    rows_.selectOnly(current < rows_.size() ? current : -1);
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::toggleRecording() {
    if (recorder_.recording()) {
        recorder_.stop();
        return;
    }
    if (!macroSelected()) {
        ask(kTellPage, kTextSelectBeforeRecording);
        return;
    }
    startRecording(-1);
}

void MacroDialogModel::recordAt(bool after) {
    if (recorder_.recording()) {
        recorder_.stop();
        return;
    }
    if (!macroSelected())
        return;
    const int current = rows_.current();
    // With row 3 current, recording starts at 3 or 4. With no current row the position is -1, so
    // startRecording() replaces the macro's events.
    startRecording(current >= 0 ? current + (after ? 1 : 0) : -1);
}

// ---- Insert panel -------------------------------------------------------------------------------

void MacroDialogModel::openPanel(bool open) {
    // Only opening depends on the enabling state; closing always goes through.
    if (open && !enabling().insertPanel)
        return;
    panelOpen_ = open;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::chooseInsertMode(InsertMode mode) {
    insertMode_ = mode;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::panelRecord() {
    if (recorder_.recording()) {
        recorder_.stop();
        return;
    }
    if (insertMode_ != InsertMode::kRecordBefore && insertMode_ != InsertMode::kRecordAfter)
        return;
    // Taken only once until OK or Cancel clears it, so cancelling undoes all recordings made in
    // the panel, not just the last one.
    if (!recorder_.snapshot)
        recorder_.snapshot =
            MacroRecorder::Snapshot{store_.current, rows_.top, rows_.current(), rows_.size()};
    // The panel's recording uses the default options; the name stays.
    const SlotHeader defaults = SlotHeader::Defaults();
    std::copy(defaults.bytes.begin() + SlotHeader::kLoopTimes, defaults.bytes.end(),
              store_.current.header.bytes.begin() + SlotHeader::kLoopTimes);
    if (!macroSelected())
        return;
    const bool after = insertMode_ == InsertMode::kRecordAfter;
    const int current = rows_.current();
    // With no current row, a list that has events is extended at its end or its start; -1 remains
    // only for an empty list.
    int position = -1;
    if (current >= 0)
        position = current + (after ? 1 : 0);
    else if (!rows_.empty())
        position = after ? rows_.size() : 0;
    recorder_.panelRecording = true;
    // The panel's recording always inserts: it never replaces the macro's events.
    recordTop_ = rows_.top;
    recordCurrent_ = current;
    recorder_.start(position);
    if (host_.changed)
        host_.changed();
}

// Confirms the panel. A running recording is stopped first, so its events are in place before
// encode(); in the delay modes one delay row is inserted, and without a current row it goes to the
// end or the start.
void MacroDialogModel::panelOk() {
    if (recorder_.recording())
        recorder_.stop();
    if (insertMode_ == InsertMode::kDelayBefore || insertMode_ == InsertMode::kDelayAfter) {
        const std::string digits = ClampedNumber(insertDelayText, 1, 1000);
        // A text that yields no digits falls back to 20 ms; otherwise the value lies within 1 to
        // 1000.
        const int ms = digits.empty() ? kDefaultInsertedDelayMs : std::stoi(digits);
        const int current = rows_.current();
        const bool after = insertMode_ == InsertMode::kDelayAfter;
        const int at = rows_.insert(
            current < 0 ? (after ? rows_.size() : 0) : current + (after ? 1 : 0), DelayRow(ms));
        if (at >= 0)
            rows_.selectOnly(at);
    }
    encode();
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    panelOpen_ = false;
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::panelCancel() {
    if (recorder_.recording())
        recorder_.stop();
    // Without a snapshot nothing was recorded in the panel, so there is nothing to restore and it
    // just closes.
    if (recorder_.snapshot) {
        const MacroRecorder::Snapshot snap = *recorder_.snapshot;
        // The present name is saved and put back over the snapshot, so cancelling reverts events
        // and options but not the name.
        const std::u16string name = store_.current.header.name();
        store_.current = snap.slot;
        store_.current.header.setName(name);
        // The restored slot is committed before fillEditor() runs, and the scroll position and
        // selection are set last because they refer to the refilled rows.
        store_.commit(store_.list().selected);
        fillEditor();
        rows_.top = snap.top;
        rows_.selectOnly(snap.selected < rows_.size() ? snap.selected : -1);
    }
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    panelOpen_ = false;
    if (host_.changed)
        host_.changed();
}

}  // namespace zk
