// Opening, closing, the key pages (shortcut, fire button, keyboard repeat), the edits and the
// enabling of the macro window's model. The macro list and event list actions are in
// macro_dialog_actions.cpp.
#include "macro/macro_dialog_model.h"

#include <algorithm>
#include <charconv>

#include "device/preset_assignments.h"
#include "platform/key_capture.h"

namespace zk {

// The recorder is built on `store_.current` and `rows_`, so both must be declared ahead of
// `recorder_` in the class, since members are initialised in declaration order. Its callbacks
// capture `this`, so the model has to stay at one address while the recorder can call them.
MacroDialogModel::MacroDialogModel(std::filesystem::path configDir, KeyCapture* capture,
                                   MacroDialogHost host)
    : store_(std::move(configDir)),
      host_(std::move(host)),
      recorder_(capture, store_.current, rows_,
                {.windowActive = [this] { return host_.windowActive && host_.windowActive(); },
                 .keyFieldFocused =
                     [this] {
                         // Key field focus counts only in the two modes that fill the field by
                         // capture. A host callback that was not set reads as not focused.
                         return (mode_ == SetupMode::kShortcut || mode_ == SetupMode::kKeyRepeat) &&
                                host_.keyFieldFocused && host_.keyFieldFocused();
                     },
                 .keyFieldKey =
                     [this](const std::string& name, MacroEvent press) {
                         keyName = name;
                         keyCode = press;
                         if (host_.changed)
                             host_.changed();
                     },
                 .rowsChanged =
                     [this](int row, bool centre) {
                         if (host_.rowsInserted)
                             host_.rowsInserted(row, centre);
                     },
                 .recordingStopped = [this] { OnRecordingStopped(); }}) {}

// Characters other than digits are dropped rather than rejected, so "12a3" becomes 123 and "-5"
// becomes 5. With a range of 1 to 255, "0" gives "1" and "999" gives "255".
std::string MacroDialogModel::ClampedNumber(const std::string& text, int minimum, int maximum) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        return digits;
    // Long digit strings are clamped without overflowing.
    const size_t first = digits.find_first_not_of('0');
    // Leading zeros go first so that the length reflects the size: "0000000012" has ten characters
    // but is only 12.
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    long value = 0;
    // Nine digits reach at most 999999999, which fits even a 32-bit long; anything longer goes
    // straight to the maximum.
    if (significant.size() > 9) {
        value = maximum;
    } else {
        std::from_chars(significant.data(), significant.data() + significant.size(), value);
    }
    return std::to_string(std::clamp<long>(value, minimum, maximum));
}

// The range depends on `mode_`, so the mode must be set before the text. Only the manager refuses
// 0.
void MacroDialogModel::SetLoopText(const std::string& text) {
    loopText =
        mode_ == SetupMode::kManager ? ClampedNumber(text, 1, 255) : ClampedNumber(text, 0, 255);
}

void MacroDialogModel::SetFixedDelayText(const std::string& text) {
    // An empty edit leaves the header's delay unchanged, and the check below also keeps
    // `std::stoi` from throwing on empty text.
    fixedDelayText = ClampedNumber(text, 1, 1000);
    if (!fixedDelayText.empty())
        store_.current.header.SetFixedDelayMs(static_cast<uint32_t>(std::stoi(fixedDelayText)));
}

void MacroDialogModel::SetSpeedText(const std::string& text) {
    speedText = ClampedNumber(text, 1, 255);
}

void MacroDialogModel::SetPanelFixedDelayText(const std::string& text) {
    panelFixedDelayText = ClampedNumber(text, 1, 1000);
}

void MacroDialogModel::SetInsertDelayText(const std::string& text) {
    insertDelayText = ClampedNumber(text, 1, 1000);
}

// The slot goes in before anything else because the store lookup and both fill methods read
// `store_.current`. When this returns false, the slot and mode have already been replaced, but
// `open_` is left as it was.
bool MacroDialogModel::Open(SetupMode mode, const AssignmentSlot& slot) {
    store_.current = slot;
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    panelOpen_ = false;
    embedded_ = mode == SetupMode::kEmbeddedManager;
    // The embedded page runs as the plain manager, so mode tests cover both and only `embedded_`
    // tells them apart.
    mode_ = embedded_ ? SetupMode::kManager : mode;
    recorder_.SetCapture(false, true);
    if (ManagerLike()) {
        store_.Load(true);
        if (mode_ == SetupMode::kSelect && store_.Count() == 0)
            return false;
        const std::u16string name = store_.current.header.Name();
        store_.MarkSelected(name.empty() ? -1 : store_.FindByName(name));
    }
    open_ = true;
    // Capture was switched off above for every mode and comes back on only for the pages that take
    // a key.
    if (mode_ == SetupMode::kShortcut || mode_ == SetupMode::kKeyRepeat)
        recorder_.SetCapture(true, true);
    if (ManagerLike())
        FillEditor();
    else
        FillKeyPage();
    return true;
}

