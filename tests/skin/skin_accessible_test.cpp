// Skin pages as assistive tools see them, in process: the controls listed with their roles,
// names, states and values; presses and value changes through the interfaces; nothing built
// while no tool asks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "accessibility_fixture.h"
#include "skin/skin_accessible.h"
#include "skin/skin_picture.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// Drives a loaded fixture page through Qt's accessibility interfaces inside the test process.
// SetUp writes the page files, loads the page into window_ and shows it; the tests then look up
// interfaces from the page's picture, act on them and compare the results with the page, its
// pixels and events_, which collects the names the page's handler is told. Presses are queued, so
// a test must call RunQueued before it looks for their effect. The last test needs no page and
// checks how control names are made readable.
class SkinAccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteAccessibilityFixture(dir_.path());
        page_ = test::LoadAccessibilityFixture(dir_.path(), &window_, events_);
        ASSERT_NE(nullptr, page_);
        window_.show();
    }
    QAccessibleInterface* PageInterface() const {
        return QAccessible::queryAccessibleInterface(page_->Picture());
    }
    // Returns the first child with that name in child order, or null if there is none. Names are
    // not unique: "Play sound" finds the check box because it is listed before its label, but
    // "Speed" finds the label and not the slider, so tests that need the slider search by role or
    // by value interface.
    QAccessibleInterface* Child(const QString& name) const {
        QAccessibleInterface* pane = PageInterface();
        for (int i = 0; i < pane->childCount(); ++i) {
            if (pane->child(i)->text(QAccessible::Name) == name) {
                return pane->child(i);
            }
        }
        return nullptr;
    }
    // Passes a null interface on as null, so a control that was not found shows as a null action
    // interface and not as a crash inside this helper.
    static QAccessibleActionInterface* Actions(QAccessibleInterface* iface) {
        return iface != nullptr ? iface->actionInterface() : nullptr;
    }
    // Lets the presses queued by the interfaces run.
    static void RunQueued() { QCoreApplication::processEvents(); }

    // Members are destroyed in reverse order, so page_ goes first, while the window, the event
    // list and the directory it was loaded with still exist.
    test::TempDir dir_;
    QWidget window_;
    std::vector<std::string> events_;
    std::unique_ptr<SkinPage> page_;
};

TEST_F(SkinAccessibleTest, ListsTheVisibleControlsWithRolesNamesAndStates) {
    QAccessibleInterface* pane = PageInterface();
    ASSERT_NE(nullptr, pane);
    EXPECT_EQ(QAccessible::Pane, pane->role());
    EXPECT_EQ(QStringLiteral("Fixture page"), pane->text(QAccessible::Name));

    struct Row {
        QAccessible::Role role;
        const char* name;
        bool disabled;
        bool checkable;
        bool checked;
        bool focusable;
    };
    // File order; "Hidden One" is not listed. Names: captions, the label beside a caption-less
    // check box or above a track bar, the hint of a spin box, readable names otherwise.
    const Row rows[] = {
        {QAccessible::StaticText, "Fixture page", false, false, false, false},
        {QAccessible::Button, "Apply", false, false, false, true},
        {QAccessible::Button, "Cancel", true, false, false, false},
        {QAccessible::CheckBox, "Play sound", false, true, false, true},
        {QAccessible::StaticText, "Play sound", false, false, false, false},
        {QAccessible::RadioButton, "Radio1", false, true, true, true},
        {QAccessible::RadioButton, "Radio2", false, true, false, true},
        {QAccessible::StaticText, "Speed", false, false, false, false},
        {QAccessible::Slider, "Speed", false, false, false, true},
        {QAccessible::SpinBox, "Repeat count", false, false, false, true},
        {QAccessible::ProgressBar, "Progress", false, false, false, false},
        {QAccessible::Graphic, "Logo", true, false, false, false},
    };
    // The counts must match before the loop, which uses the child index to read rows; a longer
    // child list would run past the array.
    ASSERT_EQ(static_cast<int>(std::size(rows)), pane->childCount());
    for (int i = 0; i < pane->childCount(); ++i) {
        const Row& row = rows[i];
        QAccessibleInterface* c = pane->child(i);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.role, c->role());
        EXPECT_EQ(QString::fromUtf8(row.name), c->text(QAccessible::Name));
        const QAccessible::State s = c->state();
        EXPECT_EQ(row.disabled, bool(s.disabled));
        EXPECT_EQ(row.checkable, bool(s.checkable));
        EXPECT_EQ(row.checked, bool(s.checked));
        EXPECT_EQ(row.focusable, bool(s.focusable));
        // Parent, child and index have to agree in both directions, as tools walk the tree either
        // way.
        EXPECT_EQ(i, pane->indexOfChild(c));
        EXPECT_EQ(pane, c->parent());
        EXPECT_EQ(c, pane->child(i)) << "an interface keeps its identity";
    }
    // Values and ranges.
    struct Value {
        const char* name;
        int value, minimum, maximum;
    };
    const Value values[] = {
        {"Speed", 3, 0, 10}, {"Repeat count", 5, 1, 9}, {"Progress", 40, 0, 100}};
    for (const Value& v : values) {
        QAccessibleInterface* c = nullptr;
        for (int i = 0; i < pane->childCount(); ++i) {
            // The name alone is not enough: "Speed" is both a label and a slider, and only the
            // slider has a value interface. Without the second condition the match would depend on
            // the order of the children.
            if (pane->child(i)->text(QAccessible::Name) == QString::fromUtf8(v.name) &&
                pane->child(i)->valueInterface() != nullptr) {
                c = pane->child(i);
            }
        }
        ASSERT_NE(nullptr, c) << v.name;
        EXPECT_EQ(v.value, c->valueInterface()->currentValue().toInt()) << v.name;
        EXPECT_EQ(v.minimum, c->valueInterface()->minimumValue().toInt()) << v.name;
        EXPECT_EQ(v.maximum, c->valueInterface()->maximumValue().toInt()) << v.name;
    }
    // Where the control is on the screen, for tools that point at it.
    EXPECT_EQ(QRect(page_->Picture()->mapToGlobal(QPoint(10, 20)), QSize(60, 20)),
              Child(QStringLiteral("Apply"))->rect());
    // Hit testing takes screen coordinates. The offset (15, 25) from the pane's corner lies inside
    // Apply, which covers x 10 to 69 and y 20 to 39.
    EXPECT_EQ(Child(QStringLiteral("Apply")),
              pane->childAt(pane->rect().left() + 15, pane->rect().top() + 25));
}

