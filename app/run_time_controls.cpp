/*
 * Creates native Qt controls for the skin pages and limits how many of each family live at once.
 * Each factory asks Reserve, builds the control under its Qt parent, connects the callbacks and
 * then calls Register. The registry holds only QPointers: it counts controls but does not own
 * them, and a destroyed control drops out at the next Count. ChooseColour stands apart from this
 * and runs a colour dialog through a request structure.
 */
#include "app/run_time_controls.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include "device/color_request.h"
#include "editors/colour_panel.h"
#include "skin/skin_scroll_bar.h"

namespace zk {
namespace {

// Runs the key callback of an edit before the edit sees the key.
class KeyFilter : public QObject {
  public:
    // The edit is the filter's QObject parent, so Qt deletes the filter together with the edit and
    // edit_ needs no check of its own.
    KeyFilter(QLineEdit* edit, RunTimeControls::KeyCallback callback)
        : QObject(edit), edit_(edit), callback_(std::move(callback)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only key presses reach the callback; releases and other events go on to the edit. The
        // callback must not be empty, which SetUpEdit ensures by installing the filter only when
        // one was given.
        if (watched == edit_ && event->type() == QEvent::KeyPress) {
            return callback_(edit_, static_cast<QKeyEvent*>(event));
        }
        return false;
    }

  private:
    QLineEdit* edit_;
    RunTimeControls::KeyCallback callback_;
};

}  // namespace

RunTimeControls::RunTimeControls(QWidget* defaultOwner) : defaultOwner_(defaultOwner) {}

int RunTimeControls::Count(ControlFamily family) {
    auto& list = registry_[static_cast<size_t>(family)];
    // A QPointer turns null when its control is destroyed. Counting prunes those entries first:
    // with 256 entries of which 3 are destroyed the result is 253, and new controls fit again.
    std::erase_if(list, [](const QPointer<QObject>& p) { return p.isNull(); });
    return static_cast<int>(list.size());
}

bool RunTimeControls::Reserve(ControlFamily family) {
    // Tests for room but holds no place: the count rises only in Register. With 255 live controls
    // this is true, with 256 false, so a factory has to ask before it constructs anything.
    return Count(family) < kMaxControlsPerFamily;
}

void RunTimeControls::Register(ControlFamily family, QObject* control) {
    registry_[static_cast<size_t>(family)].emplace_back(control);
}

QMenu* RunTimeControls::CreatePopupMenu(QWidget* owner) {
    if (!Reserve(ControlFamily::PopupMenu)) {
        return nullptr;
    }
    // The parent can be null when no owner is given and the default owner is null or already
    // destroyed; then no parent deletes the menu.
    auto* menu = new QMenu(OwnerOr(owner));
    Register(ControlFamily::PopupMenu, menu);
    return menu;
}

QListWidget* RunTimeControls::CreateListBox(QWidget* owner,
                                            std::function<void(QListWidget*)> onClick) {
    if (!Reserve(ControlFamily::ListBox)) {
        return nullptr;
    }
    QWidget* parent = OwnerOr(owner);
    auto* list = new QListWidget(parent);
    list->hide();
    list->setFrameShape(QFrame::NoFrame);
    // Both the given and the default owner may be null, so the font is taken over only when there
    // is a parent to ask.
    if (parent != nullptr) {
        list->setFont(parent->font());
    }
    list->viewport()->setCursor(Qt::PointingHandCursor);
    AttachSkinScrollBars(list);
    if (onClick) {
        // The list is also the context of the connection, which therefore ends with it, and the
        // captured pointer is not used after the list is gone.
        QObject::connect(list, &QListWidget::itemClicked, list,
                         [list, onClick](QListWidgetItem*) { onClick(list); });
    }
    Register(ControlFamily::ListBox, list);
    return list;
}

// Common last step of the three edit factories. It expects a newly made edit whose family has
// passed Reserve, and it enters the edit under that family, so the two arguments must match.
QLineEdit* RunTimeControls::SetUpEdit(QLineEdit* edit, ControlFamily family, bool readOnly,
                                      int maxLength, ChangeCallback onChange, KeyCallback onKey) {
    edit->hide();
    edit->setFrame(false);
    edit->setReadOnly(readOnly);
    // Zero or a negative length leaves QLineEdit's own default limit in force.
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    // textChanged also fires when the program sets a different text, not only on typing, so
    // onChange must cope with being called from inside a setText.
    if (onChange) {
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [edit, onChange](const QString&) { onChange(edit); });
    }
    if (onKey) {
        edit->installEventFilter(new KeyFilter(edit, std::move(onKey)));
    }
    Register(family, edit);
    return edit;
}

QLineEdit* RunTimeControls::CreateEdit(QWidget* owner, bool readOnly, int maxLength,
                                       ChangeCallback onChange, KeyCallback onKey) {
    if (!Reserve(ControlFamily::Edit)) {
        return nullptr;
    }
    return SetUpEdit(new QLineEdit(OwnerOr(owner)), ControlFamily::Edit, readOnly, maxLength,
                     std::move(onChange), std::move(onKey));
}

