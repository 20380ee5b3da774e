/*
 * Paints its own face for a combo box and leaves the popup to QComboBox. sizeHint() and
 * paintEvent() share one horizontal plan of padding, text, a gap of 6, chevron and padding, so a
 * change to one must be made in the other. The focus handlers feed focusRing_, which decides
 * whether the border is drawn.
 */
#include "ui/components/menu_picker.h"

#include <QPainter>

#include <QPainterPath>
#include <cmath>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

MenuPicker::MenuPicker(QWidget* parent) : QComboBox(parent) {
  setFont(Fonts::style(TextStyle::caption, QFont::DemiBold));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::TabFocus);
}

QSize MenuPicker::sizeHint() const {
  const QFontMetricsF metrics(font());
  double widest = 0;
  // Measures each option, not just the current one, so choosing another does not change the hint.
  // With a widest text of 60 the width is 22 + 60 + 6 + 8 = 96.
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  const double w = 2 * horizontalPadding + widest + 6 + chevronWidth;
  const double h = 2 * verticalPadding + metrics.height() + 4;
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void MenuPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  QColor fill = primaryColor(this);
  fill.setAlphaF(static_cast<float>(backgroundOpacity));
  vitalsBackground(painter, bounds, fill, Shape::roundedRectangle(cornerRadius));
  if (focusRing_.isShown()) {
    QColor ring = primaryColor(this);
    ring.setAlphaF(0.35f);
    strokeBorder(painter, Shape::roundedRectangle(cornerRadius), bounds, ring, 1);
  }
  // At the hinted width of 96 this leaves 96 - 22 - 8 - 6 = 60, exactly the widest text; in a
  // narrower widget the text is elided.
  const QRectF text(horizontalPadding, 0, std::max(0.0, width() - 2 * horizontalPadding - chevronWidth - 6),
                    height());
  painter.setFont(font());
  painter.setPen(foregroundColor(this));
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(font()).elidedText(currentText(), Qt::ElideRight, text.width()));
  // The chevron: a small downward angle.
  const double cx = width() - horizontalPadding - chevronWidth / 2;
  const double cy = height() / 2.0;
  QPainterPath chevron;
  // At width 96, cx is 81, so the angle spans 77 to 85 and ends 11 short of the edge.
  chevron.moveTo(cx - chevronWidth / 2, cy - chevronWidth / 4);
  chevron.lineTo(cx, cy + chevronWidth / 4);
  chevron.lineTo(cx + chevronWidth / 2, cy - chevronWidth / 4);
  painter.setPen(roundStrokePen(secondaryColor(this), 1.5));
  // With a brush set, drawPath() would fill the open angle as a triangle.
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(chevron);
}

void MenuPicker::focusInEvent(QFocusEvent* event) {
  focusRing_.focusChanged(this, event);
  QComboBox::focusInEvent(event);
}

void MenuPicker::focusOutEvent(QFocusEvent* event) {
  focusRing_.focusChanged(this, event);
  QComboBox::focusOutEvent(event);
}

}  // namespace hv::ui::components
