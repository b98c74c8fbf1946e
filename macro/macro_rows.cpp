/*
 * Converts between macro events and displayable rows, and keeps the row list with its selection.
 * RowsOfAssignment() turns a stored assignment into rows through the row builders,
 * MacroRowList::Assign() takes them over, and Events() gives the events back in row order. The
 * list keeps one selected_ flag per row, so whatever changes the number of rows changes both
 * vectors together. current_ is a row index, or -1 for none, and is kept apart from the selection
 * flags.
 */
#include "macro/macro_rows.h"

#include <algorithm>

#include "qorlib/key_names.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {

// When several button bits are set, the first one tested gives the name. Without a known bit the
// name is empty.
std::string MouseButtonName(MacroEvent event) {
    const uint8_t bits = static_cast<uint8_t>(event & 0xFF);
    if (bits & kMouseLeft)
        return "Left";
    if (bits & kMouseRight)
        return "Right";
    if (bits & kMouseMiddle)
        return "Middle";
    if (bits & kMouseBackward)
        return "Backward";
    if (bits & kMouseForward)
        return "Forward";
    return {};
}

// Drops the release and type bits and keeps the 12-bit usage; the recorder's OnHookKey() does the
// reverse when it builds an event.
int DeviceCodeOfEvent(MacroEvent event) {
    const int usage = event & 0x0FFF;
    return (event & kEventDeviceMask) == kEventConsumer ? (kDeviceCodeConsumer | usage) : usage;
}

std::string KeyNameOfEvent(MacroEvent event) {
    const MacroEvent device = event & kEventDeviceMask;
    // Mouse events carry button bits instead of a key usage, so they must not reach the key name
    // lookup.
    if (device != kEventKeyboard && device != kEventConsumer)
        return {};
    return KeyNameOfDeviceCode(DeviceCodeOfEvent(event)).name;
}

MacroRow DelayRow(int ms) {
    // A pause of 0 becomes 1 ms. Event and text are both built from the clamped value, so they
    // agree.
    const int clamped = std::clamp(ms, 1, int{kMaxDelayMs});
    return {MakeDelayEvent(static_cast<uint16_t>(clamped)), MacroRowKind::kDelay,
            std::to_string(clamped) + " ms"};
}

// The text can still be empty when the key has no name; RowsOfAssignment() uses that to drop such
// keys.
MacroRow KeyRow(MacroEvent event, const std::string& name) {
    return {event, IsReleaseEvent(event) ? MacroRowKind::kKeyRelease : MacroRowKind::kKeyPress,
            name.empty() ? KeyNameOfEvent(event) : name};
}

MacroRow MouseRow(MacroEvent event) {
    return {event, IsReleaseEvent(event) ? MacroRowKind::kMouseRelease : MacroRowKind::kMousePress,
            MouseButtonName(event)};
}

