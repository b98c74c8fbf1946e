// The run-time control factory: the families' limit, hidden controls, routed events.
#include "app/run_time_controls.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "device/color_request.h"
#include "editors/colour_panel.h"
#include "platform/event_wait.h"
#include "skin/skin_overlay.h"
#include "skin/skin_scroll_bar.h"

namespace zk {
namespace {

// The build has to define ZK_SKIN_DIR, as the scroll bar picture is read from there.
const std::filesystem::path kSkins = ZK_SKIN_DIR;

TEST(RunTimeControls, EachFamilyHoldsAtMost256LiveControls) {
    QWidget owner;
    RunTimeControls controls(&owner);
    std::vector<QLineEdit*> edits;
    for (int i = 0; i < kMaxControlsPerFamily; ++i) {
        // A null parent means the control goes to the owner, as the check on the parent further
        // down shows.
        QLineEdit* edit = controls.CreateDigitEdit(nullptr, false, 3);
        ASSERT_NE(edit, nullptr);
        edits.push_back(edit);
    }
    // At the limit the factory answers with null, so callers have to test the pointer before they
    // use it.
    EXPECT_EQ(controls.CreateDigitEdit(nullptr, false, 3), nullptr);
    // Other families are counted apart; a destroyed control frees its place.
    EXPECT_NE(controls.CreateEdit(nullptr, false, 0), nullptr);
    // The control is deleted directly and not through the factory, so Count can only be right if
    // the factory takes note of the destruction itself.
    delete edits.back();
    EXPECT_EQ(controls.Count(ControlFamily::DigitEdit), kMaxControlsPerFamily - 1);
    QLineEdit* again = controls.CreateDigitEdit(nullptr, false, 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), &owner);
    EXPECT_TRUE(again->isHidden());
}

TEST(RunTimeControls, EventsReachTheCallbacksGivenWithTheControl) {
    QWidget owner;
    // A second widget beside the owner tells a parent that was passed in from the fallback used
    // for null.
    QWidget dialog;
    RunTimeControls controls(&owner);
    std::vector<QString> changes;
    // The key callback returns true to take a key away from the field, here for X, and false to
    // let the field handle it.
    QLineEdit* edit = controls.CreateCentredEdit(
        &dialog, false, 4, [&](QLineEdit* e) { changes.push_back(e->text()); },
        [](QLineEdit*, QKeyEvent* key) { return key->key() == Qt::Key_X; });
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), &dialog);
    EXPECT_FALSE(edit->hasFrame());
    QTest::keyClicks(edit, "axbcde");
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));  // x taken by the key callback, 4 at most
    // The change callback runs once the new text is in place, so its last report equals what the
    // field shows.
    EXPECT_EQ(changes.back(), QStringLiteral("abcd"));
    EXPECT_TRUE(controls.CreateEdit(nullptr, true, 0)->isReadOnly());

    SetScrollBarPicture(kSkins / "ScrollBar.bmp");
    int clicks = 0;
    QListWidget* list = controls.CreateListBox(nullptr, [&](QListWidget*) { ++clicks; });
    ASSERT_NE(list, nullptr);
    EXPECT_NE(qobject_cast<SkinScrollBar*>(list->verticalScrollBar()), nullptr);
    EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
    list->addItem(QStringLiteral("row"));
    list->resize(100, 60);
    list->show();
    const QRect row = list->visualItemRect(list->item(0));
    // An item view takes mouse input through its viewport, and visualItemRect answers in viewport
    // coordinates, so the centre of that rectangle hits the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(clicks, 1);

    int ticks = 0;
    QTimer* timer = controls.CreateTimer(1, true, [&] { ++ticks; });
    ASSERT_NE(timer, nullptr);
    // The ticks need a running event loop, which the wait provides. The timer is due after 1 ms;
    // the 10000 ms limit matters just when it does not fire.
    EXPECT_TRUE(EventWait().WaitUntil([&] { return ticks > 0; }, 10000));
    // With false the timer is created but not started; starting it is left to the caller.
    EXPECT_FALSE(controls.CreateTimer(10, false, [] {})->isActive());
    EXPECT_NE(controls.CreatePopupMenu(), nullptr);
}

