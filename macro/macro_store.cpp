/*
 * Keeps the user's macros in memory and in one file. image_ holds the slots and their count as
 * they are stored, list_ holds what the dialog shows, and `current` is the working copy being
 * edited. Load() fills image_ and, if asked, list_; SelectMacro() copies a stored macro into
 * `current` and Commit() writes `current` back to its slot. The editing methods change memory
 * only, so Save() has to follow for a change to reach the disk. Load() itself saves an empty store
 * when the file is missing or a damaged one has been moved aside.
 */
#include "macro/macro_store.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <system_error>

#include "device/preset_assignments.h"
#include "qorlib/atomic_file.h"

namespace zk {

AssignmentSlot DefaultMacroSlot() {
    AssignmentSlot slot;
    slot.assignment = PresetAssignment(kPresetMacro);
    slot.header = SlotHeader::Defaults();
    return slot;
}

namespace {

// A static inside the function is constructed on first use; the one reporter serves all stores.
std::function<void(const MacroStoreIssue&)>& IssueReporter() {
    static std::function<void(const MacroStoreIssue&)> reporter;
    return reporter;
}

void Report(const MacroStoreIssue& issue) {
    if (issue.kind == MacroStoreIssue::Kind::kUnreadable) {
        // Every dialog and every mouse arrival loads the store again: tell the user once.
        static std::set<std::filesystem::path> told;
        // insert() reports whether the path was new, so a path already told ends here. Damaged
        // files are not filtered.
        if (!told.insert(issue.file).second) {
            return;
        }
    }
    if (IssueReporter()) {
        IssueReporter()(issue);
    }
}

}  // namespace

// Set it before the first Load(): issues raised without a reporter are dropped. An empty function
// switches reporting off.
void SetMacroStoreIssueReporter(std::function<void(const MacroStoreIssue&)> reporter) {
    IssueReporter() = std::move(reporter);
}

// file_ is built from the member configDir_ because the parameter has been moved from. Nothing is
// read until Load().
MacroStore::MacroStore(std::filesystem::path configDir)
    : current(DefaultMacroSlot()),
      configDir_(std::move(configDir)),
      file_(configDir_ / kMacroStoreFileName) {}

// Returns true only when a valid file was read; a missing file gives false even though an empty
// store is written for it. `current` is not touched in either case.
bool MacroStore::Load(bool fillList) {
    MacroStoreFileResult file = ReadMacroStoreFile(file_);
    if (file.Valid()) {
        image_ = file.image;
        saveBlocked_ = false;
    } else if (file.status == MacroFileStatus::kMissing) {
        image_ = MacroStoreImage{};
        // Has to be cleared before Save(), which refuses to write while it is set.
        saveBlocked_ = false;
        Save();
    } else if (file.status == MacroFileStatus::kUnreadable) {
        // Whatever the file holds may still be good: never write over it.
        image_ = MacroStoreImage{};
        saveBlocked_ = true;
        Report({MacroStoreIssue::Kind::kUnreadable,
                file_,
                {},
                DescribeMacroFileStatus(file.status, file.length, kMacroStoreFileSize)});
    } else {
        // Damaged: keep it beside the store before the empty store replaces it. The rename
        // replaces an older ".bad" file in one step.
        std::filesystem::path kept = file_;
        kept += ".bad";
        std::error_code ec;
        std::filesystem::rename(file_, kept, ec);
        image_ = MacroStoreImage{};
        // If the rename failed, the damaged file is still at its place, so saving stays blocked to
        // keep it from being overwritten.
        saveBlocked_ = static_cast<bool>(ec);
        if (ec) {
            // An empty path tells the reporter that no copy was kept.
            kept.clear();
        } else {
            Save();
        }
        Report({MacroStoreIssue::Kind::kDamaged, file_, kept,
                DescribeMacroFileStatus(file.status, file.length, kMacroStoreFileSize)});
    }
    // Covers the whole array, not just the slots in use, and comes before the names are read for
    // the list.
    for (AssignmentSlot& slot : image_.slots) {
        slot.header.TerminateName();
    }
    // Without fillList the list keeps its old rows and selection.
    if (fillList) {
        list_.items.clear();
        for (int i = 0; i < image_.count; ++i) {
            list_.items.push_back(image_.slots[i].header.Name());
        }
        list_.selected = -1;
    }
    return file.Valid();
}

bool MacroStore::Save() {
    if (saveBlocked_) {
        return false;
    }
    // The error code keeps create_directories() from throwing. It is not examined: the result
    // comes from the write alone.
    std::error_code ec;
    std::filesystem::create_directories(configDir_, ec);
    // Macros hold what the user typed: for the user's eyes only.
    return WriteFileAtomically(file_, EncodeMacroStoreFile(image_), nullptr, FileAccess::kPrivate);
}

// Returns the first exact match; an empty name finds the first unnamed macro.
int MacroStore::FindByName(std::u16string_view name) const {
    for (int i = 0; i < image_.count; ++i) {
        if (image_.slots[i].header.Name() == name) {
            return i;
        }
    }
    return -1;
}

// Both the event count and the used event bytes have to match; names are ignored. Passing the last
// result + 1 as `start` finds the next match, and a negative start counts as 0.
int MacroStore::FindByContent(const ButtonAssignment& record, int start) const {
    auto wanted = record.UsedEventBytes();
    for (int i = std::max(start, 0); i < image_.count; ++i) {
        const ButtonAssignment& a = image_.slots[i].assignment;
        auto have = a.UsedEventBytes();
        if (a.EventCount() == record.EventCount() &&
            std::equal(have.begin(), have.end(), wanted.begin(), wanted.end())) {
            return i;
        }
    }
    return -1;
}

// Appends a default macro, makes it `current` and returns its index, or -1 without room. An empty
// name leaves the default header's name. list_.selected is not changed.
int MacroStore::NewMacro(std::u16string_view name) {
    if (list_.items.size() >= static_cast<size_t>(kMacroStoreCapacity)) {
        return -1;
    }
    list_.items.emplace_back();
    current = DefaultMacroSlot();
    // The count has to grow before Commit(), which accepts only indices below it. If Commit()
    // refuses, count and list row are taken back, but `current` has already been replaced.
    ++image_.count;
    const int index = image_.count - 1;
    if (!name.empty()) {
        current.header.SetName(name);
    }
    if (!Commit(index)) {
        --image_.count;
        list_.items.pop_back();
        return -1;
    }
    list_.nameEdit = current.header.Name();
    return index;
}

bool MacroStore::Commit(int index) {
    if (index < 0 || index >= image_.count || index >= kMacroStoreCapacity) {
        return false;
    }
    // The list can be shorter than the image, since AddWithName() adds no row to it.
    if (index < static_cast<int>(list_.items.size())) {
        list_.items[index] = current.header.Name();
    }
    image_.slots[index] = current;
    return true;
}

// Renames the stored slot directly and ignores an empty name. The list reads the name back from
// the header, so it shows what was really stored.
void MacroStore::SetName(int index, std::u16string_view name, bool alsoCurrent) {
    if (index < 0 || index >= image_.count || name.empty()) {
        return;
    }
    SlotHeader& header = image_.slots[index].header;
    header.SetName(name);
    if (index < static_cast<int>(list_.items.size())) {
        list_.items[index] = header.Name();
    }
    if (alsoCurrent) {
        // Copies only the name, so other uncommitted edits in `current` survive.
        auto from = header.NameBytes();
        std::copy(from.begin(), from.end(), current.header.NameBytes().begin());
    }
}

// Unlike SetName(), this commits the whole working copy, including its edited events, to the slot.
void MacroStore::NameCurrent(int index, std::u16string_view name) {
    if (index < 0 || index >= image_.count || name.empty()) {
        return;
    }
    current.header.SetName(name);
    Commit(index);
}

// Takes only the events from `slot`; its header is replaced by the defaults and the given name.
// Neither list_ nor `current` changes, and a name already in use is not refused.
int MacroStore::AddWithName(std::u16string_view name, const AssignmentSlot& slot) {
    if (image_.count >= kMacroStoreCapacity) {
        return -1;
    }
    const int index = image_.count;
    AssignmentSlot stored = DefaultMacroSlot();
    stored.assignment = slot.assignment;
    stored.header.SetName(name);
    image_.slots[index] = stored;
    ++image_.count;
    return index;
}

void MacroStore::Remove(int index) {
    if (index < 0 || index >= image_.count || index >= static_cast<int>(list_.items.size())) {
        return;
    }
    list_.items.erase(list_.items.begin() + index);
    // Closes the gap: with four macros, removing index 1 moves slots 2 and 3 to 1 and 2.
    std::move(image_.slots.begin() + index + 1, image_.slots.begin() + image_.count,
              image_.slots.begin() + index);
    --image_.count;
    const int size = static_cast<int>(list_.items.size());
    // The selected index is changed only when it lies past the end of the shorter list.
    if (size == 0) {
        list_.selected = -1;
    } else if (list_.selected >= size) {
        list_.selected = size - 1;
    }
}

// Copies name and events, so the other header settings of `current` stay as they are. An index
// outside the store resets `current` completely and clears the selection.
void MacroStore::SelectMacro(int index) {
    if (index >= 0 && index < image_.count) {
        const AssignmentSlot& stored = image_.slots[index];
        auto from = stored.header.NameBytes();
        std::copy(from.begin(), from.end(), current.header.NameBytes().begin());
        current.assignment = stored.assignment;
        list_.selected = index;
    } else {
        current = DefaultMacroSlot();
        list_.selected = -1;
    }
    list_.nameEdit = current.header.Name();
}

// Moves only the selection and the name field; `current` keeps its contents.
void MacroStore::MarkSelected(int index) {
    list_.selected = (index >= 0 && index < image_.count) ? index : -1;
    list_.nameEdit = list_.selected >= 0 ? image_.slots[list_.selected].header.Name() : u"";
}

// `pattern` needs exactly one int conversion and plain ASCII, as each char is widened by itself.
// Both ends of the range are tried: with "Copy-%05d" from 0 and the names for 0 and 1 taken, the
// result is Copy-00002. Empty means that all are taken.
std::u16string MacroStore::FirstFreeName(const char* pattern, int from, int to) const {
    for (int n = from; n <= to; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, pattern, n);
        std::u16string name(text, text + std::char_traits<char>::length(text));
        if (FindByName(name) < 0) {
            return name;
        }
    }
    return {};
}

