// The macro recorder: turns the keys of the desktop's key capture into rows of the macro dialog's
// event list, with the pauses between keys as delay rows, and fills the key field of the shortcut
// and keyboard-repeat pages. Only the keyboard is recorded.
//
// The recorder decides for each key whether the capture swallows it: only while the macro dialog
// is the active window and either a recording runs or the key field has the focus. It also holds
// the keyboard for that window from the moment a recording starts or the key field takes the
// focus, so no quick shortcut slips past before the first key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/assignment_slot.h"
#include "macro/macro_rows.h"
#include "platform/hook_key.h"

namespace zk {

class KeyCapture;

// What the recorder asks of the dialog that owns it.
struct MacroRecorderHost {
    std::function<bool()> windowActive;     // the macro dialog window is the active window
    std::function<bool()> keyFieldFocused;  // the key field is shown and has the focus
    // A key pressed while the key field has the focus: its name and its press event.
    std::function<void(const std::string& name, MacroEvent press)> keyFieldKey;
    // Rows were inserted (the view scrolls to `scrollTo` and selects it; -1: nothing to select).
    std::function<void(int scrollTo, bool centre)> rowsChanged;
    // The recording stopped (at 125 rows or by `stop`): the dialog encodes and reloads.
    std::function<void()> recordingStopped;
};

class MacroRecorder {
  public:
    static constexpr int kMaxDelayGapMs = 5000;
    static constexpr int kLanguageKeyGapMs = 10;

    // `capture` may be null (no desktop capture: nothing is recorded). `slot` is the slot being
    // edited (its recordFlags and fixedDelayMs govern the delays); `rows` the event list.
    MacroRecorder(KeyCapture* capture, AssignmentSlot& slot, MacroRowList& rows,
                  MacroRecorderHost host);
    ~MacroRecorder();
    MacroRecorder(const MacroRecorder&) = delete;
    MacroRecorder& operator=(const MacroRecorder&) = delete;

    // Resets the key memory and the time base, remembers the choice when asked, and installs or
    // removes the capture.
    void SetCapture(bool on, bool remember);
    bool CaptureWanted() const { return captureWanted_; }

    // One key of the capture; returns whether the capture swallows it.
    bool OnHookKey(const HookKey& key);

    // Starts a recording at an insert position (-1: append). The caller has prepared the list
    // (emptied it for a replacing recording). Switches the capture on (remembered) and holds the
    // keyboard.
    void Start(int insertPosition);
    // Stops a recording: capture off (remembered), hold released, host told.
    void Stop();
    bool Recording() const { return recording_; }
    int InsertPosition() const { return insertPosition_; }

    // A recording started from the insert panel that the panel has not ended yet.
    bool panelRecording = false;
    // Copy of the edited slot taken when the panel started recording, with the list's view.
    struct Snapshot {
        AssignmentSlot slot;
        int top = 0;
        int selected = -1;
        int rowCount = 0;
    };
    std::optional<Snapshot> snapshot;

    // Row insertion at the insert position (appended when it is -1 or past the end); refused at
    // 125 rows. Key rows select the new row; a non-negative position advances after a key row and
    // after a delay row inserted by the recorder.
    bool InsertKeyRow(const MacroRow& row);
    bool InsertDelayRow(int ms, bool advance);
    bool InsertMouseRow(const MacroRow& row);

    // The application became active or inactive: inactive removes the capture (not remembered),
    // active restores the remembered choice; the timing starts afresh either way.
    void OnApplicationActive(bool active);
    // The key field took or lost the focus, or the window's activation changed: hold the keyboard
    // while keys are to be swallowed.
    void UpdateHold();

  private:
    bool WantsHold() const;
    int InsertRow(MacroRow row);

    KeyCapture* capture_;
    AssignmentSlot& slot_;
    MacroRowList& rows_;
    MacroRecorderHost host_;
    bool recording_ = false;
    int insertPosition_ = -1;
    bool captureWanted_ = false;
    bool captureOn_ = false;
    uint16_t lastCode_ = 0;
    uint32_t lastFlags_ = 0;
    bool timeBaseSet_ = false;
    uint32_t lastTime_ = 0;
};

}  // namespace zk