std::string SpokenRowText(int index, const MacroRow& row) {
    auto text = [](int id) {
        std::string t = LanguageText(id);
        // Trailing spaces of a table text would double the space added when the parts are joined.
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    const std::string number = std::to_string(index + 1) + " ";
    switch (row.kind) {
        case MacroRowKind::kDelay:
            return number + text(kTextDelay) + " " + row.text;
        case MacroRowKind::kKeyPress:
        case MacroRowKind::kMousePress:
            return number + row.text + " " + text(kTextDown);
        case MacroRowKind::kKeyRelease:
        case MacroRowKind::kMouseRelease:
            return number + row.text + " " + text(kTextUp);
    }
    return number + row.text;
}

// `sawDelay` may be null. It is only ever set to true, so the caller has to start it at false.
// Events dropped here do not come back through Events() once the rows are in the list.
std::vector<MacroRow> RowsOfAssignment(const ButtonAssignment& assignment, bool* sawDelay) {
    std::vector<MacroRow> rows;
    const size_t count = std::min<size_t>(assignment.EventCount(), ButtonAssignment::kMaxEvents);
    for (size_t i = 0; i < count; ++i) {
        const MacroEvent e = assignment.Event(i);
        // The type is tested before the device because a delay uses its lower bits for the
        // milliseconds, which could look like a device.
        const MacroEvent type = e & kEventTypeMask;
        if (type == kEventUnused)
            continue;
        if (type == kEventDelay) {
            // Built directly and not by DelayRow(), whose clamping would turn a stored 0 into 1.
            // kMaxDelayMs serves as the bit mask of the duration here.
            rows.push_back({e, MacroRowKind::kDelay, std::to_string(e & kMaxDelayMs) + " ms"});
            if (sawDelay)
                *sawDelay = true;
            continue;
        }
        const MacroEvent device = e & kEventDeviceMask;
        if (device == kEventMouse) {
            rows.push_back(MouseRow(e));
        } else if (device == kEventKeyboard || device == kEventConsumer) {
            MacroRow row = KeyRow(e);
            if (!row.text.empty())
                rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<MacroEvent> MacroRowList::Events() const {
    std::vector<MacroEvent> out;
    out.reserve(rows_.size());
    for (const MacroRow& r : rows_)
        out.push_back(r.event);
    return out;
}

void MacroRowList::Clear() {
    rows_.clear();
    selected_.clear();
    current_ = -1;
    top = 0;
}

// Does not check kMaxRows itself; rows from RowsOfAssignment() stay within it. Selection, current
// row and scroll position start afresh.
void MacroRowList::Assign(std::vector<MacroRow> rows) {
    rows_ = std::move(rows);
    selected_.assign(rows_.size(), false);
    current_ = -1;
    top = 0;
}

// A position outside the existing rows, such as -1, means append.
int MacroRowList::Insert(int position, MacroRow row) {
    if (Size() >= kMaxRows)
        return -1;
    const int at = (position >= 0 && position < Size()) ? position : Size();
    rows_.insert(rows_.begin() + at, std::move(row));
    selected_.insert(selected_.begin() + at, false);
    // Keeps current_ on the same row: with row 4 current, an insertion at 2 makes it 5.
    if (current_ >= at)
        ++current_;
    return at;
}

// The row keeps its selected flag; an index outside the list is ignored.
void MacroRowList::Replace(int i, MacroRow row) {
    if (i >= 0 && i < Size())
        rows_[static_cast<size_t>(i)] = std::move(row);
}

bool MacroRowList::IsSelected(int i) const {
    return i >= 0 && i < Size() && selected_[static_cast<size_t>(i)];
}

// The indices come in ascending order, which RemoveSelected() and MoveSelection() rely on.
std::vector<int> MacroRowList::SelectedRows() const {
    std::vector<int> out;
    for (int i = 0; i < Size(); ++i)
        if (selected_[static_cast<size_t>(i)])
            out.push_back(i);
    return out;
}

int MacroRowList::SelectedCount() const {
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void MacroRowList::SelectOnly(int i) {
    std::fill(selected_.begin(), selected_.end(), false);
    // SetCurrent() turns an index outside the list into -1, and then nothing is selected.
    SetCurrent(i);
    if (current_ >= 0)
        selected_[static_cast<size_t>(current_)] = true;
}

void MacroRowList::SetSelected(int i, bool on) {
    if (i >= 0 && i < Size())
        selected_[static_cast<size_t>(i)] = on;
}

bool MacroRowList::RemoveSelected() {
    const std::vector<int> chosen = SelectedRows();
    if (chosen.empty())
        return false;
    // Erasing from the back keeps the smaller indices valid.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        rows_.erase(rows_.begin() + *it);
        selected_.erase(selected_.begin() + *it);
    }
    // Removing rows 3 and 4 of five leaves three rows, so min(3, 2) selects row 2. An emptied list
    // gives -1, which clears the selection.
    SelectOnly(std::min(chosen.front(), Size() - 1));
    return true;
}

bool MacroRowList::MoveSelection(bool up) {
    const std::vector<int> chosen = SelectedRows();
    if (chosen.empty() || Size() < 2)
        return false;
    // The selection moves as a whole or not at all: one selected row at the edge stops the others
    // too.
    if (up ? chosen.front() == 0 : chosen.back() == Size() - 1)
        return false;
    if (up) {
        // Starting at the leading edge keeps the selected rows in order. With rows 1 and 2 of A B
        // C D moving up, the list becomes B A C D, then B C A D.
        for (int i : chosen) {
            std::swap(rows_[static_cast<size_t>(i)], rows_[static_cast<size_t>(i - 1)]);
            selected_[static_cast<size_t>(i)] = false;
            selected_[static_cast<size_t>(i - 1)] = true;
        }
    } else {
        // Downwards the last row has to go first, for the same reason.
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            const int i = *it;
            std::swap(rows_[static_cast<size_t>(i)], rows_[static_cast<size_t>(i + 1)]);
            selected_[static_cast<size_t>(i)] = false;
            selected_[static_cast<size_t>(i + 1)] = true;
        }
    }
    if (current_ >= 0)
        current_ += up ? -1 : 1;
    return true;
}

}  // namespace zk
