/*
 * Paints a thin horizontal rule by filling the widget with a faded primary colour.
 */
#include "ui/components/divider.h"

#include <QPainter>

#include "ui/toolkit/foreground.h"

namespace hv::ui::components {

Divider::Divider(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor color = toolkit::primaryColor(this);
  // The opacities multiply: 0.12 * 0.35 leaves 0.042 of the primary colour's alpha.
  color.setAlphaF(color.alphaF() * static_cast<float>(separatorOpacity * opacity_));
  painter.fillRect(rect(), color);
}

}  // namespace hv::ui::components
