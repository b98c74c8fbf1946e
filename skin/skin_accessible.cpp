// The accessible interfaces of skin pages and their controls, and the change announcements.
#include "skin/skin_accessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cctype>

#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {
namespace {

// Decides three things that must agree: such a control has the static text role, offers no press
// action and may serve as the label of a neighbour.
bool IsStatic(SkinPage& page, SkinControl& b) {
    return b.kind == SkinKind::Plain && !page.ShowsStateLooks(b);
}

// Gates the value interface. Announce relies on this too: for the other kinds it gets a null
// interface and sends no value event.
bool HasValue(const SkinControl& b) {
    return b.kind == SkinKind::Spin || b.kind == SkinKind::Track || b.kind == SkinKind::Percent;
}

// Line breaks and runs of blanks become one space and the ends are trimmed, so a caption of blanks
// alone comes back empty.
QString OneLine(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

int CentreY(const SkinRect& r) {
    return r.top + r.Height() / 2;
}

// The caption of a static control that stands beside the given one as its label.
QString LabelBeside(SkinPage& page, const SkinControl& b) {
    const SkinRect& r = b.imageRect;
    const bool captionRight = b.kind == SkinKind::Toggle;
    // The first match in the page's control order wins, not the nearest one, so reordering the
    // controls can change a name.
    for (const auto& other : page.Buttons()) {
        SkinControl& l = *other;
        if (&l == &b || !l.visible || l.caption.isEmpty() || !IsStatic(page, l)) {
            continue;
        }
        const SkinRect& lr = l.imageRect;
        // Either centre may lie within the other's height, so a small box matches a tall label and
        // a tall control matches a small one.
        const bool sameRow = (CentreY(lr) >= r.top && CentreY(lr) < r.bottom) ||
                             (CentreY(r) >= lr.top && CentreY(r) < lr.bottom);
        bool beside = false;
        if (captionRight) {
            // A slight overlap is allowed: a toggle whose right edge is 100 accepts labels that
            // start from 98 to 116.
            beside = sameRow && lr.left >= r.right - 2 && lr.left <= r.right + 16;
        } else {
            // For a control at left 200 and top 50, a label on the left must end between 184 and
            // 202. One above must have its bottom between 38 and 52 and its left edge between 192
            // and 208.
            const bool left = sameRow && lr.right >= r.left - 16 && lr.right <= r.left + 2;
            const bool above = lr.bottom >= r.top - 12 && lr.bottom <= r.top + 2 &&
                               std::abs(lr.left - r.left) <= 8;
            beside = left || above;
        }
        if (beside) {
            return OneLine(l.caption);
        }
    }
    return QString();
}

SkinControl* Linked(SkinPage& page, const SkinControl& b) {
    return b.linkedName.empty() ? nullptr : page.FindButton(b.linkedName);
}

// One control of a page. The tree deletes it before the control goes.
class SkinControlAccessible : public QAccessibleInterface,
                              public QAccessibleActionInterface,
                              public QAccessibleValueInterface {
  public:
    SkinControlAccessible(SkinPage& page, SkinControl& button) : page_(page), button_(button) {}

    // A page can be without its picture widget. The methods here that need the widget then return
    // null, an empty rectangle or the offscreen state.
    bool isValid() const override { return page_.Picture() != nullptr; }
    // Controls are not QObjects, so events about them are built from the interface itself, and
    // SkinAccessibleTree finds them by their registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        SkinPicture* picture = page_.Picture();
        return picture != nullptr ? picture->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        SkinPicture* picture = page_.Picture();
        // Once SkinFactory is installed this is the page's SkinPageAccessible, which lists this
        // control among its children.
        return picture != nullptr ? QAccessible::queryAccessibleInterface(picture) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return AccessibleControlName(page_, button_);
            case QAccessible::Description: {
                const QString hint = OneLine(button_.hintText);
                // A control without a caption may already take its hint as its name; the
                // description is then left empty so that the text is not read twice.
                return hint == AccessibleControlName(page_, button_) ? QString() : hint;
            }
            case QAccessible::Value:
                if (button_.kind == SkinKind::Track) {
                    return QString::number(button_.trackValue);
                }
                if (button_.kind == SkinKind::Spin || button_.kind == SkinKind::Percent) {
                    // The caption is the value as the user sees it, so it goes before the bare
                    // number.
                    return button_.caption.isEmpty() ? QString::number(Current())
                                                     : OneLine(button_.caption);
                }
                return QString();
            default:
                return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        SkinPicture* picture = page_.Picture();
        const SkinRect& r = button_.imageRect;
        if (picture == nullptr) {
            return QRect();
        }
        // imageRect is relative to the picture widget, so its corner is mapped to the screen while
        // its size is kept.
        return QRect(picture->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
    }

    QAccessible::Role role() const override { return AccessibleControlRole(page_, button_); }

    QAccessible::State state() const override {
        QAccessible::State s;
        const SkinPicture* picture = page_.Picture();
        s.invisible = !button_.visible;
        s.offscreen = picture == nullptr || !picture->isVisible();
        s.disabled = !button_.EffectivelyEnabled();
        s.focusable = page_.IsFocusable(button_);
        s.focused = button_.keyFocus;
        s.hotTracked = button_.main.hot;
        // Both flags are needed: a button held down while the pointer has moved off it is not
        // reported as pressed.
        s.pressed = button_.main.hot && button_.main.pressed;
        if (button_.kind == SkinKind::Toggle) {
            s.checkable = true;
            s.checked = button_.checked;
        }
        if (button_.kind == SkinKind::Percent) {
            // Matches setCurrentValue, which ignores a percent bar.
            s.readOnly = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The names depend on the control's present state, such as whether it can take the focus,
        // so the answer may differ from one call to the next.
        if (t == QAccessible::ActionInterface && !actionNames().isEmpty()) {
            // The cast is needed because each base has its own address within the object. The
            // caller casts the void pointer straight to the interface, so returning plain `this`
            // would give it the wrong base.
            return static_cast<QAccessibleActionInterface*>(this);
        }
        if (t == QAccessible::ValueInterface && HasValue(button_)) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return nullptr;
    }

    // Actions.
    QStringList actionNames() const override {
        QStringList names;
        switch (button_.kind) {
            case SkinKind::Plain:
                if (!IsStatic(page_, button_)) {
                    names << pressAction();
                }
                break;
            case SkinKind::Swatch:
                names << pressAction();
                break;
            case SkinKind::Toggle:
                names << pressAction();
                // A negative radioGroup marks a toggle that stands alone; a member of a group
                // offers the press but no toggle. AccessibleControlRole draws the same line.
                if (button_.radioGroup < 0) {
                    names << toggleAction();
                }
                break;
            case SkinKind::Spin:
                names << pressAction() << increaseAction() << decreaseAction();
                break;
            case SkinKind::Track:
                names << increaseAction() << decreaseAction();
                break;
            case SkinKind::Percent:
            case SkinKind::Picture:
                break;
        }
        if (page_.IsFocusable(button_)) {
            names << setFocusAction();
        }
        return names;
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() || name == toggleAction()) {
            return {QStringLiteral("space")};
        }
        if (name == increaseAction()) {
            return {QStringLiteral("Up")};
        }
        if (name == decreaseAction()) {
            return {QStringLiteral("Down")};
        }
        return {};
    }
    void doAction(const QString& name) override {
        // Refuses a name that the control does not offer now, so a static or percent control
        // cannot be pressed by naming the action.
        if (!actionNames().contains(name)) {
            return;
        }
        if (name == setFocusAction()) {
            SkinPicture* picture = page_.Picture();
            // The page learns its focused control before the widget asks for the keyboard focus,
            // so that the right control is already set when the focus arrives. This runs at once,
            // unlike the actions below.
            page_.SetFocusedButton(&button_);
            if (picture != nullptr) {
                picture->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        // Press and toggle both give 0 and so become a press; increase gives 1 and decrease -1.
        const int steps = name == increaseAction() ? 1 : (name == decreaseAction() ? -1 : 0);
        // The tool waits for the answer to its call, and a handler may open a modal window:
        // the click runs from the event loop, once this call has returned.
        Later([steps](SkinPage& page, SkinControl& b) {
            if (steps == 0) {
                page.PressButton(b);
            } else {
                page.StepButton(b, steps);
            }
        });
    }

    // Value.
    QVariant currentValue() const override { return Current(); }
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const int v = value.toInt(&ok);
        // A value that does not convert to an integer is dropped without a change.
        if (!ok || button_.kind == SkinKind::Percent) {
            return;
        }
        // The value is passed on unclamped and set later from the event loop, so currentValue
        // still gives the old one right after this call.
        Later([v](SkinPage& page, SkinControl& b) { page.SetValueByUser(b, v); });
    }
    QVariant maximumValue() const override {
        switch (button_.kind) {
            case SkinKind::Spin:
                return button_.spinMax;
            case SkinKind::Track:
                return button_.trackMax;
            // The default serves percent bars: interface_cast gives the value interface only to
            // Spin, Track and Percent. Current and minimumValue are built the same way.
            default:
                return button_.percentMax;
        }
    }
    QVariant minimumValue() const override {
        switch (button_.kind) {
            case SkinKind::Spin:
                return button_.spinMin;
            case SkinKind::Track:
                return button_.trackMin;
            default:
                return button_.percentMin;
        }
    }
    QVariant minimumStepSize() const override { return 1; }

  private:
    int Current() const {
        switch (button_.kind) {
            case SkinKind::Spin:
                return button_.spinValue;
            case SkinKind::Track:
                return button_.trackValue;
            default:
                return button_.percentValue;
        }
    }

    // Runs `work` on this control from the event loop, if the page and its control still exist.
    template <typename Work>
    void Later(Work work) {
        SkinPicture* picture = page_.Picture();
        if (picture == nullptr) {
            return;
        }
        // The lambda holds raw pointers to the page and the control, so it must prove them alive
        // before use. It checks the widget first, then that the widget still shows this page, then
        // that the page still owns the control. Changing that order could read a deleted object.
        QPointer<SkinPicture> guard(picture);
        SkinPage* page = &page_;
        SkinControl* button = &button_;
        QMetaObject::invokeMethod(
            picture,
            [guard, page, button, work] {
                if (guard == nullptr || guard->Page() != page) {
                    return;
                }
                const auto& buttons = page->Buttons();
                // Compares addresses only and does not look into the control, which may have been
                // deleted while the call was queued.
                const bool present =
                    std::any_of(buttons.begin(), buttons.end(),
                                [button](const auto& b) { return b.get() == button; });
                if (present) {
                    work(*page, *button);
                }
            },
            Qt::QueuedConnection);
    }

    SkinPage& page_;
    SkinControl& button_;
};

// The picture widget of a page: a pane named by the page's title caption, whose children are
// the page's visible controls (then any child widgets it has).
class SkinPageAccessible : public QAccessibleWidget {
  public:
    explicit SkinPageAccessible(SkinPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Pane) {}

    // Asked afresh on each call, since the widget may have no page; the methods below then fall
    // back to the plain widget's answers.
    SkinPage* Page() const { return static_cast<SkinPicture*>(widget())->Page(); }

    int childCount() const override {
        SkinPage* page = Page();
        // The page's controls come first and child widgets follow. With 5 visible controls and 2
        // widgets the count is 7, and index 5 is the first widget. child and indexOfChild must
        // keep this order.
        const int own =
            page != nullptr ? static_cast<int>(page->AccessibleTree().Listed().size()) : 0;
        return own + QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0) {
            return nullptr;
        }
        if (SkinPage* page = Page()) {
            SkinAccessibleTree& tree = page->AccessibleTree();
            const std::vector<SkinControl*> listed = tree.Listed();
            if (index < static_cast<int>(listed.size())) {
                return tree.InterfaceFor(*listed[static_cast<size_t>(index)]);
            }
            // Shifts the index into the widget's own range: with 5 controls listed, index 6
            // becomes widget child 1.
            index -= static_cast<int>(listed.size());
        }
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        int own = 0;
        if (SkinPage* page = Page()) {
            SkinAccessibleTree& tree = page->AccessibleTree();
            const std::vector<SkinControl*> listed = tree.Listed();
            for (size_t i = 0; i < listed.size(); ++i) {
                // Comparing pointers works because the tree returns the same interface for a
                // control as long as it stays registered. The search may create interfaces for
                // controls not asked about before.
                if (tree.InterfaceFor(*listed[i]) == child) {
                    return static_cast<int>(i);
                }
            }
            own = static_cast<int>(listed.size());
        }
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : own + index;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (SkinPage* page = Page()) {
            // The point arrives in screen coordinates while imageRect is relative to the widget.
            // Where controls overlap, the first one listed is returned.
            const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
            SkinAccessibleTree& tree = page->AccessibleTree();
            for (SkinControl* b : tree.Listed()) {
                if (b->imageRect.Contains(p.x(), p.y())) {
                    return tree.InterfaceFor(*b);
                }
            }
        }
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override {
        SkinPage* page = Page();
        // The page may remember a focused control while its focus is not shown or the control is
        // hidden; the answer then comes from the widget.
        if (page != nullptr && page->FocusedButton() != nullptr && page->FocusShown() &&
            page->FocusedButton()->visible) {
            return page->AccessibleTree().InterfaceFor(*page->FocusedButton());
        }
        return QAccessibleWidget::focusChild();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (SkinPage* page = Page()) {
                const QString title = page->AccessibleTitle();
                if (!title.isEmpty()) {
                    return title;
                }
            }
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt passes a class name as the key, so the literal must match the qualified name of SkinPicture,
// and the cast relies on that match. Null leaves the object to other factories.
QAccessibleInterface* SkinFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("zk::SkinPicture") && object != nullptr && object->isWidgetType()) {
        return new SkinPageAccessible(static_cast<SkinPicture*>(object));
    }
    return nullptr;
}

// The event is handled before the call returns, so callers can build it on the stack.
void Send(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallSkinAccessibility() {
    // The static initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(SkinFactory);
        return true;
    }();
    (void)installed;
}

// Makes a spoken name from an identifier: "BUTTON_PLAY_LIST" gives "PLAY LIST" and
// "button_playList" gives "play List". The prefix is matched in either case and removed only when
// something follows it.
QString ReadableControlName(std::string_view name) {
    std::string_view rest = name;
    constexpr std::string_view kPrefix = "BUTTON_";
    if (rest.size() > kPrefix.size() &&
        std::equal(kPrefix.begin(), kPrefix.end(), rest.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) ==
                   std::toupper(static_cast<unsigned char>(b));
        })) {
        rest.remove_prefix(kPrefix.size());
    }
    QString out;
    char previous = ' ';
    for (char c : rest) {
        if (c == '_') {
            c = ' ';
        }
        // A space goes in only between a lower-case and an upper-case letter, so "EQReset" stays
        // whole. The casts are needed because these functions are undefined for negative char
        // values.
        if (std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(previous))) {
            out += QLatin1Char(' ');
        }
        out += QLatin1Char(c);
        previous = c;
    }
    out = out.simplified();
    // A name with nothing readable left, such as "___", is returned as it stands, so only an empty
    // name gives an empty result.
    return out.isEmpty() ? QString::fromStdString(std::string(name)) : out;
}

