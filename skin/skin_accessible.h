// Skin pages on the accessibility bus. A page's picture widget is a pane whose children are the
// page's visible controls, each with a role from its kind, a name from its caption, states,
// a value for track bars, spin boxes and percent bars, and actions that run the same click as
// the mouse. The control interfaces are made only when an assistive tool asks for them, and a
// page announces changes only while a tool is connected, so a page without one pays nothing.
#pragma once

#include <QAccessible>
#include <QString>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zk {

class SkinPage;
class SkinControl;

// Installs, once per process, the factory that gives each skin picture widget its interface.
void InstallSkinAccessibility();

// A control name as words: a leading "BUTTON_" dropped, underscores as blanks, a blank between
// a lower-case letter and the capital after it ("BUTTON_List_MacroName" gives "List Macro Name").
QString ReadableControlName(std::string_view name);

// The accessible name of a control: its caption; for a control without one, the caption of
// its linked control, its hint, the caption of the label beside it (right of a check box or
// radio button, left of or above a spin box, track bar or percent bar), or its readable name.
QString AccessibleControlName(SkinPage& page, const SkinControl& button);
QAccessible::Role AccessibleControlRole(SkinPage& page, SkinControl& button);

// The interfaces of one page's controls. Each keeps its identity while its control lives; all
// go with the page.
class SkinAccessibleTree {
  public:
    explicit SkinAccessibleTree(SkinPage& page) : page_(page) {}
    ~SkinAccessibleTree();
    SkinAccessibleTree(const SkinAccessibleTree&) = delete;
    SkinAccessibleTree& operator=(const SkinAccessibleTree&) = delete;

    QAccessibleInterface* InterfaceFor(SkinControl& button);
    // The controls a tool sees: the visible ones, in file order.
    std::vector<SkinControl*> Listed() const;

  private:
    SkinPage& page_;
    std::unordered_map<const SkinControl*, QAccessible::Id> ids_;
};

}  // namespace zk
