// What the macro window does, without widgets: the slot being edited, the macro store with its
// list, the event list, the recorder, the insert panel and the values of the edits and switches,
// for all six modes (shortcut, fire button, keyboard repeat, macro manager, the manager embedded
// in the main window's macro page, macro select). The window (`MacroDialog`) shows this state and
// forwards clicks, keys and edits to it; everything here is tested without a display.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "device/assignment_slot.h"
#include "macro/assignment_text.h"
#include "macro/macro_recorder.h"
#include "macro/macro_rows.h"
#include "macro/macro_store.h"

namespace zk {

class KeyCapture;

// What the model asks of its window.
struct MacroDialogHost {
    // The message box: "skin_message.ini" asks (returns 1 for OK), "skin_message_hint.ini" tells.
    std::function<int(const char* skinFile, const std::string& text)> messageBox;
    std::function<bool()> windowActive;
    std::function<bool()> keyFieldFocused;
    // File choices of import and export (nothing when cancelled).
    std::function<std::optional<std::filesystem::path>()> chooseImportFile;
    std::function<std::optional<std::filesystem::path>(const std::u16string& name)>
        chooseExportFile;
    // Something changed that the window must show again.
    std::function<void()> changed;
    // Rows were inserted by the recorder; `row` should be scrolled to (-1: the end).
    std::function<void(int row, bool centre)> rowsInserted;
};

// The insert panel's modes (the values of its menu items).
enum class InsertMode : int {
    kRecordBefore = 0,
    kRecordAfter = 1,
    kDelayBefore = 2,
    kDelayAfter = 3
};

// Which controls are enabled and which context-menu items are shown.
struct MacroDialogEnabling {
    bool newMacro = false, importMacro = false, deleteMacro = false, copyMacro = false,
         exportMacro = false;
    bool loop = false;           // loop edit and the three playback switches
    bool recordOptions = false;  // delay and record switches, fixed-delay edit
    bool nameEdit = false, macroSelect = false, lists = false, record = false, ok = false;
    bool insertDelay = false, deleteRows = false, up = false, down = false, insertPanel = false,
         deleteAll = false;
    // Context menu items of the event list.
    bool menuInsertDelay = false, menuRecord = false, menuEditDelay = false, menuDelete = false;
    bool operator==(const MacroDialogEnabling&) const = default;
};

class MacroDialogModel {
  public:
    MacroDialogModel(std::filesystem::path configDir, KeyCapture* capture, MacroDialogHost host);

    // ---- Opening and closing -------------------------------------------------------------------
    // Prepares the mode for the slot. False in macro select mode with an empty store (nothing to
    // show; the dialog does not open).
    bool Open(SetupMode mode, const AssignmentSlot& slot);
    // OK: encodes (final). True when the result is valid; the caller then takes `current()`.
    bool Confirm();
    // Any close: capture off, recording stopped, insert panel ended.
    void Close();
    // Embedded page: leave it (page or profile change, Apply, closing); with `commit` the macro
    // being edited is encoded and the store saved.
    void LeaveEmbedded(bool commit);

    SetupMode Mode() const { return mode_; }
    bool Embedded() const { return embedded_; }
    bool ManagerLike() const { return mode_ == SetupMode::kManager || mode_ == SetupMode::kSelect; }
    const AssignmentSlot& Current() const { return store_.current; }
    AssignmentSlot& Current() { return store_.current; }
    MacroStore& Store() { return store_; }
    const MacroStore& Store() const { return store_; }
    MacroRowList& Rows() { return rows_; }
    const MacroRowList& Rows() const { return rows_; }
    MacroRecorder& Recorder() { return recorder_; }
    MacroDialogEnabling Enabling() const;
    // Reloads the store after a macro arrived from the mouse or a profile file (when open).
    void RefreshFromStore();

