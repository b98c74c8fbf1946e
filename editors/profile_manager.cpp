// The game profile manager: five profile names and game programs, select, apply, import,
// export, and the programs with open windows to take a path from.
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <utility>

#include "editors/editor_host.h"
#include "editors/editor_window.h"
#include "platform/program_identity.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/skin_overlay.h"
#include "skin/skin_page.h"
#include "skin/window_captions.h"

namespace zk {
namespace {

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

// Control names count from 1 and profile indexes from 0: index 2 is "Profile3", and its label
// "Profile3_1".
std::string SwitchName(int i) {
    return "Profile" + std::to_string(i + 1);
}

// The label beside a profile's switch ("PROFILE 3"): it selects the profile as the switch does.
std::string LabelName(int i) {
    return SwitchName(i) + "_1";
}

}  // namespace

// Gives one entry per program path, sorted by name without regard to case. The list is built anew
// from the host at each call.
std::vector<EditorWindow::ProgramChoice> EditorWindow::RunningProgramChoices() {
    std::vector<ProgramChoice> choices;
    for (const TopLevelWindow& window : host_.ProgramsWithWindows()) {
        const ProgramIdentity program = IdentityOf(window);
        ProgramChoice choice{QString::fromStdString(ProgramDisplayName(program)),
                             QString::fromStdString(ProgramProfilePath(program))};
        // A program with several windows turns up once per window; the first one seen supplies the
        // name.
        const bool known = std::any_of(choices.begin(), choices.end(), [&](const ProgramChoice& c) {
            return c.path == choice.path;
        });
        // A program without a known path is left out, as choosing it would give the profile
        // nothing to keep.
        if (!known && !choice.path.isEmpty())
            choices.push_back(choice);
    }
    std::sort(choices.begin(), choices.end(), [](const ProgramChoice& a, const ProgramChoice& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return choices;
}

// Expects a selection within 0 to kProfileCount - 1. Both fields are overwritten from the working
// copy, so text not yet committed is lost.
void EditorWindow::ShowProfileSelection() {
    const int selected = profiles_.Selected();
    for (int i = 0; i < kProfileCount; ++i) {
        page_->SetChecked(SwitchName(i), i == selected);
    }
    nameField_->setText(QString::fromStdU16String(profiles_.Name(selected)));
    textField_->setText(QString::fromStdU16String(profiles_.Path(selected)));
}

// The user edits the copy profiles_. Ok copies it back to set at the end, while "Profile Apply"
// and a successful import write it through callerProfiles_ during the run, so set can have changed
// even when the result is 2.
int EditorWindow::ManageGameProfiles(const std::string& skin, GameProfileSet& set) {
    host_.PauseProfileSwitching(true);
    if (!BuildPage(skin)) {
        host_.PauseProfileSwitching(false);
        return 2;
    }
    mode_ = Mode::Profiles;
    profiles_ = set;
    // The selection indexes names and paths from here on, so one out of range falls back to the
    // first profile.
    if (profiles_.Selected() < 0 || profiles_.Selected() >= kProfileCount)
        profiles_.SetSelected(0);
    // Valid only while this method runs, as it points at the caller's object; it is cleared after
    // the run.
    callerProfiles_ = &set;

    // Captions as the other windows show them: labels left, what is clicked bold and centred.
    SkinPage& page = *page_;
    SetLabelCaption(page, "Caption Title", Text(kTextGameProfileManagement));
    SetLabelCaption(page, "Caption Profile List", Text(kTextProfileList));
    SetLabelCaption(page, "Caption Profile Item", Text(kTextProfileItem));
    SetLabelCaption(page, "Caption Profile Name", Text(kTextProfileName));
    SetLabelCaption(page, "Caption Hint Profile Name", Text(kTextProfileName));
    SetLabelCaption(page, "Caption Profile Path", Text(kTextPathToExecutableExe));
    SetButtonCaption(page, "Profile Apply", Text(kTextApply));
    SetButtonCaption(page, "Ok", Text(kTextOk));
    SetButtonCaption(page, "Cancel", Text(kTextCancel));
    // The caption tells the user whether programs are noticed by their windows or by their
    // processes.
    const bool processes = host_.ProgramWatchMode() == WatchMode::Processes;
    SetLabelCaption(
        page, "Caption Switch Mode",
        Text(processes ? kTextNoX11WindowsProfilesFollow : kTextProfilesFollowProgramsBy), true);
    page_->SetHint("Running Programs", Text(kTextProgramsWithOpenWindows), true, false);
    std::vector<std::string> switches;
    for (int i = 0; i < kProfileCount; ++i) {
        switches.push_back(SwitchName(i));
        SetButtonCaption(page, LabelName(i), Text(kTextProfile86) + " " + QString::number(i + 1));
        SetButtonCaption(page, SwitchName(i), QString::fromStdU16String(profiles_.Name(i)));
    }
    // The views point into the strings of switches, so they are made after the last push_back; a
    // growing vector moves its strings and would leave earlier views dangling.
    std::vector<std::string_view> names(switches.begin(), switches.end());
    page_->MakeRadio(names, 0, false);
    for (int i = 0; i < kProfileCount; ++i)
        page_->LinkButtons(SwitchName(i), LabelName(i), true, true, false);
    // The fields fill their boxes, as the macro window's name field does.
    for (const auto& [field, control] :
         {std::pair<QLineEdit*, const char*>{nameField_, "Profile name"},
          {textField_, "Gaming path to executeable"}}) {
        // PlaceField comes first and the geometry below overrides its placement; if the page lacks
        // the control, what PlaceField did stands.
        PlaceField(field, control);
        if (const SkinControl* box = page_->FindButton(control)) {
            const SkinRect& r = box->imageRect;
            // One unit is left free on each side for the box's border: a box with left 10 and
            // width 200 gives a field at 11, 198 wide. Image coordinates are relative to the
            // picture, hence its offset.
            field->setGeometry(picture_->x() + r.left + 1, picture_->y() + r.top + 1, r.Width() - 2,
                               r.Height() - 2);
            field->setTextMargins(4, 0, 4, 0);
        }
    }
    ShowProfileSelection();
    page_->Flush(false);

    const int result = RunModal();
    // With OK the caller writes the set into the profiles.
    if (result == 1)
        set = profiles_;
    callerProfiles_ = nullptr;
    FreePage();
    host_.PauseProfileSwitching(false);
    return result;
}

// Shared by the file chooser and the running-programs menu. The length is checked here because
// setText does not trigger the check for typed text; CommitField then stores the path in the
// selected profile.
void EditorWindow::TakeProgramPath(const QString& path) {
    if (RefusePath(path))
        return;
    textField_->setText(path);
    CommitField(textField_);
}

// Shows the menu and waits for the choice, then takes the path from the same list the menu was
// filled from.
void EditorWindow::ChooseRunningProgram() {
    programMenu_ = std::make_unique<QMenu>();
    const std::vector<ProgramChoice> choices = RunningProgramChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
        QAction* action = programMenu_->addAction(choices[i].name);
        action->setToolTip(choices[i].path);
        // The action carries the list index, so two programs with the same name still lead to
        // their own paths.
        action->setData(static_cast<int>(i));
    }
    if (choices.empty())
        programMenu_->addAction(Text(kTextNoProgramHasAWindowOpen))->setEnabled(false);
    // The programs' names are much wider than the small button the menu opens at.
    const SkinControl* button = page_->FindButton("Running Programs");
    // A button 20 wide asks for a menu width of 120; without the button the width is 0.
    const int width = button != nullptr ? button->imageRect.Width() * 6 : 0;
    QAction* chosen =
        ShowSkinPopupMenu(programMenu_.get(), page_.get(), "Running Programs", false, {}, width);
    // Null means nothing was chosen, and the "no program" entry has no data, so neither is used as
    // an index. The page is tested again because the menu was open in between.
    if (chosen != nullptr && chosen->data().isValid() && page_)
        TakeProgramPath(choices[static_cast<size_t>(chosen->data().toInt())].path);
}

void EditorWindow::ProfileClick(const std::string& name) {
    for (int i = 0; i < kProfileCount; ++i) {
        if (name == SwitchName(i) || name == LabelName(i)) {
            // With the mouse, the press has already committed both fields to the profile selected
            // until now. Only then does the selection move, so pending text does not land in the
            // new profile.
            profiles_.SetSelected(i);
            ShowProfileSelection();
            return;
        }
    }
    if (name == "browser") {
        if (const auto file = host_.ChooseProgramFile(this, textField_->text()))
            TakeProgramPath(QString::fromStdString(file->string()));
    } else if (name == "Running Programs") {
        ChooseRunningProgram();
    } else if (name == "Profile Apply") {
        *callerProfiles_ = profiles_;
        // Applying does not call Finish: the window stays open and the user can go on editing.
        host_.ApplyGameProfiles(profiles_);
    } else if (name == "Import") {
        const auto file = host_.ChooseProfileFile(this, false, host_.ProfileFileFilter());
        const int selected = profiles_.Selected();
        // A cancelled chooser or a failed import leaves the working copy as it was; the host has
        // shown the message for a failure.
        if (file && host_.TransferProfile(true, selected, *file)) {
            // The import went into the host's profiles, so the whole working copy is read again,
            // the other profiles' names and paths included. The set read selects the host's shown
            // profile, so the selection made here is put back.
            profiles_ = host_.ReadGameProfiles();
            profiles_.SetSelected(selected);
            for (int i = 0; i < kProfileCount; ++i)
                page_->SetText(SwitchName(i), QString::fromStdU16String(profiles_.Name(i)));
            ShowProfileSelection();
            *callerProfiles_ = profiles_;
            // The set is applied at once, so after an import the host already has it without a
            // click on "Profile Apply".
            host_.ApplyGameProfiles(profiles_);
        }
    } else if (name == "Export") {
        // The host gets the profile's index and the file, not profiles_, so edits not yet applied
        // are not handed over. The result is not needed, as the host reports a failure itself.
        if (const auto file = host_.ChooseProfileFile(this, true, host_.ProfileFileFilter()))
            host_.TransferProfile(false, profiles_.Selected(), *file);
    }
}

}  // namespace zk
