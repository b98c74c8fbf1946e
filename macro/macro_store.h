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

class MacroStore {
  public:
    explicit MacroStore(std::filesystem::path configDir);

    const std::filesystem::path& filePath() const { return file_; }
    int count() const { return image_.count; }
    const AssignmentSlot& slot(int index) const { return image_.slots[index]; }
    const MacroStoreImage& image() const { return image_; }
    const MacroListState& list() const { return list_; }

    // The slot the dialogs edit.
    AssignmentSlot current;

    // Called after importDeviceMacro or mergeProfileMacro changed the store, so an open macro
    // dialog can refresh itself.
    std::function<void()> onStoreChanged;

    // Reads "macro.qor"; an invalid or missing file is replaced by an empty store, saved at once.
    // With `fillList` the list is rebuilt from the names (each name's sixteenth unit forced to 0).
    // Returns whether the file was valid.
    bool load(bool fillList);
    // Writes the whole store (creating the folder). False when it could not be written.
    bool save();

    int findByName(std::u16string_view name) const;
    int findByContent(const ButtonAssignment& record, int start) const;

    int newMacro(std::u16string_view name);
    bool commit(int index);
    void setName(int index, std::u16string_view name, bool alsoCurrent);
    void nameCurrent(int index, std::u16string_view name);
    int addWithName(std::u16string_view name, const AssignmentSlot& slot);
    void remove(int index);
    void selectMacro(int index);

    // Gives unnamed macros "New-%05d" names: all of them, or only the selected one. Returns true
    // when a name was given (the select-macro popup must then be rebuilt).
    bool assignDefaultNames(bool all);
    // Copies the current macro under the first free "Copy-%05d" name, selects the copy and returns
    // its index; -1 when no name is free or the store is full.
    int copyCurrent();

    // Builds the current slot's assignment from the dialog's values by the kind in its kind byte.
    // Returns true when the result is valid.
    bool encodeCurrent(const MacroEncodeInputs& in, bool final);

    // A macro found on the mouse: names the slot after a stored macro with the same events, or
    // stores it under the first free "[%05d]" name.
    void importDeviceMacro(AssignmentSlot& slot);
    // A macro slot from an imported profile file: stored under its name, or "<name>#<n>" when the
    // name is taken by other events.
    void mergeProfileMacro(AssignmentSlot& slot);

    // Reads a ".macro" file into the store (naming and header rules of the import). Returns the
    // index of the imported macro, or -1 when the file was ignored or the store is full.
    int importMacroFile(const std::filesystem::path& path);
    // Whether the current macro may be exported (a macro selected, events and a name).
    bool canExportCurrent() const;
    // Writes the current slot as a ".macro" file; false when not allowed or not written.
    bool exportCurrent(const std::filesystem::path& path) const;

  private:
    std::u16string firstFreeName(const char* pattern, int from, int to) const;
    std::u16string numberedName(std::u16string_view base, int n) const;
    void notifyStoreChanged();

    std::filesystem::path configDir_;
    std::filesystem::path file_;
    MacroStoreImage image_;
    MacroListState list_;
};

// Lets the profile model hand macros found on the mouse to a store in the configuration folder.
class StoreDeviceMacroImporter : public DeviceMacroImporter {
  public:
    explicit StoreDeviceMacroImporter(MacroStore& store) : store_(store) {}
    void ImportDeviceMacro(AssignmentSlot& slot) override { store_.importDeviceMacro(slot); }

  private:
    MacroStore& store_;
};

}  // namespace zk