// Rebuilds the rows from the slot's assignment; one that is not a macro gives an empty list.
void MacroDialogModel::FillEditor() {
    bool sawDelay = false;
    if (store_.current.assignment.Category() == kCategoryMacro)
        rows_.Assign(RowsOfAssignment(store_.current.assignment, &sawDelay));
    else
        rows_.Clear();
    SlotHeader& h = store_.current.header;
    // Delays found in the events turn on the delay recording flag, so the option agrees with the
    // rows shown.
    if (sawDelay)
        h.At(SlotHeader::kRecordFlags) |= SlotHeader::kRecordDelays;
    // A stored loop count of 0 is shown as 1, the lowest value the manager's loop edit accepts.
    loopText = std::to_string(h.LoopTimes() == 0 ? 1 : h.LoopTimes());
    fixedDelayText = std::to_string(h.FixedDelayMs());
    if (host_.changed)
        host_.changed();
}

void MacroDialogModel::FillKeyPage() {
    const ButtonAssignment& a = store_.current.assignment;
    const bool hasEvents = a.EventCount() != 0;
    keyName.clear();
    keyCode = 0;
    // Without usable events both stay 0, which the edits below turn into "1" for the speed and "0"
    // for the times.
    int speed = 0;
    int times = 0;
    switch (a.Category()) {
        case kCategoryFireButton:
            fireItem = FireButtonItemOf(a);
            if (hasEvents) {
                // The speed is the low byte of the second event: 0x0132 gives 0x32, shown as 50.
                speed = a.Event(1) & 0xFF;
                times = a.RepeatCount();
            }
            break;
        case kCategoryKeyRepeat:
            if (hasEvents && !KeyNameOfEvent(a.Event(0)).empty()) {
                keyName = KeyNameOfEvent(a.Event(0));
                keyCode = a.Event(0);
                speed = a.Event(1) & 0xFF;
                times = a.RepeatCount();
            }
            break;
        case kCategoryShortcut:
            // A shortcut keeps its key press in event 4, whereas keyboard repeat keeps it in event
            // 0. An event without a key name leaves the field empty.
            if (!KeyNameOfEvent(a.Event(4)).empty()) {
                keyName = KeyNameOfEvent(a.Event(4));
                keyCode = a.Event(4);
            }
            break;
        default:
            break;
    }
    // The edits clamp whatever they are given.
    SetSpeedText(std::to_string(speed));
    SetLoopText(std::to_string(times));
    if (host_.changed)
        host_.changed();
}

// While "no modifier" is set, every modifier reads as off, but the stored flags are kept and show
// again once it is cleared.
bool MacroDialogModel::Modifier(size_t headerOffset) const {
    return !NoModifier() && store_.current.header.At(headerOffset) != 0;
}

void MacroDialogModel::SetNoModifier(bool on) {
    store_.current.header.At(SlotHeader::kNoModifier) = on ? 1 : 0;
}

void MacroDialogModel::SetModifier(size_t headerOffset, bool on) {
    if (!NoModifier())
        store_.current.header.At(headerOffset) = on ? 1 : 0;
}

MacroEncodeInputs MacroDialogModel::Inputs() const {
    const SlotHeader& h = store_.current.header;
    MacroEncodeInputs in;
    in.mouseButtonItem = fireItem;
    in.speedText = speedText;
    in.timesText = loopText;
    in.keyCode = keyCode;
    in.noModifier = NoModifier();
    in.ctrl = h.At(SlotHeader::kModCtrl) != 0;
    in.shift = h.At(SlotHeader::kModShift) != 0;
    in.alt = h.At(SlotHeader::kModAlt) != 0;
    in.win = h.At(SlotHeader::kModWin) != 0;
    in.rows = rows_.Events();
    // True for the embedded page as well, but not for macro select.
    in.managerMode = mode_ == SetupMode::kManager;
    return in;
}

void MacroDialogModel::Encode(bool final) {
    store_.EncodeCurrent(Inputs(), final);
}

