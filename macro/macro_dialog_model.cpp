// Opening, closing, the key pages (shortcut, fire button, keyboard repeat), the edits and the
// enabling of the macro window's model. The macro list and event list actions are in
// macro_dialog_actions.cpp.
#include "macro/macro_dialog_model.h"

#include <algorithm>
#include <charconv>

#include "device/preset_assignments.h"
#include "platform/key_capture.h"

namespace zk {

// Holds the state of the macro window and turns it into an encoded slot. open copies the slot into
// store_.current, then fills either the row list and loop edits or the key page. Typing goes
// through the clamping setters, and encode and confirm gather the values in inputs() for
// store_.encodeCurrent. The recorder works on the same current slot and row list, so store_ and
// rows_ must be constructed before it. Its callbacks test each host function before calling it,
// because a host may leave some unset.
MacroDialogModel::MacroDialogModel(std::filesystem::path configDir, KeyCapture* capture,
                                   MacroDialogHost host)
    : store_(std::move(configDir)),
      host_(std::move(host)),
      recorder_(capture, store_.current, rows_,
                {.windowActive = [this] { return host_.windowActive && host_.windowActive(); },
                 .keyFieldFocused =
                     [this] {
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
                 .recordingStopped = [this] { onRecordingStopped(); }}) {}

// Drops every non-digit before reading the number, so "12ms" gives "12" and "-5" gives "5". With
// the range 1 to 255, "0" becomes "1" and "999" becomes "255".
std::string MacroDialogModel::ClampedNumber(const std::string& text, int minimum, int maximum) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        return digits;
    // Long digit strings are clamped without overflowing.
    const size_t first = digits.find_first_not_of('0');
    // Leading zeros go first so that the length test counts only digits that matter: "0000000007"
    // is 7, not an overlong number.
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    long value = 0;
    // Nine digits fit even a 32-bit long. Anything longer goes straight to the maximum.
    if (significant.size() > 9) {
        value = maximum;
    } else {
        std::from_chars(significant.data(), significant.data() + significant.size(), value);
    }
    return std::to_string(std::clamp<long>(value, minimum, maximum));
}

// The manager needs at least one pass, while the other modes accept 0.
void MacroDialogModel::setLoopText(const std::string& text) {
    loopText =
        mode_ == SetupMode::kManager ? ClampedNumber(text, 1, 255) : ClampedNumber(text, 0, 255);
}

void MacroDialogModel::setFixedDelayText(const std::string& text) {
    fixedDelayText = ClampedNumber(text, 1, 1000);
    // An empty edit leaves the header's last delay in place, and std::stoi would throw on it. This
    // value goes into the header at once, whereas speed and loop text wait for inputs().
    if (!fixedDelayText.empty())
        store_.current.header.setFixedDelayMs(static_cast<uint32_t>(std::stoi(fixedDelayText)));
}

void MacroDialogModel::setSpeedText(const std::string& text) {
    speedText = ClampedNumber(text, 1, 255);
}

void MacroDialogModel::setPanelFixedDelayText(const std::string& text) {
    panelFixedDelayText = ClampedNumber(text, 1, 1000);
}

void MacroDialogModel::setInsertDelayText(const std::string& text) {
    insertDelayText = ClampedNumber(text, 1, 1000);
}

bool MacroDialogModel::open(SetupMode mode, const AssignmentSlot& slot) {
    store_.current = slot;
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    panelOpen_ = false;
    // The embedded manager runs as kManager from here on, so only embedded_ tells the two apart.
    embedded_ = mode == SetupMode::kEmbeddedManager;
    mode_ = embedded_ ? SetupMode::kManager : mode;
    recorder_.setCapture(false, true);
    if (managerLike()) {
        // The load has to come before the count test and the name lookup, which both depend on the
        // store's contents.
        store_.load(true);
        if (mode_ == SetupMode::kSelect && store_.count() == 0)
            return false;
        // The list position is found again by name. An unnamed slot selects nothing, since
        // searching for the empty name could hit an unnamed store entry.
        const std::u16string name = store_.current.header.name();
        store_.markSelected(name.empty() ? -1 : store_.findByName(name));
    }
    open_ = true;
    // Capture was switched off above for all modes and comes back only for the two that have a key
    // field.
    if (mode_ == SetupMode::kShortcut || mode_ == SetupMode::kKeyRepeat)
        recorder_.setCapture(true, true);
    if (managerLike())
        fillEditor();
    else
        fillKeyPage();
    return true;
}

// Rebuilds the row list from the current assignment. A slot of another category starts with no
// rows.
void MacroDialogModel::fillEditor() {
    bool sawDelay = false;
    if (store_.current.assignment.category() == kCategoryMacro)
        rows_.assign(RowsOfAssignment(store_.current.assignment, &sawDelay));
    else
        rows_.clear();
    SlotHeader& h = store_.current.header;
    // Delays found in the events switch on the header's delay recording flag; their absence does
    // not clear it.
    if (sawDelay)
        h.at(SlotHeader::kRecordFlags) |= SlotHeader::kRecordDelays;
    // A stored loop count of 0 is shown as 1, the lowest value the manager's loop edit accepts.
    loopText = std::to_string(h.loopTimes() == 0 ? 1 : h.loopTimes());
    fixedDelayText = std::to_string(h.fixedDelayMs());
    if (host_.changed)
        host_.changed();
}

// Reads back the layout encodeCurrent writes: for fire button and keyboard repeat, event 0 is the
// press and event 1 the delay holding the speed. The assignment's category decides, not the mode.
void MacroDialogModel::fillKeyPage() {
    const ButtonAssignment& a = store_.current.assignment;
    const bool hasEvents = a.eventCount() != 0;
    keyName.clear();
    keyCode = 0;
    int speed = 0;
    int times = 0;
    switch (a.category()) {
        case kCategoryFireButton:
            fireItem = FireButtonItemOf(a);
            if (hasEvents) {
                // Only the low byte of the delay event is taken, matching the 0 to 255 speed used
                // when encoding.
                speed = a.event(1) & 0xFF;
                times = a.repeatCount();
            }
            break;
        case kCategoryKeyRepeat:
            if (hasEvents && !KeyNameOfEvent(a.event(0)).empty()) {
                keyName = KeyNameOfEvent(a.event(0));
                keyCode = a.event(0);
                speed = a.event(1) & 0xFF;
                times = a.repeatCount();
            }
            break;
        case kCategoryShortcut:
            // Events 0 to 3 are the modifier places, so the shortcut's key is at index 4 even when
            // no modifier is set.
            if (!KeyNameOfEvent(a.event(4)).empty()) {
                keyName = KeyNameOfEvent(a.event(4));
                keyCode = a.event(4);
            }
            break;
        default:
            break;
    }
    // The edits clamp whatever they are given.
    setSpeedText(std::to_string(speed));
    // With nothing stored, times shows "0" here, but speed shows "1" because its range starts at
    // 1.
    setLoopText(std::to_string(times));
    if (host_.changed)
        host_.changed();
}

// The no-modifier switch hides the four flags without clearing them, so they reappear when it is
// turned off.
bool MacroDialogModel::modifier(size_t headerOffset) const {
    return !noModifier() && store_.current.header.at(headerOffset) != 0;
}

void MacroDialogModel::setNoModifier(bool on) {
    store_.current.header.at(SlotHeader::kNoModifier) = on ? 1 : 0;
}

void MacroDialogModel::setModifier(size_t headerOffset, bool on) {
    if (!noModifier())
        store_.current.header.at(headerOffset) = on ? 1 : 0;
}

// Passes the raw modifier flags, not modifier(), because encodeCurrent applies noModifier itself.
// In select mode managerMode is false, so a final encode there does not save the store.
MacroEncodeInputs MacroDialogModel::inputs() const {
    const SlotHeader& h = store_.current.header;
    MacroEncodeInputs in;
    in.mouseButtonItem = fireItem;
    in.speedText = speedText;
    in.timesText = loopText;
    in.keyCode = keyCode;
    in.noModifier = noModifier();
    in.ctrl = h.at(SlotHeader::kModCtrl) != 0;
    in.shift = h.at(SlotHeader::kModShift) != 0;
    in.alt = h.at(SlotHeader::kModAlt) != 0;
    in.win = h.at(SlotHeader::kModWin) != 0;
    in.rows = rows_.events();
    in.managerMode = mode_ == SetupMode::kManager;
    return in;
}

void MacroDialogModel::encode(bool final) {
    store_.encodeCurrent(inputs(), final);
}

bool MacroDialogModel::confirm() {
    // Recording ends before inputs() copies the rows, so the encoded macro matches the finished
    // list.
    if (recorder_.recording())
        recorder_.stop();
    return store_.encodeCurrent(inputs(), true);
}

void MacroDialogModel::close() {
    if (recorder_.recording())
        recorder_.stop();
    recorder_.panelRecording = false;
    recorder_.snapshot.reset();
    panelOpen_ = false;
    recorder_.setCapture(false, true);
    open_ = false;
}

// Unlike close, this leaves open_ true, so a later refreshFromStore still takes effect.
void MacroDialogModel::leaveEmbedded(bool commit) {
    if (!embedded_ || !open_)
        return;
    if (commit)
        encode(true);
    panelOpen_ = false;
    recorder_.snapshot.reset();
    recorder_.panelRecording = false;
    recorder_.setCapture(false, true);
    if (recorder_.recording())
        recorder_.stop();
}

// Reloading can shift list positions, so the selection is looked up again by the current macro's
// name. The rows and edit texts are not refilled here.
void MacroDialogModel::refreshFromStore() {
    if (!open_ || !managerLike())
        return;
    panelOpen_ = false;
    if (recorder_.recording())
        recorder_.stop();
    store_.load(true);
    const std::u16string name = store_.current.header.name();
    store_.markSelected(name.empty() ? -1 : store_.findByName(name));
    if (host_.changed)
        host_.changed();
}

bool MacroDialogModel::macroSelected() const {
    return store_.list().selected >= 0 && store_.list().selected < store_.count();
}

bool MacroDialogModel::storeHasRoom() const {
    // A full store still counts as having room while it holds an unnamed entry.
    return store_.count() < kMacroStoreCapacity || store_.findByName(u"") >= 0;
}

// Starts with everything disabled and enables in stages, so each early return leaves the remaining
// controls off.
MacroDialogEnabling MacroDialogModel::enabling() const {
    MacroDialogEnabling e;
    if (panelOpen_)
        return e;  // the insert panel's own page takes the input
    const bool pending = recorder_.panelRecording;
    const bool recording = recorder_.recording();
    const bool sel = macroSelected();
    e.record = !pending;  // without a macro the switch tells the user to choose one
    if (recording)
        return e;  // only the record switch stays, to stop
    const bool room = storeHasRoom();
    e.newMacro = e.importMacro = !pending && room;
    e.deleteMacro = sel && !pending;
    // Copy needs a free place below capacity; unlike New and Import, an unnamed entry in a full
    // store is not enough.
    e.copyMacro = sel && store_.count() < kMacroStoreCapacity && !pending;
    e.exportMacro = sel && !store_.current.header.name().empty() && !pending;
    e.loop = sel && !pending && !embedded_;
    e.recordOptions = sel && !pending;
    e.nameEdit = !pending;
    e.macroSelect = store_.count() > 0 && !pending;
    e.lists = true;
    e.ok = true;

    const int current = rows_.current();
    if (sel && (rows_.empty() || current >= 0)) {
        const int chosen = rows_.selectedCount();
        const bool one = chosen == 1;
        // One more row must still fit, so the last size that allows an insert is kMaxRows - 1.
        e.menuInsertDelay = one && rows_.size() <= MacroRowList::kMaxRows - 1;
        e.menuRecord = e.menuInsertDelay;
        e.menuEditDelay = one && current >= 0 && rows_.row(current).kind == MacroRowKind::kDelay;
        e.menuDelete = chosen >= 1;
        e.insertDelay = e.menuInsertDelay;
        e.deleteRows = e.menuDelete;
        const std::vector<int> selectedRows = rows_.selectedRows();
        // The outermost selected rows decide: with rows 1 and 4 selected out of 5, up is possible
        // and down is not.
        e.up = !selectedRows.empty() && selectedRows.front() != 0;
        e.down = !selectedRows.empty() && selectedRows.back() != rows_.size() - 1;
        e.insertPanel =
            mode_ == SetupMode::kManager && one && rows_.size() < MacroRowList::kMaxRows;
    }
    e.deleteAll = sel && !rows_.empty();
    return e;
}

}  // namespace zk