TEST(RunTimeControls, AColourPickerFieldShowsItsBoundBeforeItsCallbackRuns) {
    QWidget owner;
    RunTimeControls controls(&owner);
    std::vector<std::pair<int, QString>> edits;
    // The callback reads this optional by reference. It is empty until CreateColourPicker has
    // returned, so the factory must not run the callback while it is still building the fields.
    std::optional<ColourPicker> picker;
    picker = controls.CreateColourPicker(nullptr, {}, [&](int component, int value) {
        // The text is recorded at the moment of the call, which shows whether the field was
        // already corrected when the callback ran.
        edits.emplace_back(component, picker->components[component]->text());
        EXPECT_EQ(picker->components[component]->text().toInt(), value);
    });
    ASSERT_TRUE(picker.has_value());
    EXPECT_TRUE(picker->panel->isHidden());
    EXPECT_EQ(picker->panel->focusPolicy(), Qt::NoFocus);
    // Traced: 3 gives "3", a is refused, 0 gives "30", and the last 0 would make 300, which is cut
    // to 255. The callback must see 255 in the field as well as in its value.
    QTest::keyClicks(picker->components[1], "3a00");
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back(), (std::pair<int, QString>{1, QStringLiteral("255")}));
    EXPECT_EQ(picker->components[1]->text(), QStringLiteral("255"));
    EXPECT_EQ(controls.Count(ControlFamily::ColourPicker), 1);
}

TEST(ChooseColour, AsksTheDialogOnTheCustomTabAndReportsOnlyAConfirmedChange) {
    struct Case {
        const char* what;
        int answer;       // the dialog's result
        uint32_t picked;  // the colour the user leaves in the request
        uint8_t extra;    // the spectrum choice the user leaves
        bool withExtra;
        bool changed;
        uint32_t colourAfter;
    };
    // Answer 1 confirms and 2 cancels. The cancelled row still leaves a new colour in the request,
    // so taking it over without looking at the answer would show. The last row keeps the colour
    // and alters just the spectrum choice, which must count as a change by itself.
    const Case cases[] = {
        {"cancelled", 2, 0x00FF00, 0, false, false, 0x0000FF},
        {"confirmed unchanged", 1, 0x0000FF, 0, false, false, 0x0000FF},
        {"confirmed with a new colour", 1, 0x00FF00, 0, false, true, 0x00FF00},
        {"the spectrum chosen", 1, 0x0000FF, 1, true, true, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorRequest asked;
        std::string skin;
        std::filesystem::path file;
        const ColourDialog dialog = [&](const std::string& s, ColorRequest& r,
                                        const std::filesystem::path& f) {
            // The request carries the question in and the answer out, so it is copied before the
            // lines below overwrite it.
            asked = r;
            skin = s;
            file = f;
            r.SetColor(c.picked);
            r.bytes[ColorRequest::kSpectrumChosen] = c.extra;
            return c.answer;
        };
        uint32_t colour = 0x0000FF;
        uint8_t extra = 0;
        // A null last argument says that the caller has no use for a spectrum choice; the request
        // then has its spectrum slot byte at 0, as the expected request below spells out.
        EXPECT_EQ(ChooseColour(dialog, "/cfg/customDefineColor.txt", colour, 0x1234,
                               c.withExtra ? &extra : nullptr),
                  c.changed);
        EXPECT_EQ(colour, c.colourAfter);
        EXPECT_EQ(skin, "skin_color_choice.ini");
        EXPECT_EQ(file, "/cfg/customDefineColor.txt");
        // Built from scratch and compared whole, so a byte that ChooseColour sets beyond these
        // four settings fails the test too.
        ColorRequest expected;
        expected.bytes[ColorRequest::kCustom] = 1;
        expected.SetColor(0x0000FF);
        expected.bytes[ColorRequest::kSpectrumSlot] = c.withExtra ? 1 : 0;
        expected.SetValue(0x1234);
        EXPECT_EQ(asked, expected);
        // The choice is compared just where the dialog was confirmed and the caller gave a place
        // for it.
        if (c.withExtra && c.answer == 1) {
            EXPECT_EQ(extra, c.extra);
        }
    }
}

}  // namespace
}  // namespace zk
