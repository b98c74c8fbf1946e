// The macro store: up to 100 named macros kept in "macro.qor", the current slot that the macro
// dialogs edit, and the macro list those dialogs show.
//
// This is a model without widgets. The list a dialog shows (item texts in store order, the
// selection, the name edit's text) is kept here as `MacroListState`; every operation updates it
// the way the dialog's list must change, and the dialog draws what `list()` says afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/assignment_slot.h"
#include "device/profile_model.h"
#include "macro/macro_files.h"

namespace zk {

struct MacroListState {
    std::vector<std::u16string> items;  // the macro names, in store order
    int selected = -1;                  // -1: none
    std::u16string nameEdit;            // the text the name edit shows

    bool operator==(const MacroListState&) const = default;
};

// How the macro plays when its button is pressed (the three repeat bytes of the slot header).
enum class MacroPlayback { kLoopTimes, kUntilPressedAgain, kUntilReleased };

// The dialog's values that `encodeCurrent` turns into the current slot's assignment.
struct MacroEncodeInputs {
    int mouseButtonItem = 0;  // fire button: chosen popup item, 0 left, 1 right, 2 middle
    std::string speedText;    // speed edit (fire button, keyboard repeat)
    std::string timesText;    // repeat edit: times, or loop times of a macro
    MacroEvent keyCode = 0;   // captured key as a press event, 0 when none
    bool noModifier = false;  // shortcut switches
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
    std::vector<MacroEvent> rows;           // the event list of a macro, in row order
    std::optional<MacroPlayback> playback;  // when given, set in the header before encoding
    bool managerMode = false;  // the dialog runs as macro manager (names and saves when final)
};

// The slot of a new macro: the macro template's assignment and the default header.
AssignmentSlot DefaultMacroSlot();

// A problem with "macro.qor" found while loading it.
struct MacroStoreIssue {
    enum class Kind {
        kDamaged,     // read but invalid: replaced by an empty store, the old file kept as keptAs
        kUnreadable,  // present but not readable: an empty store in memory, the file left alone
    };
    Kind kind = Kind::kDamaged;
    std::filesystem::path file;
    std::filesystem::path keptAs;  // "macro.qor.bad"; empty when the damaged file stays in place
    std::string reason;            // short English reason ("bad checksum" ...)
};

// Receives the store problems of every MacroStore (the program shows them in its message box).
// A damaged file is reported each time one is set aside; an unreadable file once per path.
void SetMacroStoreIssueReporter(std::function<void(const MacroStoreIssue&)> reporter);

class MacroStore {
  public:
    explicit MacroStore(std::filesystem::path configDir);

    const std::filesystem::path& FilePath() const { return file_; }
    int Count() const { return image_.count; }
    const AssignmentSlot& Slot(int index) const { return image_.slots[index]; }
    const MacroStoreImage& Image() const { return image_; }
    const MacroListState& List() const { return list_; }

    // The slot the dialogs edit.
    AssignmentSlot current;

    // Called after importDeviceMacro or mergeProfileMacro changed the store, so an open macro
    // dialog can refresh itself.
    std::function<void()> onStoreChanged;

    // Reads "macro.qor". A missing file is replaced by an empty store, saved at once. A damaged
    // one is first renamed to "macro.qor.bad" (replacing an older one), then replaced the same way.
    // A file that exists but cannot be read leaves an empty store in memory and is never
    // overwritten: saving is refused until a later load reads the file. With `fillList` the list
    // is rebuilt from the names (each name's sixteenth unit forced to 0). Returns whether the
    // file was valid.
    bool Load(bool fillList);
    // Writes the whole store (creating the folder). False when it could not be written, or when
    // the last load could not read (or could not set aside) the file on disk.
    bool Save();
    // Whether saving is refused because the file on disk could not be read or kept.
    bool SaveBlocked() const { return saveBlocked_; }

    int FindByName(std::u16string_view name) const;
    int FindByContent(const ButtonAssignment& record, int start) const;

    int NewMacro(std::u16string_view name);
    bool Commit(int index);
    void SetName(int index, std::u16string_view name, bool alsoCurrent);
    void NameCurrent(int index, std::u16string_view name);
    int AddWithName(std::u16string_view name, const AssignmentSlot& slot);
    void Remove(int index);
    void SelectMacro(int index);
    // Marks `index` as the list's selection (-1 none) and shows its name, without touching the
    // current slot (opening a dialog on a button's own slot).
    void MarkSelected(int index);

    // Gives unnamed macros "New-%05d" names: all of them, or only the selected one. Returns true
    // when a name was given (the select-macro popup must then be rebuilt).
    bool AssignDefaultNames(bool all);
    // Copies the current macro under the first free "Copy-%05d" name, selects the copy and returns
    // its index; -1 when no name is free or the store is full.
    int CopyCurrent();

    // Builds the current slot's assignment from the dialog's values by the kind in its kind byte.
    // Returns true when the result is valid.
    bool EncodeCurrent(const MacroEncodeInputs& in, bool final);

    // A macro found on the mouse: names the slot after a stored macro with the same events, or
    // stores it under the first free "[%05d]" name.
    void ImportDeviceMacro(AssignmentSlot& slot);
    // A macro slot from an imported profile file: stored under its name, or "<name>#<n>" when the
    // name is taken by other events.
    void MergeProfileMacro(AssignmentSlot& slot);

    // Reads a ".macro" file into the store (naming and header rules of the import). Returns the
    // index of the imported macro, or -1 when the file was ignored or the store is full.
    int ImportMacroFile(const std::filesystem::path& path);
    // Whether the current macro may be exported (a macro selected, events and a name).
    bool CanExportCurrent() const;
    // Writes the current slot as a ".macro" file; false when not allowed or not written.
    bool ExportCurrent(const std::filesystem::path& path) const;

  private:
    std::u16string FirstFreeName(const char* pattern, int from, int to) const;
    std::u16string NumberedName(std::u16string_view base, int n) const;
    void NotifyStoreChanged();

    std::filesystem::path configDir_;
    std::filesystem::path file_;
    MacroStoreImage image_;
    MacroListState list_;
    bool saveBlocked_ = false;
};

// Lets the profile model hand macros found on the mouse to a store in the configuration folder.
class StoreDeviceMacroImporter : public DeviceMacroImporter {
  public:
    explicit StoreDeviceMacroImporter(MacroStore& store) : store_(store) {}
    void ImportDeviceMacro(AssignmentSlot& slot) override { store_.ImportDeviceMacro(slot); }

  private:
    MacroStore& store_;
};

}  // namespace zk
