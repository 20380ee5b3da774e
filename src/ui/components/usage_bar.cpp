/*
 * Paints a track and a proportional fill over it. The value is stored raw, and clampedValue
 * decides both the fill's width and whether a change is worth a repaint. The height given at
 * construction feeds the frame and both size hints.
 */
#include "ui/components/usage_bar.h"

#include <QPainter>
#include <cmath>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

UsageBar::UsageBar(double value, const QColor& accent, double height, QWidget* parent)
    : QWidget(parent), value_(value), accent_(accent), height_(height) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFrame(this, -1, height);
  Accessibility::setHidden(this, true);
}

double UsageBar::clampedValue(double value) {
  // Written as a negation so that NaN also ends up as 0.
  if (!(value > 0)) return 0;
  return value > 1 ? 1 : value;
}

// A value of 0.25 in a width of 200 gives 50, and 1.7 gives the full 200.
double UsageBar::fillWidth(double value, double width) { return width * clampedValue(value); }

void UsageBar::setValue(double value) {
  // The NaN test is separate because NaN compares unequal to itself.
  if (value == value_ || (std::isnan(value) && std::isnan(value_))) return;
  const bool visible = clampedValue(value) != clampedValue(value_);
  value_ = value;
  if (visible) update();
}

void UsageBar::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  update();
}

QSize UsageBar::sizeHint() const { return QSize(100, points(height_)); }
QSize UsageBar::minimumSizeHint() const { return QSize(0, points(height_)); }

void UsageBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();
  QColor track = primaryColor(this);
  track.setAlphaF(track.alphaF() * static_cast<float>(trackOpacity));
  fillShape(painter, Shape::capsule(), bounds, track);
  const double fill = fillWidth(value_, bounds.width());
  // An empty bar shows the track alone.
  if (fill <= 0) return;
  QColor bar = accent_;
  bar.setAlphaF(accent_.alphaF() * static_cast<float>(fillOpacity));
  fillShape(painter, Shape::capsule(), QRectF(bounds.left(), bounds.top(), fill, bounds.height()), bar);
}

}  // namespace hv::ui::components