QLineEdit* RunTimeControls::CreateCentredEdit(QWidget* owner, bool readOnly, int maxLength,
                                              ChangeCallback onChange, KeyCallback onKey) {
    if (!Reserve(ControlFamily::CentredEdit)) {
        return nullptr;
    }
    return SetUpEdit(new CentredEdit(OwnerOr(owner)), ControlFamily::CentredEdit, readOnly,
                     maxLength, std::move(onChange), std::move(onKey));
}

QLineEdit* RunTimeControls::CreateDigitEdit(QWidget* owner, bool readOnly, int maxLength,
                                            ChangeCallback onChange, KeyCallback onKey) {
    if (!Reserve(ControlFamily::DigitEdit)) {
        return nullptr;
    }
    return SetUpEdit(new DigitEdit(OwnerOr(owner)), ControlFamily::DigitEdit, readOnly, maxLength,
                     std::move(onChange), std::move(onKey));
}

QTimer* RunTimeControls::CreateTimer(int intervalMs, bool enabled, std::function<void()> callback,
                                     QWidget* owner) {
    if (!Reserve(ControlFamily::Timer)) {
        return nullptr;
    }
    auto* timer = new QTimer(OwnerOr(owner));
    timer->setInterval(intervalMs);
    // An empty std::function would throw at the first tick, so it is not connected; the timer then
    // runs without effect.
    if (callback) {
        QObject::connect(timer, &QTimer::timeout, timer, std::move(callback));
    }
    // Ticks arrive through the event loop, so none can come in before the timer is registered and
    // returned, even with interval 0.
    if (enabled) {
        timer->start();
    }
    Register(ControlFamily::Timer, timer);
    return timer;
}

std::optional<ColourPicker> RunTimeControls::CreateColourPicker(
    QWidget* owner, std::function<void(const QColor&)> onPick,
    std::function<void(int component, int value)> onComponent) {
    if (!Reserve(ControlFamily::ColourPicker)) {
        return std::nullopt;
    }
    QWidget* parent = OwnerOr(owner);
    ColourPicker picker;
    picker.panel = new ColourPanel(parent);
    picker.panel->setFocusPolicy(Qt::NoFocus);
    picker.panel->setCursor(Qt::PointingHandCursor);
    picker.panel->hide();
    picker.bar = new ColourBar(parent);
    picker.bar->setCursor(Qt::PointingHandCursor);
    picker.bar->hide();
    for (int i = 0; i < 3; ++i) {
        // Three characters are enough for 255 but would also admit 999, so the range is given to
        // the field as well as the length.
        auto* field = new DigitEdit(0, 255, parent);
        field->setMaxLength(3);
        field->setFrame(false);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->hide();
        picker.components[static_cast<size_t>(i)] = field;
        if (onComponent) {
            // The index is captured by value, so each field reports its own: a 128 typed into the
            // second field calls onComponent(1, 128).
            QObject::connect(field, &DigitEdit::valueEdited, field,
                             [onComponent, i](int value) { onComponent(i, value); });
        }
    }
    if (onPick) {
        QObject::connect(picker.panel, &ColourPanel::colourPicked, picker.panel, onPick);
        ColourPanel* panel = picker.panel;
        // The panel takes the bar's value first, because the colour passed to onPick is read back
        // from the panel. The pointer is copied out since picker is a local; the panel must exist
        // as long as the bar can emit.
        QObject::connect(picker.bar, &ColourBar::valuePicked, picker.bar, [panel, onPick](int v) {
            panel->SetValue(v);
            onPick(panel->Colour());
        });
    }
    // The whole picker takes one place, held by its panel. The three fields do not count towards
    // the DigitEdit family.
    Register(ControlFamily::ColourPicker, picker.panel);
    return picker;
}

bool ChooseColour(const ColourDialog& dialog, const std::filesystem::path& customColorFile,
                  uint32_t& colour, uint32_t value, uint8_t* extra) {
    if (!dialog) {
        return false;
    }
    ColorRequest request;
    request.bytes[ColorRequest::kCustom] = 1;
    request.SetColor(colour);
    request.bytes[ColorRequest::kStandardIndex] = 0;
    // Without extra both spectrum bytes keep the values a new request has.
    if (extra != nullptr) {
        request.bytes[ColorRequest::kSpectrumSlot] = 1;
        request.bytes[ColorRequest::kSpectrumChosen] = *extra;
    }
    request.SetValue(value);
    // Any answer but 1 returns before the outputs are written, so colour and *extra keep the
    // caller's values.
    if (dialog("skin_color_choice.ini", request, customColorFile) != 1) {
        return false;
    }
    const uint32_t chosen = request.Color();
    // The comparison has to come before colour is overwritten. Confirming the same colour returns
    // false, unless extra is given and went, say, from 0 to 1.
    bool changed = chosen != colour;
    colour = chosen;
    if (extra != nullptr) {
        const uint8_t chosenExtra = request.bytes[ColorRequest::kSpectrumChosen];
        changed = changed || chosenExtra != *extra;
        *extra = chosenExtra;
    }
    return changed;
}

}  // namespace zk
