#pragma once

// A horizontal bar: a capsule across the whole width in the primary colour
// at opacity 0.08, and over it, from the leading edge, a capsule of the
// accent at opacity 0.92 as wide as the width times the clamped value. Its
// height is fixed; its width is what the parent offers. Hidden from
// accessibility.

#include <QColor>
#include <QWidget>

namespace hv::ui::components {

class UsageBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr double trackOpacity = 0.08;
  static constexpr double fillOpacity = 0.92;

  UsageBar(double value, const QColor& accent, double height, QWidget* parent = nullptr);

  // At or below 0 (or not a number) 0, above 1 1.
  static double clampedValue(double value);
  // The fill's width for a bar `width` wide.
  static double fillWidth(double value, double width);

  void setValue(double value);
  void setAccent(const QColor& accent);
  double value() const { return value_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double value_;
  QColor accent_;
  double height_;
};

}  // namespace hv::ui::components
