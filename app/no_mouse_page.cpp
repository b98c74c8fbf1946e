/*
 * Turns three facts about the system into one state and fills a skinned page with the texts for
 * it. Build creates the object and leaves it hidden. Show stores the state and the command and
 * then has RefreshTexts write the controls; since that works from the stored values alone, it can
 * also be called by itself after a language change. A click returns through the page's callback to
 * OnEvent, which starts the recovery only in the loader state.
 */
#include "app/no_mouse_page.h"

#include <QLoggingCategory>

#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/skin_picture.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

constexpr const char* kTitle = "No Mouse Title";
constexpr const char* kDetail = "No Mouse Detail";
constexpr const char* kAction = "No Mouse Action";

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

const char* StateName(NoMouseState state) {
    switch (state) {
        case NoMouseState::kAbsent:
            return "no mouse";
        case NoMouseState::kNoAccessRuleMissing:
            return "no access, udev rule missing";
        case NoMouseState::kNoAccessReplug:
            return "no access, replug";
        case NoMouseState::kInLoader:
            return "mouse in its loader";
    }
    return "";
}

}  // namespace

// `ruleInstalled` counts only when access was refused: (true, true, false) gives kNoAccessReplug,
// while (false, true, false) gives kAbsent.
NoMouseState NoMouseStateOf(bool accessRefused, bool ruleInstalled, bool loaderWaiting) {
    if (loaderWaiting) {
        return NoMouseState::kInLoader;
    }
    if (accessRefused) {
        return ruleInstalled ? NoMouseState::kNoAccessReplug : NoMouseState::kNoAccessRuleMissing;
    }
    return NoMouseState::kAbsent;
}

std::unique_ptr<NoMousePage> NoMousePage::Build(const std::filesystem::path& skinDir,
                                                QWidget* owner, int x, int y,
                                                std::function<void()> recover) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<NoMousePage> self(new NoMousePage());
    self->recover_ = std::move(recover);
    // The callback keeps this raw pointer. It stays valid when the unique_ptr is moved to the
    // caller, as the object itself does not move, and the object owns the page that holds the
    // callback.
    NoMousePage* raw = self.get();
    self->page_ = SkinPage::CreateSkinPage(
        skinDir, kNoMousePageFile, owner, nullptr,
        [raw](SkinPage*, SkinControl* control) {
            if (control != nullptr) {
                raw->OnEvent(*control);
            }
        },
        x, y);
    // Callers therefore never get an object without a page, and the other methods use page_
    // without a check.
    if (self->page_ == nullptr) {
        return nullptr;
    }
    SkinPage& p = *self->page_;
    SkinTextLayout title;
    title.wordWrap = true;
    p.SetTextStyle(kTitle, title, 14, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, kSkinBold);
    SkinTextLayout detail;
    detail.wordWrap = true;
    p.SetTextStyle(kDetail, detail, 10, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0);
    if (SkinControl* b = p.FindButton(kAction)) {
        SkinTextLayout centre;
        centre.alignment = 0;
        p.SetTextStyle(*b, centre, 10, 0xFFFFFF, 0x4B4B4B, 0x000000, 0xC0C0C0, kSkinBold);
    }
    self->Hide();
    return self;
}

void NoMousePage::Show(NoMouseState state, const std::string& udevCommand) {
    // Compared before the members are overwritten. Only the log line depends on it, so repeated
    // calls with the same values still refresh the texts and raise the page.
    const bool changed = !shown_ || state != state_ || udevCommand != command_;
    state_ = state;
    command_ = udevCommand;
    shown_ = true;
    RefreshTexts();
    if (SkinPicture* picture = page_->Picture()) {
        picture->show();
    }
    page_->BringToFront();
    if (changed) {
        qCDebug(lcApp) << "no-mouse page:" << StateName(state);
    }
}

void NoMousePage::Hide() {
    shown_ = false;
    if (SkinPicture* picture = page_->Picture()) {
        picture->hide();
    }
}

void NoMousePage::SetFont(const QString& family, int charset) {
    page_->SetPageFont(family, charset, true);
}

void NoMousePage::RefreshTexts() {
    SkinPage& p = *page_;
    const QString command = QString::fromStdString(command_);
    // Both no-access states share a title and differ in the detail, where arg() puts the command
    // in place of the text's marker.
    switch (state_) {
        case NoMouseState::kAbsent:
            p.SetText(kTitle, Text(kTextNoZarkemo4100Found));
            p.SetText(kDetail, Text(kTextPlugInTheMouseThisWindow));
            break;
        case NoMouseState::kNoAccessRuleMissing:
            p.SetText(kTitle, Text(kTextTheZarkemo4100IsConnectedButYou));
            p.SetText(kDetail, Text(kTextTheUdevRule70Zarkemo4100).arg(command));
            break;
        case NoMouseState::kNoAccessReplug:
            p.SetText(kTitle, Text(kTextTheZarkemo4100IsConnectedButYou));
            p.SetText(kDetail, Text(kTextTheUdevRuleIsInstalledBut).arg(command));
            break;
        case NoMouseState::kInLoader:
            p.SetText(kTitle, Text(kTextAZarkemo4100IsWaitingIn));
            p.SetText(kDetail, Text(kTextItsFirmwareIsMissingOrAn));
            break;
    }
    p.SetText(kAction, Text(kTextRecoverTheMouse));
    p.SetVisible(kAction, state_ == NoMouseState::kInLoader);
}

void NoMousePage::OnEvent(SkinControl& control) {
    // The state is tested as well as the name, so the recovery does not rest on the button being
    // hidden in the other states.
    if (control.name == kAction && state_ == NoMouseState::kInLoader && recover_) {
        recover_();
    }
}

}  // namespace zk