    // ---- Edits (text as the edit shows it after clamping) -------------------------------------
    std::string loopText;        // loop times (manager), times (fire button, keyboard repeat)
    std::string fixedDelayText;  // fixed recording delay
    std::string speedText;       // fire button, keyboard repeat
    std::string panelFixedDelayText;
    std::string insertDelayText = "20";
    // Digits only, clamped to the edit's range; empty stays empty.
    static std::string ClampedNumber(const std::string& text, int minimum, int maximum);
    void SetLoopText(const std::string& text);
    void SetFixedDelayText(const std::string& text);
    void SetSpeedText(const std::string& text);
    void SetPanelFixedDelayText(const std::string& text);
    void SetInsertDelayText(const std::string& text);

    // ---- Shortcut, fire button and keyboard repeat --------------------------------------------
    std::string keyName;     // the key field's text
    MacroEvent keyCode = 0;  // the key field's press event, 0 none
    int fireItem = 0;        // 0 left, 1 right, 2 middle
    bool NoModifier() const { return store_.current.header.At(SlotHeader::kNoModifier) != 0; }
    bool Modifier(size_t headerOffset) const;  // shown state of Ctrl/Shift/Alt/Win
    void SetNoModifier(bool on);
    void SetModifier(size_t headerOffset, bool on);
    void SetFireItem(int item) { fireItem = item; }

    // Set after New and Copy: the window opens the name edit on the selected macro.
    bool wantsNameEdit = false;

    // ---- Macro list ----------------------------------------------------------------------------
    int Selected() const { return store_.List().selected; }
    void SelectMacro(int index);
    void NewMacro(const std::u16string& typedName);
    void DeleteMacro();
    void CopyMacro();
    // The name edit: Enter, Escape, and whether a typed name belongs to another macro.
    void NameEnter(const std::u16string& text);
    void NameEscape();
    bool NameClashes(const std::u16string& text) const;
    void ImportMacro();
    void ExportMacro();

    // ---- Options -------------------------------------------------------------------------------
    enum class DelayOption { kOn, kOff, kFixed };
    void SetDelayOption(DelayOption option);
    void SetRecordAfter(bool after);
    void SetPlayback(MacroPlayback playback);

    // ---- Event list ----------------------------------------------------------------------------
    void ToggleRecording();     // the record switch (insert position -1)
    void RecordAt(bool after);  // context menu "Start Record before/after"
    // Inserts a 20 ms delay before or after the current row; returns the new row (its in-place
    // editor opens), -1 when refused.
    int InsertDelay(bool after);
    // The in-place delay editor's Enter: the text up to "ms" as a number (10 when not one),
    // clamped to 1..16383.
    void EditDelay(int row, const std::string& text);
    void DeleteRows();
    void DeleteAllRows();  // asks first
    void MoveRows(bool up);
    // A press on a row: selects it alone unless it was already selected.
    void PressRow(int row);
    // Encodes the current macro (not final) after an edit of the list or the options.
    void Encode(bool final = false);

    // ---- Insert panel --------------------------------------------------------------------------
    bool PanelOpen() const { return panelOpen_; }
    InsertMode CurrentInsertMode() const { return insertMode_; }
    void OpenPanel(bool open);
    void ChooseInsertMode(InsertMode mode);
    void PanelRecord();  // the record page's record switch
    void PanelOk();
    void PanelCancel();
    DelayOption panelDelayOption = DelayOption::kOn;

  private:
    int Ask(const char* skinFile, int textId);
    void Tell(const std::string& text);
    void FillEditor();
    void FillKeyPage();
    void AfterListEdit();
    void StartRecording(int insertPosition);
    void OnRecordingStopped();
    MacroEncodeInputs Inputs() const;
    bool MacroSelected() const;
    bool StoreHasRoom() const;

    MacroStore store_;
    MacroRowList rows_;
    MacroDialogHost host_;
    MacroRecorder recorder_;
    SetupMode mode_ = SetupMode::kManager;
    bool embedded_ = false;
    bool open_ = false;
    bool panelOpen_ = false;
    InsertMode insertMode_ = InsertMode::kRecordAfter;
    int rememberedIndex_ = -1;
    int recordTop_ = 0;  // the list's view when a recording started
    int recordCurrent_ = -1;
};

}  // namespace zk