// Follows events_ through a series of presses, so each count builds on the steps before: one event
// after Apply, still one after the disabled Cancel, two after the check box, and two to the end.
TEST_F(SkinAccessibleTest, ThePressActionRunsOneClickOfTheSameHandler) {
    QAccessibleInterface* apply = Child(QStringLiteral("Apply"));
    ASSERT_NE(nullptr, Actions(apply));
    EXPECT_TRUE(Actions(apply)->actionNames().contains(QAccessibleActionInterface::pressAction()));
    Actions(apply)->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(events_.empty()) << "the click runs once the tool's call has returned";
    RunQueued();
    EXPECT_EQ(std::vector<std::string>{"Apply"}, events_);
    // A second pass through the event loop would bring out a click that had been queued twice.
    RunQueued();
    EXPECT_EQ(1u, events_.size());

    // A disabled control cannot be pressed.
    Actions(Child(QStringLiteral("Cancel")))->doAction(QAccessibleActionInterface::pressAction());
    RunQueued();
    EXPECT_EQ(1u, events_.size());

    // Toggle and radio as the mouse does them.
    QAccessibleInterface* box = Child(QStringLiteral("Play sound"));
    // The check box starts unchecked, so the toggle turns it on, and the handler gets the
    // control's own name, BUTTON_Sound_On, not the readable "Play sound".
    Actions(box)->doAction(QAccessibleActionInterface::toggleAction());
    RunQueued();
    EXPECT_TRUE(box->state().checked);
    Actions(Child(QStringLiteral("Radio1")))->doAction(QAccessibleActionInterface::pressAction());
    RunQueued();  // already checked: no event
    EXPECT_EQ((std::vector<std::string>{"Apply", "BUTTON_Sound_On"}), events_);
    // Labels and pictures offer no press.
    EXPECT_EQ(nullptr, Actions(Child(QStringLiteral("Fixture page"))));
    EXPECT_EQ(nullptr, Actions(Child(QStringLiteral("Logo"))));
    // A page destroyed before the queued press runs: nothing happens.
    Actions(apply)->doAction(QAccessibleActionInterface::pressAction());
    // The press is already queued when the page goes away. From here on apply must not be used, as
    // the page it belongs to is gone; only events_ is looked at.
    page_.reset();
    RunQueued();
    EXPECT_EQ(2u, events_.size());
}

