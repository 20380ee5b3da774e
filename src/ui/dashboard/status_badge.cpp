/*
 * Paints a dot and a short text on a capsule without child widgets. Size hint and painting use the
 * same constants and the same measured text, so a change to the horizontal arrangement in one must
 * be repeated in the other.
 */
#include "ui/dashboard/status_badge.h"

#include <QPainter>
#include <cmath>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::dashboard {
using namespace hv::ui::toolkit;

StatusBadge::StatusBadge(QWidget* parent)
    : QWidget(parent), text_(Fonts::style(TextStyle::caption, QFont::DemiBold)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  Accessibility::setRole(this, QAccessible::StaticText);
}

void StatusBadge::setStatus(const QString& text, const QColor& color) {
  const bool textChanged = text_.setText(text);
  // The text is already stored by now, so this skips only the repaint and the label when both
  // parts are unchanged.
  if (!textChanged && color == color_) return;
  color_ = color;
  Accessibility::setLabel(this, text);
  // The colour doesn't enter the size hint, so only a new text needs a new layout.
  if (textChanged) updateGeometry();
  update();
}

// Rounds up so the text isn't cut: a text 40.3 wide and 14 high gives 22 + 8 + 7 + 40.3 = 77.3, so
// 78, by 16 + 14 = 30.
QSize StatusBadge::sizeHint() const {
  const double w = 2 * horizontalPadding + dotSide + spacing + text_.width();
  const double h = 2 * verticalPadding + std::max(dotSide, text_.height());
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void StatusBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = primaryColor(this);
  fill.setAlphaF(static_cast<float>(backgroundOpacity));
  vitalsBackground(painter, QRectF(rect()), fill, Shape::capsule());
  const double h = height();
  fillShape(painter, Shape::circle(), QRectF(horizontalPadding, (h - dotSide) / 2, dotSide, dotSide), color_);
  painter.setPen(foregroundColor(this));
  text_.draw(painter, QPointF(horizontalPadding + dotSide + spacing, (h - text_.height()) / 2));
}

}  // namespace hv::ui::dashboard
