// The editor window: one borderless window, created once, that serves every auxiliary editor.
// Each use builds its own skin page on it, shows only the fields that page places, runs modally
// and frees the page when it closes:
// - the launch-program and send-string editors (`EditText`),
// - the colour dialog (`ChooseColor`),
// - the game profile manager (`ManageGameProfiles`),
// - the light-sync editor (`EditLightSync`).
// Results: 1 when the user confirmed ("Ok"), 2 otherwise (also when the page cannot be built).
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/color_request.h"
#include "device/custom_colors.h"
#include "device/game_profile_set.h"
#include "device/light_sync_data.h"

class QEventLoop;
class QLineEdit;
class QMenu;
class QTimer;

namespace zk {

class ColourBar;
class ColourChoice;
class ColourPanel;
class EditorHost;
class DigitEdit;
class SkinPicture;
class SkinPage;
class SkinControl;

// Longest program path or text the profile (and a button's buffer) can hold, in UTF-16 units.
inline constexpr int kMaxPathUnits = 520;
inline constexpr int kMaxNameUnits = 20;

class EditorWindow : public QWidget {
    Q_OBJECT
  public:
    EditorWindow(EditorHost& host, std::filesystem::path skinDir, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Launch-program ("skin_lanuch_program.ini") and send-string ("skin_send_string.ini")
    // editors. The text is read from EditedText afterwards.
    int EditText(const std::string& skin, const QString& text, const QString& title,
                 const QString& hint, const QString& hint2);
    QString EditedText() const;

    // The colour dialog; with 1 the request holds the result and the custom colour file has
    // been written.
    int ChooseColor(const std::string& skin, ColorRequest& request,
                    const std::filesystem::path& customColorFile);

    // The game profile manager on a working copy of `set`; with 1 the set holds the result.
    int ManageGameProfiles(const std::string& skin, GameProfileSet& set);

    // The light-sync editor on the caller's working copy; with 1 it holds the result.
    int EditLightSync(const std::string& skin, LightSyncData& data);

    // What runs now (tests and the end-to-end harness drive the window through these).
    bool IsRunning() const { return loop_ != nullptr; }
    SkinPage* Page() const { return page_.get(); }
    QLineEdit* TextField() const { return textField_; }
    QLineEdit* NameField() const { return nameField_; }
    DigitEdit* ComponentField(int component) const;
    ColourPanel* Panel() const { return panel_; }
    ColourBar* Bar() const { return bar_; }
    // The programs with open windows that the profile manager offers: the name a user knows
    // them by and the path a profile keeps.
    struct ProgramChoice {
        QString name;
        QString path;
    };
    std::vector<ProgramChoice> RunningProgramChoices();
    // The light-sync editor's effect menu chose an effect (0..3).
    void ChooseLightEffect(int effect);
    // Acts as a click on the named control of the page.
    void Click(const std::string& control);
    // Closes a running editor with the result.
    void Finish(int result);

  Q_SIGNALS:
    // A modal run has begun (the page is built and shown).
    void opened();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class Mode { None, Text, Colour, Profiles, LightSync };

    // Common (editor_window.cpp).
    bool BuildPage(const std::string& skin);
    void HideFields();
    // A field of digits from `minimum` to `maximum`, hidden until a page places it.
    DigitEdit* MakeNumberField(int minimum, int maximum, int digits);
    // Lays a field over the named control of the page in the look of the pages' field boxes.
    bool PlaceField(QWidget* field, const char* control);
    int RunModal();
    void FreePage();
    void OnSkinClick(SkinPage* page, SkinControl* button);
    void CommitField(QLineEdit* field);
    void RestoreField(QLineEdit* field);
    bool OutsideClick(QObject* watched, bool left);
    bool RefusePath(const QString& path);
    void SetCaption(const char* control, const QString& text);

    // Text editors.
    void TextClick(const std::string& name);

    // Colour controls shared by the colour dialog and the light-sync editor (colour_dialog.cpp).
    void BuildColourControls();
    void ShowColourState(bool full);
    void ColourClick(const std::string& name);
    void PreviewColour();
    void ComponentTyped(int component, int value);
    void PanelMoved(const QColor& colour);
    void DebounceFired();
    void ColourDialogClick(const std::string& name);
    void SetColourControlsEnabled(bool enabled);

    // Game profile manager (profile_manager.cpp).
    void ShowProfileSelection();
    void ProfileClick(const std::string& name);
    void ChooseRunningProgram();
    void TakeProgramPath(const QString& path);

    // Light-sync editor (light_sync_editor.cpp).
    void ShowLightSyncState(int type = -1);
    void LightSyncClick(const std::string& name);

    EditorHost& host_;
    std::filesystem::path skinDir_;
    Mode mode_ = Mode::None;
    std::unique_ptr<SkinPage> page_;
    SkinPicture* picture_ = nullptr;
    QLineEdit* textField_ = nullptr;  // program path or text
    QLineEdit* nameField_ = nullptr;  // profile name
    std::array<DigitEdit*, 3> componentFields_{};
    DigitEdit* playTimeField_ = nullptr;
    ColourPanel* panel_ = nullptr;
    ColourBar* bar_ = nullptr;
    QTimer* debounce_ = nullptr;
    QEventLoop* loop_ = nullptr;
    int result_ = 2;
    QString openedText_;    // the text editor's text when it opened
    QString acceptedText_;  // the path field's last text that a profile can hold

    // Colour state (colour dialog and light-sync editor).
    std::unique_ptr<ColourChoice> colour_;
    bool colourControlsOn_ = true;
    bool refreshing_ = false;

    // Game profile manager.
    GameProfileSet profiles_;
    GameProfileSet* callerProfiles_ = nullptr;

    // Light-sync editor.
    LightSyncData lightSync_;
    int lightSyncTypes_ = 0;
    std::unique_ptr<QMenu> effectMenu_;
    std::unique_ptr<QMenu> programMenu_;
};

}  // namespace zk
