#pragma once

// A picker in menu style: a combo box whose face is drawn like the other
// controls of the header (the primary colour at opacity 0.07 in a rounded
// rectangle, the chosen option's text, a small chevron in the secondary
// colour at the trailing edge); the menu of options is the standard one.

#include <QComboBox>

#include "ui/components/keyboard_focus.h"
#include "ui/toolkit/text_run.h"

namespace hv::ui::components {

class MenuPicker : public QComboBox {
  Q_OBJECT

 public:
  static constexpr double cornerRadius = 8;
  static constexpr double backgroundOpacity = 0.07;
  static constexpr double horizontalPadding = 11;
  static constexpr double verticalPadding = 6;
  static constexpr double chevronWidth = 8;

  explicit MenuPicker(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
 private:
  components::FocusRing focusRing_;
};

}  // namespace hv::ui::components
