/*
 * Connects the macro dialog and the button-assignment menu to the main window through hooks.
 * Install comes first and stores lambdas that hold this object's address, so the plug-in has to
 * live as long as they can be called. The dialog and the popup exist once the window calls the
 * `attached` hook, which runs Attach. The hooks that need them check for null, so a call before
 * that does nothing or answers false. Store problems take the opposite way: the macro store calls
 * the reporter set here, which shows them in the window.
 */
#include "app/assignment_menu_plugins.h"

#include <QTimer>

#include "app/assignment_menu_popup.h"
#include "app/main_window.h"
#include "device/device_driver.h"
#include "macro/macro_dialog.h"
#include "macro/macro_messages.h"
#include "macro/macro_store.h"
#include "platform/linux/xkb_key_names.h"
#include "qorlib/system_key_name.h"

namespace zk {

namespace {

MenuDeviceTraits TraitsOf(const DeviceDriver& device) {
    MenuDeviceTraits traits;
    traits.hasFunctionGroups = device.HasFunctionGroups();
    traits.showsDpiGroup = device.ShowsDpiGroup();
    traits.showsReportRateGroup = device.ShowsReportRateGroup();
    traits.showsShiftItem = device.ShowsShiftItem();
    return traits;
}

}  // namespace

MacroWindowPlugin::MacroWindowPlugin() = default;

MacroDialog* MacroWindowPlugin::Dialog() const {
    return dialog_.data();
}

// The reporter holds this object's address and the key name source belongs to keyNames_. Both
// registrations are withdrawn here because the members are destroyed right after this body.
MacroWindowPlugin::~MacroWindowPlugin() {
    SetMacroStoreIssueReporter(nullptr);
    if (keyNames_)
        SetKeyNameSource(nullptr);
}

void MacroWindowPlugin::Install(MainWindowPlugins& plugins) {
    // Copied because the next statement replaces the hook; the lambda keeps the copy and calls it
    // after Attach, when the dialog and the popup are in place.
    auto previous = plugins.attached;
    plugins.attached = [this, previous](MainWindow& window) {
        Attach(window);
        if (previous)
            previous(window);
    };
    plugins.assignButton = [this](int button, SkinPage& page, SkinControl& control) {
        if (window_ == nullptr || !popup_)
            return false;
        DeviceDriver* device = window_->Device(window_->CurrentDevice());
        if (device == nullptr)
            return false;
        // The device page has already refused a button that must keep "Click".
        return popup_->OpenForButton(button, device->ButtonSlot(button, -1), true,
                                     TraitsOf(*device), page, control);
    };
    plugins.describeAssignment = [](const AssignmentSlot& slot, int mode) {
        return QString::fromStdString(DescribeAssignment(static_cast<SetupMode>(mode), slot));
    };
    plugins.macroPage.show = [this](SkinPage& page) {
        if (!dialog_ || window_ == nullptr)
            return;
        // The manager is embedded when it is not yet in a page; later shows just raise it.
        if (!dialog_->IsEmbedded())
            dialog_->EmbedManager(&page, window_, DefaultMacroSlot());
        dialog_->RaiseEmbedded();
    };
    plugins.macroPage.events = [this](SkinPage* page, SkinControl* control) {
        if (dialog_)
            dialog_->HandleEmbeddedClick(page, control);
    };
    plugins.macroPage.commitEdit = [this] {
        if (dialog_)
            dialog_->LeaveManager(true);
    };
    plugins.macroPage.endRecording = [this] {
        if (dialog_ && dialog_->Model().Recorder().Recording())
            dialog_->Model().Recorder().Stop();
    };
    plugins.macroPage.recorderBusy = [this] {
        return dialog_ && dialog_->Model().Recorder().Recording();
    };
}

void MacroWindowPlugin::Attach(MainWindow& window) {
    window_ = &window;
    // Keys are named as the current keyboard layout labels them.
    keyNames_ = CreateX11KeyNameSource();
    // Without a key name source the registration is left alone, and the destructor then leaves it
    // alone too.
    if (keyNames_)
        SetKeyNameSource(keyNames_.get());
    // The window deletes the dialog as its child, and the QPointer then turns null, which is what
    // the dialog_ checks in the hooks rely on.
    dialog_ = new MacroDialog(window.Folders().skinDir, window.Folders().configDir,
                              &window.Keyboard(), &window);
    popup_ = std::make_unique<AssignmentMenuPopup>(
        [this](const std::string& skinFile, SetupMode mode, AssignmentSlot& slot) {
            // ApplyAssignmentChoice accepts 1 alone as confirmed, so the 2 for a missing dialog
            // leaves the slot as it was.
            return dialog_ ? dialog_->OpenDialog(skinFile, mode, slot) : 2;
        });
    // The launch-program and send-string items belong to the editor window's plug-in.
    popup_->SetTextEditor([&window](int item, int button, AssignmentSlot* slot) {
        // Looked up at each choice instead of copied, so an editor hook set after Attach still
        // takes effect.
        const auto& edit = window.Plugins().editButtonText;
        return edit && edit(item, button, slot);
    });
    SetMacroStoreIssueReporter([this](const MacroStoreIssue& issue) {
        if (window_ == nullptr)
            return;
        // The message is put together now and copied into the timer's lambda, because `issue` may
        // be gone by the time the lambda runs.
        std::string text;
        switch (issue.kind) {
            case MacroStoreIssue::Kind::kDamaged:
                // An empty keptAs means there is no copy to point to, so the message names the
                // store file itself; otherwise it names the copy.
                text = issue.keptAs.empty() ? MacroMessageText(MacroMessage::kStoreNotKept,
                                                               issue.file.string(), issue.reason)
                                            : MacroMessageText(MacroMessage::kStoreDamaged,
                                                               issue.keptAs.string(), issue.reason);
                break;
            case MacroStoreIssue::Kind::kUnreadable:
                text = MacroMessageText(MacroMessage::kStoreUnreadable, issue.file.string());
                break;
        }
        // Told once the current work (a device read, a dialog's load) has finished.
        QTimer::singleShot(0, window_, [this, text] {
            if (window_ != nullptr)
                window_->ShowMessageBox("skin_message_hint.ini", QString::fromStdString(text),
                                        QString(), QString());
        });
    });
}

}  // namespace zk
