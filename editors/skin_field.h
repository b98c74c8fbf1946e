// Text fields laid over skin controls: a field takes the control's place (as high as its text,
// centred in the control), the page's font at the control's size, and the control's colours; a
// number field accepts digits only and keeps its value inside its range.
#pragma once

#include <QLineEdit>
#include <string_view>

namespace zk {

class TSkin;

// Lays `field` over the named control of the page, shows and raises it. False (and the field
// hidden) when the page or the control is missing.
bool PlaceFieldOverSkin(QWidget* field, TSkin* page, std::string_view control, uint32_t textColour,
                        uint32_t backColour);

// A centred field of digits. A value the user types beyond the range shows as the nearest
// bound at once; `valueEdited` reports the user's changes (not those of SetValue).
class NumberField : public QLineEdit {
    Q_OBJECT
  public:
    NumberField(int minimum, int maximum, int digits, QWidget* parent = nullptr);
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    // The typed value; text that is not a number counts as 0.
    int Value() const;

  Q_SIGNALS:
    void valueEdited(int value);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int minimum_;
    int maximum_;
};

}  // namespace zk
