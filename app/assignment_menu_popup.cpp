/*
 * Builds the assignment menu from the flat table of AssignmentMenuItems and turns the chosen entry
 * into a change of a button's slot. The index in that table ties the steps together: BuildMenu
 * stores it in each leaf action, OpenForButton reads it back after the choice, and
 * ApplyAssignmentChoice looks the entry up again. Editor items are passed to the text editor
 * callback before that last step. The returned bool tells the caller whether the slot changed.
 */
#include "app/assignment_menu_popup.h"

#include <QMenu>
#include <vector>

#include "device/preset_assignments.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_menu.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {

namespace {

constexpr int kItemHeight = 19;
// Taken off the control's width for the menu's minimum width: a control 100 wide gives 81, while
// one 30 wide gives 11, which is raised to kItemHeight, 19.
constexpr int kMenuNarrowerThanControl = 19;

}  // namespace

bool ApplyAssignmentChoice(int item, AssignmentSlot* slot, const MacroDialogRunner& runner) {
    const auto items = AssignmentMenuItems();
    if (item < 0 || item >= static_cast<int>(items.size()))
        return false;
    const AssignmentMenuItem& entry = items[static_cast<size_t>(item)];
    // A negative preset marks an entry with nothing to assign, and it must not reach the preset
    // lookup below.
    if (entry.preset < 0)
        return false;
    const ButtonAssignment& preset = PresetAssignment(entry.preset);
    switch (entry.action) {
        case MenuAction::kCopyPreset:
            if (slot == nullptr)
                return false;
            slot->assignment = preset;
            return true;
        case MenuAction::kMacroDialog: {
            const auto mode = static_cast<SetupMode>(entry.dialogMode);
            // The dialog edits this copy, so cancelling it leaves the button's slot untouched.
            AssignmentSlot working;
            if (slot != nullptr) {
                // The fire-button and keyboard-repeat pages never see the slot's header.
                if (mode == SetupMode::kFireButton || mode == SetupMode::kKeyRepeat)
                    working.assignment = slot->assignment;
                else
                    working = *slot;
            }
            // When the button holds another function, the dialog starts from the preset. Only the
            // assignment is replaced, so a header copied above stays. A button without a slot is
            // compared by its default assignment.
            if (preset.FunctionCode() != working.assignment.FunctionCode())
                working.assignment = preset;
            if (!runner || runner(entry.skinFile, mode, working) != 1)
                return false;
            // The dialog has run even for a button without a slot, but its result has nowhere to
            // go.
            if (slot == nullptr)
                return false;
            *slot = working;
            return true;
        }
        // OpenForButton hands the two editor kinds to textEditor_ before it gets here, and submenu
        // entries carry no index to choose.
        case MenuAction::kLaunchEditor:
        case MenuAction::kStringEditor:
        case MenuAction::kSubmenu:
            return false;
    }
    return false;
}

AssignmentMenuPopup::AssignmentMenuPopup(MacroDialogRunner runner) : runner_(std::move(runner)) {}

AssignmentMenuPopup::~AssignmentMenuPopup() = default;

std::unique_ptr<QMenu> AssignmentMenuPopup::BuildMenu(const MenuDeviceTraits& traits,
                                                      QWidget* parent) const {
    auto root = std::make_unique<QMenu>(parent);
    const auto items = AssignmentMenuItems();
    // One place for each item, filled as submenus are made. A parent therefore has to stand before
    // its children in the table; a null place hides whatever names it as parent.
    std::vector<QMenu*> groups(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const AssignmentMenuItem& item = items[i];
        QMenu* into = item.parent < 0 ? root.get() : groups[static_cast<size_t>(item.parent)];
        if (into == nullptr)
            continue;  // inside a group that is not shown
        const bool shown = IsAssignmentMenuItemVisible(static_cast<int>(i), traits);
        const QString caption = QString::fromStdString(LanguageText(item.textId));
        if (item.action == MenuAction::kSubmenu) {
            if (!shown)
                continue;
            QMenu* group = into->addMenu(caption);
            group->setObjectName(QString::fromLatin1(item.name));
            group->menuAction()->setObjectName(QString::fromLatin1(item.name));
            groups[i] = group;
        } else if (shown) {
            QAction* action = into->addAction(caption);
            action->setObjectName(QString::fromLatin1(item.name));
            // Only leaves get an index. OpenForButton treats an action without data as no choice.
            action->setData(static_cast<int>(i));
        }
    }
    return root;
}

bool AssignmentMenuPopup::OpenForButton(int button, AssignmentSlot* slot, bool mayReassign,
                                        const MenuDeviceTraits& traits, SkinPage& page,
                                        SkinControl& control) {
    // Set before the refusal below, so Button() also names a button whose menu did not open.
    button_ = button;
    if (!mayReassign) {
        ShowMessageBox(page.Owner(), MessageSkinFile(MessageKind::Notice),
                       QString::fromStdString(LanguageText(kTextAtLeastOneButtonMustBe)));
        return false;
    }
    std::unique_ptr<QMenu> menu = BuildMenu(traits, page.Owner());
    const int width = control.imageRect.right - control.imageRect.left;
    SetMenuMinWidth(std::max(width - kMenuNarrowerThanControl, kItemHeight));
    const QPoint below(control.imageRect.left, control.imageRect.bottom);
    QWidget* picture = page.Picture();
    // The control's rectangle is relative to the picture, while a popup needs screen coordinates.
    const QPoint at = picture != nullptr ? picture->mapToGlobal(below) : below;
    QAction* chosen = chooser_ ? chooser_(menu.get(), at) : SkinPopupMenu(menu.get(), at);
    if (chosen == nullptr || !chosen->data().isValid())
        return false;
    const int item = chosen->data().toInt();
    const auto items = AssignmentMenuItems();
    if (item >= 0 && item < static_cast<int>(items.size())) {
        const MenuAction action = items[static_cast<size_t>(item)].action;
        // These end here in either case: without an editor the answer is false, and
        // ApplyAssignmentChoice is not called.
        if (action == MenuAction::kLaunchEditor || action == MenuAction::kStringEditor)
            return textEditor_ && textEditor_(item, button, slot);
    }
    return ApplyAssignmentChoice(item, slot, runner_);
}

}  // namespace zk
