/*
 * Lays out and paints a row from two text runs and an optional dot. The setters and the size hints
 * share one width formula, so a changed text or colour asks the layout for new geometry as well as
 * a repaint. Painting works from the trailing edge inwards: the value takes its width first and
 * the label gets what is left.
 */
#include "ui/components/metric_row.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

MetricRow::MetricRow(const QString& label, const QString& value, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent),
      label_(Fonts::style(TextStyle::caption)),
      value_(Fonts::style(TextStyle::caption, QFont::Medium), true),
      color_(color) {
  label_.setText(label);
  value_.setText(value);
  // The spacer between label and value takes whatever width is offered.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Accessibility::setLabel(this, label);
  Accessibility::setValue(this, value);
}

void MetricRow::setLabel(const QString& label) {
  // A false result from the run ends the call before the accessible name, the geometry and the
  // pixels are touched.
  if (!label_.setText(label)) return;
  Accessibility::setLabel(this, label);
  updateGeometry();
  update();
}

void MetricRow::setValue(const QString& value) {
  if (!value_.setText(value)) return;
  Accessibility::setValue(this, value);
  updateGeometry();
  update();
}

void MetricRow::setColor(std::optional<QColor> color) {
  if (color == color_) return;
  color_ = color;
  // Gaining or losing the dot moves the label by 15, so the hints change too.
  updateGeometry();
  update();
}

double MetricRow::labelX() const { return color_ ? dotSide + spacing : 0; }

QSize MetricRow::sizeHint() const {
  // With a dot, a label of 60 and a value of 40 this is 15 + 60 + 24 + 40 = 139.
  const double width = labelX() + label_.width() + spacing + spacerMinimum + spacing + value_.width();
  return QSize(static_cast<int>(std::ceil(width)),
               static_cast<int>(std::ceil(std::max({label_.height(), value_.height(), dotSide}))));
}

QSize MetricRow::minimumSizeHint() const {
  // The value stays whole; the label may shrink to nothing.
  const double width = labelX() + spacing + spacerMinimum + spacing + value_.width();
  return QSize(static_cast<int>(std::ceil(width)), sizeHint().height());
}

void MetricRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double h = height();
  if (color_) {
    fillShape(painter, Shape::circle(), QRectF(0, (h - dotSide) / 2, dotSide, dotSide), *color_);
  }
  // A value wider than the row is capped at the row's width, which keeps valueX from going
  // negative.
  const double valueWidth = std::min(value_.width(), static_cast<double>(width()));
  const double valueX = width() - valueWidth;
  // In a row 200 wide with a dot and a value of 40, valueX is 160 and the label gets 160 - 24 - 15
  // = 121.
  const double labelRoom = std::max(0.0, valueX - spacing - spacerMinimum - spacing - labelX());
  painter.setPen(secondaryColor(this));
  label_.draw(painter, QPointF(labelX(), (h - label_.height()) / 2), labelRoom);
  painter.setPen(foregroundColor(this));
  value_.draw(painter, QPointF(valueX, (h - value_.height()) / 2), valueWidth);
}

}  // namespace hv::ui::components
