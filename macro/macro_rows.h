// The event list of the macro dialog as a model: one row per `MacroEvent` with its kind and text,
// the selected rows, the current row and the top row. The recorder inserts into it, the dialog's
// editing commands change it, and the list widget draws what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/assignment_slot.h"

namespace zk {

enum class MacroRowKind : uint8_t {
    kKeyPress = 0,
    kKeyRelease = 1,
    kDelay = 2,
    kMousePress = 3,
    kMouseRelease = 4,
};

struct MacroRow {
    MacroEvent event = 0;
    MacroRowKind kind = MacroRowKind::kDelay;
    std::string text;  // key or button name, or "%d ms"

    // The row's 32-bit value: the event in the upper 16 bits, the kind in the low 8 bits.
    uint32_t Value() const { return (uint32_t{event} << 16) | static_cast<uint8_t>(kind); }
    bool operator==(const MacroRow&) const = default;
};

// The name a mouse button event shows ("Left", "Right", "Middle", "Backward", "Forward").
std::string MouseButtonName(MacroEvent event);
// The device key code of a keyboard or consumer press/release event (bit 12 becomes bit 15).
int DeviceCodeOfEvent(MacroEvent event);
// The name of a keyboard or consumer event's key, empty when the key has none.
std::string KeyNameOfEvent(MacroEvent event);

MacroRow DelayRow(int ms);
// A key row named `name`, or by the key's own name when `name` is empty.
MacroRow KeyRow(MacroEvent event, const std::string& name = {});
MacroRow MouseRow(MacroEvent event);

// What a screen reader says for the row at `index` (from 0), in the current language: its number,
// then the key or button and whether it is pressed or let go ("3 Z Down"), or the pause ("4 Delay
// 150 ms"). The list only draws these as pictures and columns.
std::string SpokenRowText(int index, const MacroRow& row);

// The rows that show an assignment's events: keyboard and consumer keys with a name, mouse buttons
// and delays; keys without a name and unused events (bits 15-14 = 10) are dropped. `sawDelay` is
// set when a delay row was made.
std::vector<MacroRow> RowsOfAssignment(const ButtonAssignment& assignment, bool* sawDelay);

class MacroRowList {
  public:
    static constexpr int kMaxRows = static_cast<int>(ButtonAssignment::kMaxEvents);

    int Size() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    const MacroRow& Row(int i) const { return rows_[static_cast<size_t>(i)]; }
    const std::vector<MacroRow>& Rows() const { return rows_; }
    std::vector<MacroEvent> Events() const;

    void Clear();
    void Assign(std::vector<MacroRow> rows);
    // Inserts before row `position` when it is a row, else appends. Refused at kMaxRows rows.
    // Returns the index of the new row, -1 when refused.
    int Insert(int position, MacroRow row);
    void Replace(int i, MacroRow row);

    // Selection: `current` is the focused row (-1 none); `selected` marks the selected rows.
    int Current() const { return current_; }
    bool IsSelected(int i) const;
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;
    // Makes `i` current and the only selected row (-1 clears both).
    void SelectOnly(int i);
    void SetSelected(int i, bool on);
    void SetCurrent(int i) { current_ = (i >= 0 && i < Size()) ? i : -1; }
    // The selection becomes exactly the current row.
    void SelectCurrentOnly() { SelectOnly(current_); }

    // Removes every selected row; the first removed position (or the last row when that is beyond
    // the end) becomes current and selected. Returns whether anything was removed.
    bool RemoveSelected();
    // Moves the whole selection one row up or down; refused (false) when it would pass the top or
    // the bottom, or with fewer than 2 rows.
    bool MoveSelection(bool up);

    // The first visible row, kept for restoring the view after a recording.
    int top = 0;

  private:
    std::vector<MacroRow> rows_;
    std::vector<bool> selected_;
    int current_ = -1;
};

}  // namespace zk