// Tries the sources in order: own caption, linked control's caption, hint, label beside, and last
// the control's identifier. The first that is not empty wins, so a hint hides a label standing
// beside the control.
QString AccessibleControlName(SkinPage& page, const SkinControl& b) {
    // A spin box's or percent bar's caption is its value, not its name.
    if (!b.caption.isEmpty() && b.kind != SkinKind::Spin && b.kind != SkinKind::Percent) {
        return OneLine(b.caption);
    }
    if (const SkinControl* linked = Linked(page, b);
        linked != nullptr && !linked->caption.isEmpty()) {
        return OneLine(linked->caption);
    }
    if (!b.hintText.isEmpty()) {
        return OneLine(b.hintText);
    }
    // Plain and Picture controls do not look for a neighbour's caption; without a caption, link or
    // hint they go straight to the identifier.
    if (b.kind != SkinKind::Plain && b.kind != SkinKind::Picture) {
        if (QString label = LabelBeside(page, b); !label.isEmpty()) {
            return label;
        }
    }
    return ReadableControlName(b.name);
}

QAccessible::Role AccessibleControlRole(SkinPage& page, SkinControl& b) {
    switch (b.kind) {
        case SkinKind::Plain:
            return IsStatic(page, b) ? QAccessible::StaticText : QAccessible::Button;
        case SkinKind::Toggle:
            // Group 0 counts as a group; only negative numbers mean none.
            if (b.radioGroup >= 0) {
                return QAccessible::RadioButton;
            }
            // A box without a caption of its own is a check box; a captioned switch is a
            // toggle button (a button that can be checked).
            return b.caption.isEmpty() ? QAccessible::CheckBox : QAccessible::Button;
        case SkinKind::Swatch:
            return QAccessible::Button;
        case SkinKind::Spin:
            return QAccessible::SpinBox;
        case SkinKind::Track:
            return QAccessible::Slider;
        case SkinKind::Percent:
            return QAccessible::ProgressBar;
        case SkinKind::Picture:
            return QAccessible::Graphic;
    }
    return QAccessible::Button;
}