bool MacroDialogModel::Confirm() {
    // Recording ends before `Inputs()` copies the rows, so the final encoding works on a finished
    // list.
    if (recorder_.Recording())
        recorder_.Stop();
    return store_.EncodeCurrent(Inputs(), true);
}

void MacroDialogModel::Close() {
    if (recorder_.Recording())
        recorder_.Stop();
    recorder_.panelRecording = false;
    recorder_.snapshot.reset();
    panelOpen_ = false;
    recorder_.SetCapture(false, true);
    open_ = false;
}

// Unlike `Close()`, this keeps `open_` set, so `RefreshFromStore()` still reloads the store
// afterwards.
void MacroDialogModel::LeaveEmbedded(bool commit) {
    if (!embedded_ || !open_)
        return;
    if (commit)
        Encode(true);
    panelOpen_ = false;
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    recorder_.SetCapture(false, true);
    if (recorder_.Recording())
        recorder_.Stop();
}

void MacroDialogModel::RefreshFromStore() {
    if (!open_ || !ManagerLike())
        return;
    panelOpen_ = false;
    if (recorder_.Recording())
        recorder_.Stop();
    store_.Load(true);
    // The selection is looked up again by name, because a macro's index may differ after the
    // reload. The event rows are not refilled here.
    const std::u16string name = store_.current.header.Name();
    store_.MarkSelected(name.empty() ? -1 : store_.FindByName(name));
    if (host_.changed)
        host_.changed();
}

bool MacroDialogModel::MacroSelected() const {
    return store_.List().selected >= 0 && store_.List().selected < store_.Count();
}

bool MacroDialogModel::StoreHasRoom() const {
    return store_.Count() < kMacroStoreCapacity || store_.FindByName(u"") >= 0;
}

// Everything starts disabled, and the checks run from the strictest state down: an open panel
// allows nothing, a running recording only the record switch, and a pending panel recording blocks
// most of the rest.
MacroDialogEnabling MacroDialogModel::Enabling() const {
    MacroDialogEnabling e;
    if (panelOpen_)
        return e;  // the insert panel's own page takes the input
    const bool pending = recorder_.panelRecording;
    const bool recording = recorder_.Recording();
    const bool sel = MacroSelected();
    e.record = !pending;  // without a macro the switch tells the user to choose one
    if (recording)
        return e;  // only the record switch stays, to stop
    const bool room = StoreHasRoom();
    e.newMacro = e.importMacro = !pending && room;
    e.deleteMacro = sel && !pending;
    // Copying needs a free place by count alone, without the exception `StoreHasRoom()` makes for
    // a full store.
    e.copyMacro = sel && store_.Count() < kMacroStoreCapacity && !pending;
    e.exportMacro = sel && !store_.current.header.Name().empty() && !pending;
    e.loop = sel && !pending && !embedded_;
    e.recordOptions = sel && !pending;
    e.nameEdit = !pending;
    e.macroSelect = store_.Count() > 0 && !pending;
    e.lists = true;
    e.ok = true;

    const int current = rows_.Current();
    // Row actions need a current row unless the list is empty, which is why `current` can still be
    // -1 inside this block.
    if (sel && (rows_.Empty() || current >= 0)) {
        const int chosen = rows_.SelectedCount();
        const bool one = chosen == 1;
        e.menuInsertDelay = one && rows_.Size() <= MacroRowList::kMaxRows - 1;
        e.menuRecord = e.menuInsertDelay;
        // The test for `current` must come before `Row(current)`, since -1 is not a row.
        e.menuEditDelay = one && current >= 0 && rows_.Row(current).kind == MacroRowKind::kDelay;
        e.menuDelete = chosen >= 1;
        e.insertDelay = e.menuInsertDelay;
        e.deleteRows = e.menuDelete;
        const std::vector<int> selectedRows = rows_.SelectedRows();
        // Moving up is refused once the first row is in the selection, and moving down once the
        // last is. With five rows and rows 0 and 2 selected, only down is enabled. This relies on
        // `SelectedRows()` being in ascending order.
        e.up = !selectedRows.empty() && selectedRows.front() != 0;
        e.down = !selectedRows.empty() && selectedRows.back() != rows_.Size() - 1;
        e.insertPanel =
            mode_ == SetupMode::kManager && one && rows_.Size() < MacroRowList::kMaxRows;
    }
    // Kept outside the block above because clearing the list needs no current row.
    e.deleteAll = sel && !rows_.Empty();
    return e;
}

}  // namespace zk
