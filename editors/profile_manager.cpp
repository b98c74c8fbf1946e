// The game profile manager: five profile names and game programs, select, apply, import,
// export, and the programs with open windows to take a path from.
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "editors/editor_host.h"
#include "editors/editor_texts.h"
#include "editors/editor_window.h"
#include "platform/program_identity.h"
#include "qorlib/language_table.h"
#include "skin/skin_overlay.h"
#include "skin/skin_page.h"

namespace zk {
namespace {

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

std::string SwitchName(int i) {
    return "Profile" + std::to_string(i + 1);
}

}  // namespace

std::vector<EditorWindow::ProgramChoice> EditorWindow::RunningProgramChoices() {
    std::vector<ProgramChoice> choices;
    for (const TopLevelWindow& window : host_.ProgramsWithWindows()) {
        const ProgramIdentity program = IdentityOf(window);
        ProgramChoice choice{QString::fromStdString(ProgramDisplayName(program)),
                             QString::fromStdString(ProgramProfilePath(program))};
        const bool known = std::any_of(choices.begin(), choices.end(), [&](const ProgramChoice& c) {
            return c.path == choice.path;
        });
        if (!known && !choice.path.isEmpty())
            choices.push_back(choice);
    }
    std::sort(choices.begin(), choices.end(), [](const ProgramChoice& a, const ProgramChoice& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return choices;
}

void EditorWindow::ShowProfileSelection() {
    const int selected = profiles_.Selected();
    for (int i = 0; i < kProfileCount; ++i) {
        page_->SetChecked(SwitchName(i), i == selected);
    }
    nameField_->setText(QString::fromStdU16String(profiles_.Name(selected)));
    textField_->setText(QString::fromStdU16String(profiles_.Path(selected)));
}

int EditorWindow::ManageGameProfiles(const std::string& skin, GameProfileSet& set) {
    host_.PauseProfileSwitching(true);
    if (!BuildPage(skin)) {
        host_.PauseProfileSwitching(false);
        return 2;
    }
    mode_ = Mode::Profiles;
    profiles_ = set;
    if (profiles_.Selected() < 0 || profiles_.Selected() >= kProfileCount)
        profiles_.SetSelected(0);
    callerProfiles_ = &set;

    SetCaption("Caption Title", Text(198));
    SetCaption("Caption Profile List", Text(199));
    SetCaption("Caption Profile Item", Text(200));
    SetCaption("Caption Profile Name", Text(201));
    SetCaption("Caption Hint Profile Name", Text(201));
    SetCaption("Caption Profile Path", Text(202));
    SetCaption("Profile Apply", Text(81));
    SetCaption("Ok", Text(80));
    SetCaption("Cancel", Text(82));
    const bool processes = host_.ProgramWatchMode() == WatchMode::Processes;
    if (SkinControl* mode = page_->FindButton("Caption Switch Mode"))
        mode->wordWrap = true;
    SetCaption("Caption Switch Mode",
               Text(processes ? kTextWatchingProcesses : kTextWatchingWindows));
    page_->SetHint("Running Programs", Text(kTextProgramsWithWindows), true, false);
    std::vector<std::string> switches;
    for (int i = 0; i < kProfileCount; ++i) {
        switches.push_back(SwitchName(i));
        const std::string label = SwitchName(i) + "_1";
        page_->SetText(label, Text(86) + " " + QString::number(i + 1));
        page_->SetText(SwitchName(i), QString::fromStdU16String(profiles_.Name(i)));
    }
    std::vector<std::string_view> names(switches.begin(), switches.end());
    page_->MakeRadio(names, 0, false);
    for (int i = 0; i < kProfileCount; ++i)
        page_->LinkButtons(SwitchName(i), SwitchName(i) + "_1", true, true, false);
    PlaceField(nameField_, "Profile name");
    PlaceField(textField_, "Gaming path to executeable");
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

void EditorWindow::TakeProgramPath(const QString& path) {
    if (RefusePath(path))
        return;
    textField_->setText(path);
    CommitField(textField_);
}

void EditorWindow::ChooseRunningProgram() {
    programMenu_ = std::make_unique<QMenu>();
    const std::vector<ProgramChoice> choices = RunningProgramChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
        QAction* action = programMenu_->addAction(choices[i].name);
        action->setToolTip(choices[i].path);
        action->setData(static_cast<int>(i));
    }
    if (choices.empty())
        programMenu_->addAction(Text(kTextNoProgramWindows))->setEnabled(false);
    // The programs' names are much wider than the small button the menu opens at.
    const SkinControl* button = page_->FindButton("Running Programs");
    const int width = button != nullptr ? button->imageRect.Width() * 6 : 0;
    QAction* chosen =
        ShowSkinPopupMenu(programMenu_.get(), page_.get(), "Running Programs", false, {}, width);
    if (chosen != nullptr && chosen->data().isValid() && page_)
        TakeProgramPath(choices[static_cast<size_t>(chosen->data().toInt())].path);
}

void EditorWindow::ProfileClick(const std::string& name) {
    for (int i = 0; i < kProfileCount; ++i) {
        if (name == SwitchName(i)) {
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
        host_.ApplyGameProfiles(profiles_);
    } else if (name == "Import") {
        const auto file = host_.ChooseProfileFile(this, false, host_.ProfileFileFilter());
        const int selected = profiles_.Selected();
        if (file && host_.TransferProfile(true, selected, *file)) {
            profiles_ = host_.ReadGameProfiles();
            profiles_.SetSelected(selected);
            for (int i = 0; i < kProfileCount; ++i)
                page_->SetText(SwitchName(i), QString::fromStdU16String(profiles_.Name(i)));
            ShowProfileSelection();
            *callerProfiles_ = profiles_;
            host_.ApplyGameProfiles(profiles_);
        }
    } else if (name == "Export") {
        if (const auto file = host_.ChooseProfileFile(this, true, host_.ProfileFileFilter()))
            host_.TransferProfile(false, profiles_.Selected(), *file);
    }
}

}  // namespace zk
