/*
 * Turns an assignment slot into the short text shown for it, with the mode choosing which part of
 * the slot is read. The macro modes use the name in the slot's header, while the others build on
 * the assignment's events through the language table or the key names. An absent key gives empty
 * text rather than an error.
 */
#include "macro/assignment_text.h"

#include "device/utf16_field.h"
#include "macro/macro_rows.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {

namespace {

std::string NameOfKeyEvent(MacroEvent event) {
    return event == 0 ? std::string() : KeyNameOfEvent(event);
}

}  // namespace

int FireButtonItemOf(const ButtonAssignment& assignment) {
    if (assignment.EventCount() == 0)
        return 0;
    const MacroEvent first = assignment.Event(0);
    // Right is tested before middle, so an event with both bits gives 1.
    if (first & kMouseRight)
        return 1;
    if (first & kMouseMiddle)
        return 2;
    return 0;
}

std::string DescribeAssignment(SetupMode mode, const AssignmentSlot& slot) {
    const ButtonAssignment& a = slot.assignment;
    switch (mode) {
        case SetupMode::kManager:
        case SetupMode::kEmbeddedManager:
        case SetupMode::kSelect:
            return Utf16ToUtf8(slot.header.Name());
        case SetupMode::kFireButton:
            // The item is an offset, so the right and middle texts must directly follow
            // kTextLbClick in the table.
            return LanguageText(kTextLbClick + FireButtonItemOf(a));
        case SetupMode::kKeyRepeat:
            return a.EventCount() == 0 ? std::string() : NameOfKeyEvent(a.Event(0));
        case SetupMode::kShortcut: {
            std::string text;
            auto add = [&](const std::string& part) {
                if (part.empty())
                    return;
                if (!text.empty())
                    text += '+';
                text += part;
            };
            // A set kNoModifier outweighs the four flags, whatever they hold.
            if (slot.header.At(SlotHeader::kNoModifier) == 0) {
                static constexpr std::pair<size_t, const char*> kModifiers[] = {
                    {SlotHeader::kModCtrl, "Ctrl"},
                    {SlotHeader::kModShift, "Shift"},
                    {SlotHeader::kModAlt, "Alt"},
                    {SlotHeader::kModWin, "Win"}};
                for (const auto& [offset, name] : kModifiers)
                    if (slot.header.At(offset) != 0)
                        add(name);
            }
            // Ctrl and Shift with a key named X give "Ctrl+Shift+X"; when the event is 0, add
            // skips the empty name and no "+" is left hanging.
            add(NameOfKeyEvent(a.Event(4)));
            return text;
        }
    }
    return {};
}

}  // namespace zk
