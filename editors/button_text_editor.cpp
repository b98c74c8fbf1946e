/*
 * Runs the text editor for a menu item and turns an accepted text into a button assignment. All
 * checks and the dialog come before the first write, so a refused or cancelled edit leaves buffer
 * and slot as they were.
 */
#include "editors/button_text_editor.h"

#include "device/assignment_menu.h"
#include "device/preset_assignments.h"
#include "device/utf16_field.h"
#include "editors/editor_window.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {
namespace {

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

}  // namespace

bool EditButtonText(EditorWindow& editor, int item, int button, AssignmentSlot* slot,
                    ProfileImage::TextField* buffer) {
    const auto items = AssignmentMenuItems();
    if (item < 0 || static_cast<size_t>(item) >= items.size() || button < 0 || button > 15)
        return false;
    const AssignmentMenuItem& entry = items[static_cast<size_t>(item)];
    const bool launch = entry.action == MenuAction::kLaunchEditor;
    // Other menu actions are turned away here, so further down a false `launch` can only mean the
    // string editor.
    if ((!launch && entry.action != MenuAction::kStringEditor) || slot == nullptr ||
        buffer == nullptr)
        return false;
    const QString current = QString::fromStdU16String(ReadUtf16Field(*buffer));
    if (editor.EditText(entry.skinFile, current, Text(entry.textId),
                        Text(launch ? kTextEnterOrSelectProgram : kTextPleaseEnterTheString),
                        Text(kTextThisFeatureRequiresThe)) != 1)
        return false;
    const QString text = editor.EditedText();
    if (text.isEmpty())
        return false;
    // The editor refuses what the buffer cannot hold, so nothing is cut here.
    WriteUtf16Field(*buffer, text.toStdU16String(), kMaxPathUnits);
    slot->assignment = PresetAssignment(entry.preset);
    // The preset was just copied in, so no earlier button index is mixed into this byte. An index
    // of 0..15 touches the low four bits only: button 5 ORs in 0x05.
    slot->assignment.bytes[ButtonAssignment::kEvents] |= static_cast<uint8_t>(button);
    return true;
}

}  // namespace zk
