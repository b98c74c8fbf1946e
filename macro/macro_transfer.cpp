// Moving macros between the store and the outside: macros found on the mouse, macro slots of
// imported profile files, and ".macro" files.
#include <algorithm>

#include "macro/macro_store.h"

namespace zk {

namespace {

void CopyName(const SlotHeader& from, SlotHeader& to) {
    auto bytes = from.nameBytes();
    std::copy(bytes.begin(), bytes.end(), to.nameBytes().begin());
}

}  // namespace

void MacroStore::importDeviceMacro(AssignmentSlot& slot) {
    const AssignmentSlot kept = slot;
    if (slot.assignment.eventCount() == 0) {
        return;
    }
    load(false);

    // The header is rebuilt from the record; the shortcut modifier bytes (41..45) stay.
    SlotHeader& h = slot.header;
    std::fill(h.bytes.begin(), h.bytes.begin() + SlotHeader::kRepeatUntilRelease + 1, uint8_t{0});
    h.at(SlotHeader::kRecordFlags) = SlotHeader::kRecordDelays | SlotHeader::kRecordAfterRow;
    h.setFixedDelayMs(20);
    const uint8_t repeat = slot.assignment.repeatCount();
    h.at(SlotHeader::kLoopTimes) = repeat == 0 ? 1 : repeat;
    if ((slot.assignment.kind() & kKindRepeatUntilPress) != 0) {
        h.at(SlotHeader::kRepeatUntilPress) = 1;
    } else if (repeat != 0) {
        h.at(SlotHeader::kRepeatTimes) = 1;
    } else {
        h.at(SlotHeader::kRepeatUntilRelease) = 1;
    }

    const int found = findByContent(slot.assignment, 0);
    if (found >= 0) {
        CopyName(image_.slots[found].header, h);
    } else {
        std::u16string name = firstFreeName("[%05d]", 0, 99);
        if (!name.empty()) {
            const int added = addWithName(name, kept);
            if (added >= 0) {
                CopyName(image_.slots[added].header, h);
                save();
            }
        }
    }
    notifyStoreChanged();
}

void MacroStore::mergeProfileMacro(AssignmentSlot& slot) {
    if (slot.assignment.eventCount() == 0) {
        return;
    }
    load(false);
    const std::u16string own = slot.header.name();
    const int a = findByName(own);
    std::optional<std::u16string> addAs;
    if (a < 0) {
        addAs = own;
    } else {
        const int b = findByContent(slot.assignment, a);
        if (b != a) {
            bool settled = false;
            for (int n = 1; n <= 100 && !settled; ++n) {
                std::u16string candidate = numberedName(own, n);
                const int holder = findByName(candidate);
                if (holder < 0) {
                    addAs = candidate;
                    settled = true;
                } else if (holder == b) {
                    slot.header.setName(candidate);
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
    const int added = addWithName(*addAs, slot);
    if (added < 0) {
        return;
    }
    CopyName(image_.slots[added].header, slot.header);
    image_.slots[added].header = slot.header;
    save();
    notifyStoreChanged();
}

int MacroStore::importMacroFile(const std::filesystem::path& path) {
    if (list_.items.size() >= static_cast<size_t>(kMacroStoreCapacity)) {
        return -1;
    }
    MacroFileResult file = ReadMacroFile(path);
    if (!file.valid()) {
        return -1;
    }
    // The options of the button being edited, as shown before the import (newMacro below resets
    // the current slot).
    const SlotHeader editing = current.header;
    const std::u16string fileName = file.slot.header.name();
    std::u16string name = fileName;
    if (findByName(name) >= 0) {
        name.clear();
        // At most as many numbered names are tried as the store holds macros.
        for (int n = 1; n <= image_.count; ++n) {
            std::u16string candidate = numberedName(fileName, n);
            if (findByName(candidate) < 0) {
                name = candidate;
                break;
            }
        }
        if (name.empty()) {
            return -1;
        }
    }
    int target = findByName(u"");
    if (target < 0) {
        target = newMacro(name);
        if (target < 0) {
            return -1;
        }
    }
    current = file.slot;
    current.header = editing;
    if (name.empty()) {
        // The header came from the macro being edited: its name must not travel with it, or two
        // macros would share one name. Left unnamed, the default naming below gives it one.
        current.header.setName(u"");
        commit(target);
    } else {
        nameCurrent(target, name);
    }
    assignDefaultNames(true);
    selectMacro(target);
    return target;
}

bool MacroStore::canExportCurrent() const {
    return !list_.items.empty() && list_.selected >= 0 && current.assignment.eventCount() > 0 &&
           !current.header.name().empty();
}

bool MacroStore::exportCurrent(const std::filesystem::path& path) const {
    return canExportCurrent() && WriteMacroFile(path, current);
}

}  // namespace zk
