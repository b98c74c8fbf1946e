// Moving macros between the store and the outside: macros found on the mouse, macro slots of
// imported profile files, and ".macro" files.
#include <algorithm>

#include "macro/macro_store.h"

namespace zk {

namespace {

void CopyName(const SlotHeader& from, SlotHeader& to) {
    auto bytes = from.NameBytes();
    std::copy(bytes.begin(), bytes.end(), to.NameBytes().begin());
}

}  // namespace

void MacroStore::ImportDeviceMacro(AssignmentSlot& slot) {
    const AssignmentSlot kept = slot;
    if (slot.assignment.EventCount() == 0) {
        return;
    }
    Load(false);

    // The header is rebuilt from the record; the shortcut modifier bytes (41..45) stay.
    SlotHeader& h = slot.header;
    std::fill(h.bytes.begin(), h.bytes.begin() + SlotHeader::kRepeatUntilRelease + 1, uint8_t{0});
    h.At(SlotHeader::kRecordFlags) = SlotHeader::kRecordDelays | SlotHeader::kRecordAfterRow;
    h.SetFixedDelayMs(20);
    const uint8_t repeat = slot.assignment.RepeatCount();
    h.At(SlotHeader::kLoopTimes) = repeat == 0 ? 1 : repeat;
    if ((slot.assignment.Kind() & kKindRepeatUntilPress) != 0) {
        h.At(SlotHeader::kRepeatUntilPress) = 1;
    } else if (repeat != 0) {
        h.At(SlotHeader::kRepeatTimes) = 1;
    } else {
        h.At(SlotHeader::kRepeatUntilRelease) = 1;
    }

    const int found = FindByContent(slot.assignment, 0);
    if (found >= 0) {
        CopyName(image_.slots[found].header, h);
    } else {
        std::u16string name = FirstFreeName("[%05d]", 0, 99);
        if (!name.empty()) {
            const int added = AddWithName(name, kept);
            if (added >= 0) {
                CopyName(image_.slots[added].header, h);
                Save();
            }
        }
    }
    NotifyStoreChanged();
}

void MacroStore::MergeProfileMacro(AssignmentSlot& slot) {
    if (slot.assignment.EventCount() == 0) {
        return;
    }
    Load(false);
    const std::u16string own = slot.header.Name();
    const int a = FindByName(own);
    std::optional<std::u16string> addAs;
    if (a < 0) {
        addAs = own;
    } else {
        const int b = FindByContent(slot.assignment, a);
        if (b != a) {
            bool settled = false;
            for (int n = 1; n <= 100 && !settled; ++n) {
                std::u16string candidate = NumberedName(own, n);
                const int holder = FindByName(candidate);
                if (holder < 0) {
                    addAs = candidate;
                    settled = true;
                } else if (holder == b) {
                    slot.header.SetName(candidate);
                    settled = true;
                }
            }
            if (!settled && b >= 0) {
                CopyName(image_.slots[b].header, slot.header);
            }
        }
    }
    if (!addAs) {
        return;
    }
    const int added = AddWithName(*addAs, slot);
    if (added < 0) {
        return;
    }
    CopyName(image_.slots[added].header, slot.header);
    image_.slots[added].header = slot.header;
    Save();
    NotifyStoreChanged();
}

int MacroStore::ImportMacroFile(const std::filesystem::path& path) {
    if (list_.items.size() >= static_cast<size_t>(kMacroStoreCapacity)) {
        return -1;
    }
    MacroFileResult file = ReadMacroFile(path);
    if (!file.Valid()) {
        return -1;
    }
    // The options of the button being edited, as shown before the import (newMacro below resets
    // the current slot).
    const SlotHeader editing = current.header;
    const std::u16string fileName = file.slot.header.Name();
    std::u16string name = fileName;
    if (FindByName(name) >= 0) {
        name.clear();
        // At most as many numbered names are tried as the store holds macros.
        for (int n = 1; n <= image_.count; ++n) {
            std::u16string candidate = NumberedName(fileName, n);
            if (FindByName(candidate) < 0) {
                name = candidate;
                break;
            }
        }
        if (name.empty()) {
            return -1;
        }
    }
    int target = FindByName(u"");
    if (target < 0) {
        target = NewMacro(name);
        if (target < 0) {
            return -1;
        }
    }
    current = file.slot;
    current.header = editing;
    if (name.empty()) {
        // The header came from the macro being edited: its name must not travel with it, or two
        // macros would share one name. Left unnamed, the default naming below gives it one.
        current.header.SetName(u"");
        Commit(target);
    } else {
        NameCurrent(target, name);
    }
    AssignDefaultNames(true);
    SelectMacro(target);
    return target;
}

bool MacroStore::CanExportCurrent() const {
    return !list_.items.empty() && list_.selected >= 0 && current.assignment.EventCount() > 0 &&
           !current.header.Name().empty();
}

bool MacroStore::ExportCurrent(const std::filesystem::path& path) const {
    return CanExportCurrent() && WriteMacroFile(path, current);
}

}  // namespace zk
