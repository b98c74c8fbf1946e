// The device page of the ZARKEMO-4100 ("QX740R/skin_assignment.ini"): sixteen button captions
// that open the assignment menu, the DPI box with its High and Low edits, the report rate menu,
// the three host-setting track bars (double-click time, cursor speed, wheel lines) and the
// mouse's lighting (colour cycle, brightness, speed). Every edit changes only the shown profile in
// the driver's model; "Apply" of the main window writes it to the mouse.
#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "app/device_pages/device_page_hooks.h"
#include "device/device_page_set.h"
#include "device/mouse_driver.h"
#include "skin/skin_page.h"

namespace zk {

inline constexpr const char* kMousePageFile = "QX740R/skin_assignment.ini";

class Qx740rPage final : public DevicePageSet {
  public:
    // Builds the page on `owner` with its top-left corner at (x, y); loads the five profile files
    // first. Nothing when the page file cannot be built.
    static std::unique_ptr<Qx740rPage> Build(Qx740rDriver& driver,
                                             const std::filesystem::path& skinDir, QWidget* owner,
                                             int x, int y, DevicePageHooks hooks);
    ~Qx740rPage() override;

    SkinPage& Page() { return *page_; }
    QLineEdit* HighEdit() { return high_; }
    QLineEdit* LowEdit() { return low_; }
    bool DpiBoxShown() const { return dpiBoxShown_; }

    // DevicePageSet
    bool HasPage(int index) const override { return index == 0; }
    void BringToFront(int index) override;
    void Redraw() override;
    void SetFont(const std::string& family, int charset) override;
    void RefreshTexts() override;
    void ClearHover() override;
    // The DPI box, when open, is confirmed (CommitEdits) or closed (DropEdits).
    void CommitEdits() override;
    void DropEdits() override { DpiBox(false, false); }

    // Follows the driver's model: another profile shown closes the DPI box unconfirmed.
    void OnModelChange(ModelChange change);
    void RefreshPage();
    void RefreshDpiCaption();
    void RefreshRateAndLighting();

    void DpiBox(bool show, bool commit);
    void RefreshButtonCaptions(int button);
    // The caption of button 0..15 of the shown profile.
    QString ButtonCaption(int button) const;

  private:
    Qx740rPage(Qx740rDriver& driver, DevicePageHooks hooks);
    void SetUpControls();
    void OnEvent(SkinControl& control);
    void PlaceEdit(QLineEdit* edit, const char* controlName);
    void PopupReportRateMenu();

    Qx740rDriver& driver_;
    DevicePageHooks hooks_;
    std::unique_ptr<SkinPage> page_;
    QPointer<QLineEdit> high_;
    QPointer<QLineEdit> low_;
    QMenu reportRateMenu_;
    bool dpiBoxShown_ = false;
};

}  // namespace zk