TEST_F(SkinAccessibleTest, SettingAValueMovesTheThumbAndTellsTheHandler) {
    QAccessibleInterface* slider = nullptr;
    QAccessibleInterface* pane = PageInterface();
    for (int i = 0; i < pane->childCount(); ++i) {
        // Searches by role because the label above the track bar has the same name and comes
        // first.
        if (pane->child(i)->role() == QAccessible::Slider) {
            slider = pane->child(i);
        }
    }
    ASSERT_NE(nullptr, slider);
    slider->valueInterface()->setCurrentValue(8);
    RunQueued();
    EXPECT_EQ(8, slider->valueInterface()->currentValue().toInt());
    EXPECT_EQ(std::vector<std::string>{"Speed TrackBar"}, events_);
    const QImage& shown = page_->Picture()->Image();
    // Samples a pixel 5 to the right of the thumb's left edge at two places: the thumb must be
    // drawn at its new position for 8 and be gone from the old one for 3, which shows that both
    // areas were repainted.
    EXPECT_EQ(test::kThumbRgb, test::PixelAt(shown, test::ThumbLeftFor(8) + 5, 90));
    EXPECT_NE(test::kThumbRgb, test::PixelAt(shown, test::ThumbLeftFor(3) + 5, 90));
    // Beyond the range: clamped; the same value again: no event.
    slider->valueInterface()->setCurrentValue(99);
    RunQueued();
    // The range is 0 to 10, so 99 ends as 10 and counts as the second event. Setting 10 again
    // changes nothing, and the count stays at two.
    EXPECT_EQ(10, slider->valueInterface()->currentValue().toInt());
    slider->valueInterface()->setCurrentValue(10);
    RunQueued();
    EXPECT_EQ(2u, events_.size());
    // Percent bars are read-only; increase and decrease step a spin box.
    QAccessibleInterface* progress = Child(QStringLiteral("Progress"));
    progress->valueInterface()->setCurrentValue(90);
    RunQueued();
    EXPECT_EQ(40, progress->valueInterface()->currentValue().toInt());
    QAccessibleInterface* spin = Child(QStringLiteral("Repeat count"));
    // One step takes the spin box from 5 to 6. The number and the text form of the value must
    // agree, and the step tells the handler once, which makes three events.
    Actions(spin)->doAction(QAccessibleActionInterface::increaseAction());
    RunQueued();
    EXPECT_EQ(6, spin->valueInterface()->currentValue().toInt());
    EXPECT_EQ(QStringLiteral("6"), spin->text(QAccessible::Value));
    EXPECT_EQ(3u, events_.size());
}

// Reads the tree again after each setter, without fetching the pane anew, so the same pane
// interface has to follow controls that are shown, hidden, renamed or enabled.
TEST_F(SkinAccessibleTest, ChangesOfTheWindowShowInTheTree) {
    QAccessibleInterface* pane = PageInterface();
    const int before = pane->childCount();
    page_->SetVisible("Hidden One", true);
    EXPECT_EQ(before + 1, pane->childCount());
    EXPECT_NE(nullptr, Child(QStringLiteral("Hidden One")));
    page_->SetVisible("Apply", false);
    EXPECT_EQ(nullptr, Child(QStringLiteral("Apply")));
    // The page still knows the control as "Cancel"; only the name that tools see becomes "Close".
    // That is why SetEnabled uses the old name and Child the new one.
    page_->SetText("Cancel", QStringLiteral("Close"));
    page_->SetEnabled("Cancel", true);
    ASSERT_NE(nullptr, Child(QStringLiteral("Close")));
    EXPECT_FALSE(Child(QStringLiteral("Close"))->state().disabled);
    // The pane takes its own name from the text of this caption, so renaming the caption renames
    // the page for tools.
    page_->SetText("Caption Title", QStringLiteral("Renamed"));
    EXPECT_EQ(QStringLiteral("Renamed"), pane->text(QAccessible::Name));
}

// No helper that queries an interface may be called before the first HasAccessibleTree check, as
// the query itself could bring the tree into being.
TEST_F(SkinAccessibleTest, NothingIsBuiltWhileNoToolAsks) {
    // Setters, mouse and keyboard of a page that no tool has asked about.
    page_->SetText("Apply", QStringLiteral("Again"));
    page_->SetChecked("Radio2", true);
    page_->SetTrackValue("Speed TrackBar", 5);
    // The three calls hover, press and release at (20, 30), a point inside Apply, so the mouse
    // path is covered as well as the setters.
    page_->Dispatch(20, 30, false, true);
    page_->Dispatch(20, 30, true, true);
    page_->Dispatch(20, 30, false, true);
    page_->PressButton(*page_->FindButton("Apply"));
    EXPECT_FALSE(page_->HasAccessibleTree());
    // Asking for the children is what makes the tree exist; the result is not needed.
    PageInterface()->childCount();
    EXPECT_TRUE(page_->HasAccessibleTree());
}

TEST(SkinAccessibleNames, ReadableControlNames) {
    // A leading "button_" in either case is dropped, underscores become spaces and a capital after
    // a small letter starts a new word: "BUTTON_List_MacroName" loses its prefix, then gives "List
    // Macro Name". Runs of capitals such as "ON" and digits as in "Btn12" are not split. When
    // nothing would follow the prefix, the word "BUTTON" itself is kept, so the name is not empty.
    const std::pair<const char*, const char*> cases[] = {
        {"BUTTON_List_MacroName", "List Macro Name"},
        {"button_Delay_ON", "Delay ON"},
        {"Page Pos", "Page Pos"},
        {"red_caption", "red caption"},
        {"BUTTON_", "BUTTON"},
        {"Btn12", "Btn12"},
        {"[0][1]", "[0][1]"},
    };
    for (const auto& [name, readable] : cases) {
        EXPECT_EQ(QString::fromUtf8(readable), ReadableControlName(name)) << name;
    }
}

}  // namespace
}  // namespace zk
