/*
 * Paints a ring with two centred lines of text and mirrors those texts into the accessibility
 * data. The raw value is stored as given and clamped only where it is compared or drawn. Each
 * setter returns early when nothing changed, and otherwise requests a repaint at most, since the
 * size hint is constant. The track goes through a cached layer, while the arc and the texts are
 * drawn directly on every paint.
 */
#include "ui/components/ring_gauge.h"

#include <QPainter>
#include <cmath>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

RingGauge::RingGauge(double value, const QString& title, const QString& detail, const QColor& accent,
                     double lineWidth, QWidget* parent)
    : QWidget(parent),
      value_(value),
      accent_(accent),
      lineWidth_(lineWidth),
      title_(Fonts::system(24, QFont::Bold, FontDesign::rounded)),
      detail_(Fonts::style(TextStyle::caption2, QFont::Medium)) {
  title_.setText(title);
  detail_.setText(detail);
  Accessibility::setRole(this, QAccessible::Indicator);
  Accessibility::setLabel(this, detail);
  Accessibility::setValue(this, title);
}

double RingGauge::clampedValue(double value) {
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(value > 0)) return 0;
  return value > 1 ? 1 : value;
}

void RingGauge::setValue(double value) {
  // NaN never equals itself, so two NaN readings need their own test to count as unchanged.
  if (value == value_ || (std::isnan(value) && std::isnan(value_))) return;
  // Going from 1.2 to 1.5 leaves the arc full, so the new value is stored without a repaint.
  const bool visible = clampedValue(value) != clampedValue(value_);
  value_ = value;
  if (visible) update();
}

void RingGauge::setTitle(const QString& title) {
  if (!title_.setText(title)) return;
  Accessibility::setValue(this, title);
  update();
}

void RingGauge::setDetail(const QString& detail) {
  if (!detail_.setText(detail)) return;
  Accessibility::setLabel(this, detail);
  update();
}

void RingGauge::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  update();
}

void RingGauge::setLineWidth(double lineWidth) {
  if (lineWidth == lineWidth_) return;
  lineWidth_ = lineWidth;
  update();
}

QSize RingGauge::sizeHint() const { return QSize(126, 126); }

void RingGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();

  QColor track = primaryColor(this);
  track.setAlphaF(track.alphaF() * static_cast<float>(trackOpacity));
  // The key holds the colour and line width the track is drawn with, and the size is passed beside
  // it. Anything else the drawing came to depend on would have to join the key.
  track_.draw(painter, QPointF(), bounds.size(), TrackKey{track.rgba(), lineWidth_}, [&](QPainter& layer) {
    strokeTrimmedCircle(layer, bounds, 0, 1, strokePen(track, lineWidth_, Qt::FlatCap));
  });
  strokeTrimmedCircle(painter, bounds, 0, clampedValue(value_), roundStrokePen(accent_, lineWidth_));

  const double spacing = 2;
  const double textHeight = title_.height() + spacing + detail_.height();
  // Title, gap and detail are centred as one block, so a taller detail moves the title up.
  const double top = (bounds.height() - textHeight) / 2;
  // This is the diameter inside the stroke: 126 with a line width of 10 leaves 106. The outer max
  // keeps it from going negative when the stroke is thicker than the widget allows.
  const double maxWidth = std::max(0.0, std::min(bounds.width(), bounds.height()) - 2 * lineWidth_);
  painter.setPen(foregroundColor(this));
  title_.draw(painter, QPointF((bounds.width() - std::min(title_.width(), maxWidth)) / 2, top), maxWidth);
  painter.setPen(secondaryColor(this));
  detail_.draw(painter,
               QPointF((bounds.width() - std::min(detail_.width(), maxWidth)) / 2, top + title_.height() + spacing),
               maxWidth);
}

}  // namespace hv::ui::components
