// The main window's page area while no mouse can be used, as the program sees it: no mouse at all;
// a mouse this user may not open (the udev rule is missing, or was installed after the mouse was
// plugged in), with the command that helps; or a mouse waiting in its firmware loader, with its
// recovery offered at once. The window shows it when the user opens the program without a mouse
// and gives way to the device page the moment the mouse arrives.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "skin/skin_page.h"

class QWidget;

namespace zk {

inline constexpr const char* kNoMousePageFile = "skin_no_mouse.ini";

enum class NoMouseState { kAbsent, kNoAccessRuleMissing, kNoAccessReplug, kInLoader };

// What the system shows: a device refused to this user, whether udev has the rule already, and
// whether a mouse waits in its loader (which wins: it needs the recovery first).
NoMouseState NoMouseStateOf(bool accessRefused, bool ruleInstalled, bool loaderWaiting);

class NoMousePage {
  public:
    // Builds the page on `owner` at (x, y); `recover` runs the recovery of a mouse in its loader.
    // Nothing when the page file cannot be built.
    static std::unique_ptr<NoMousePage> Build(const std::filesystem::path& skinDir, QWidget* owner,
                                              int x, int y, std::function<void()> recover);

    // Shows the state over the page area (the command is the one that installs or applies the
    // udev rule).
    void Show(NoMouseState state, const std::string& udevCommand);
    void Hide();
    bool IsShown() const { return shown_; }
    NoMouseState State() const { return state_; }
    void SetFont(const QString& family, int charset);
    // The texts again, in the current language.
    void RefreshTexts();
    SkinPage& Page() { return *page_; }

  private:
    NoMousePage() = default;
    void OnEvent(SkinControl& control);

    std::unique_ptr<SkinPage> page_;
    std::function<void()> recover_;
    NoMouseState state_ = NoMouseState::kAbsent;
    std::string command_;
    bool shown_ = false;
};

}  // namespace zk