// The base is cut so that the suffix always fits: n = 12 needs three units for "#12". Whether the
// name is free is not checked.
std::u16string MacroStore::NumberedName(std::u16string_view base, int n) const {
    std::string suffix = "#" + std::to_string(n);
    std::u16string name(base.substr(0, SlotHeader::kMaxNameUnits - suffix.size()));
    name.append(suffix.begin(), suffix.end());
    return name;
}

// Names only macros that have no name yet, either all of them or just the selected one. Returns
// whether at least one was named.
bool MacroStore::AssignDefaultNames(bool all) {
    bool renamed = false;
    int n = 1;
    for (int i = 0; i < image_.count; ++i) {
        if (!all && i != list_.selected) {
            continue;
        }
        if (!image_.slots[i].header.Name().empty()) {
            continue;
        }
        // Search from the last number used: the names before it are all taken.
        std::u16string name;
        for (; n <= 100 && name.empty(); ++n) {
            char text[16];
            std::snprintf(text, sizeof text, "New-%05d", n);
            std::u16string candidate(text, text + std::char_traits<char>::length(text));
            if (FindByName(candidate) < 0) {
                name = candidate;
                // Leaves n at the number just used. If New-00001 exists, two unnamed macros get
                // New-00002 and New-00003: the second search finds 2 taken, because SetName() has
                // stored it by then.
                break;
            }
        }
        if (name.empty()) {
            break;  // all 100 names in use: the macro stays unnamed
        }
        SetName(i, name, i == list_.selected);
        if (i == list_.selected) {
            list_.nameEdit = name;
        }
        renamed = true;
    }
    return renamed;
}

int MacroStore::CopyCurrent() {
    std::u16string name = FirstFreeName("Copy-%05d", 0, 99);
    if (name.empty()) {
        return -1;
    }
    // NewMacro() overwrites `current` with the defaults, so the edited macro is set aside and put
    // back on success and on failure alike.
    const AssignmentSlot copied = current;
    const int index = NewMacro(u"");
    if (index < 0) {
        current = copied;
        return -1;
    }
    current = copied;
    // This is the step that writes the copied events into the new slot, because NameCurrent()
    // commits all of `current`.
    NameCurrent(index, name);
    list_.selected = index;
    list_.nameEdit = current.header.Name();
    return index;
}

// The editing methods above do not call this; the code that changes the store decides when
// listeners hear of it.
void MacroStore::NotifyStoreChanged() {
    if (onStoreChanged) {
        onStoreChanged();
    }
}

}  // namespace zk