SkinAccessibleTree::~SkinAccessibleTree() {
    if (QCoreApplication::instance() == nullptr) {
        return;  // the accessibility cache has gone with the application, and ours with it
    }
    // The interfaces hold references to the page and its controls, so they are removed from Qt's
    // cache here, before a tool could reach them through an old id.
    for (const auto& [button, id] : ids_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* SkinAccessibleTree::InterfaceFor(SkinControl& button) {
    if (auto it = ids_.find(&button); it != ids_.end()) {
        // The id alone does not prove that the interface still exists, so it is looked up in Qt's
        // cache. If it has gone, a new one is made and its id replaces the old entry.
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) {
            return iface;
        }
    }
    auto* iface = new SkinControlAccessible(page_, button);
    // Registering hands the interface to Qt's cache, which owns it from then on; it must be
    // removed by id and not deleted directly.
    ids_[&button] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Built anew on each call in the page's order, so child indexes shift when a control is shown or
// hidden.
std::vector<SkinControl*> SkinAccessibleTree::Listed() const {
    std::vector<SkinControl*> listed;
    for (const auto& b : page_.Buttons()) {
        if (b->visible) {
            listed.push_back(b.get());
        }
    }
    return listed;
}

// The page's side ----------------------------------------------------------------------------

SkinAccessibleTree& SkinPage::AccessibleTree() {
    // The tree is made on first use, so a page that no tool inspects does not carry one.
    if (!accessibleTree_) {
        accessibleTree_ = std::make_unique<SkinAccessibleTree>(*this);
    }
    return *accessibleTree_;
}

void SkinPage::SetAccessibleTitle(std::string_view controlName) {
    // Keeps the name and not a pointer: AccessibleTitle looks the control up each time, so it may
    // be missing or change its caption. It is stored before the event, since a listener may read
    // the title back at once.
    titleControl_ = std::string(controlName);
    if (picture_ != nullptr && QAccessible::isActive()) {
        QAccessibleEvent event(picture_.data(), QAccessible::NameChanged);
        Send(event);
    }
}

QString SkinPage::AccessibleTitle() const {
    const SkinControl* b = titleControl_.empty() ? nullptr : FindButton(titleControl_);
    return b != nullptr ? OneLine(b->caption) : QString();
}

void SkinPage::Announce(SkinControl& b, SkinChange change) {
    // Leaving early also avoids creating interfaces while no accessibility tool is listening.
    if (picture_ == nullptr || !QAccessible::isActive()) {
        return;
    }
    // An invisible control is not among the page's children, so its changes are not announced;
    // only the hiding itself must pass, as the control may already be invisible.
    if (!b.visible && change != SkinChange::Hidden) {
        return;
    }
    QAccessibleInterface* iface = AccessibleTree().InterfaceFor(b);
    switch (change) {
        case SkinChange::Name: {
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            Send(event);
            // The pane takes its name from this control's caption, so one caption change renames
            // both.
            if (!titleControl_.empty() && b.name == titleControl_) {
                QAccessibleEvent pageEvent(picture_.data(), QAccessible::NameChanged);
                Send(pageEvent);
            }
            break;
        }
        case SkinChange::Description: {
            // Without a caption the hint may be serving as the name, so a new hint is announced as
            // a new name.
            QAccessibleEvent event(iface, b.caption.isEmpty() ? QAccessible::NameChanged
                                                              : QAccessible::DescriptionChanged);
            Send(event);
            break;
        }
        case SkinChange::Checked: {
            // The flags in the event say which states changed, not what they are now; the listener
            // reads the new values from state().
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(iface, changed);
            Send(event);
            break;
        }
        case SkinChange::Enabled: {
            QAccessible::State changed;
            changed.disabled = true;
            // Enabling or disabling can also change whether the control takes the focus, so both
            // flags are marked in one event.
            changed.focusable = true;
            QAccessibleStateChangeEvent event(iface, changed);
            Send(event);
            break;
        }
        case SkinChange::Focus: {
            QAccessibleEvent event(iface, QAccessible::Focus);
            Send(event);
            break;
        }
        case SkinChange::Value: {
            auto* value = static_cast<QAccessibleValueInterface*>(
                iface->interface_cast(QAccessible::ValueInterface));
            if (value != nullptr) {
                QAccessibleValueChangeEvent event(iface, value->currentValue());
                Send(event);
            }
            break;
        }
        case SkinChange::Shown: {
            // A hidden control was missing from the child list, so it is announced as created
            // before it is announced as shown.
            QAccessibleEvent created(iface, QAccessible::ObjectCreated);
            Send(created);
            QAccessibleEvent shown(iface, QAccessible::ObjectShow);
            Send(shown);
            break;
        }
        case SkinChange::Hidden: {
            // No destroyed event is sent: the interface stays registered in the tree and serves
            // again when the control is shown.
            QAccessibleEvent hidden(iface, QAccessible::ObjectHide);
            Send(hidden);
            break;
        }
    }
}

}  // namespace zk
