/*
 * Paints one line of text in a widget by handing it to a TextRun, which keeps the text, the font
 * and their measurements. The setters change the run first and then ask for a new layout and a
 * repaint, because both size hints are computed from the run.
 */
#include "ui/toolkit/text_label.h"

#include <QPainter>
#include <cmath>

#include "ui/toolkit/foreground.h"

namespace hv::ui::toolkit {

TextLabel::TextLabel(const QString& text, const QFont& font, QWidget* parent) : QWidget(parent), run_(font) {
  run_.setText(text);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(text);
}

void TextLabel::setText(const QString& text) {
  if (!run_.setText(text)) return;
  setAccessibleName(text);
  updateGeometry();
  update();
}

void TextLabel::setFont(const QFont& font, bool monospacedDigits) {
  run_.setFont(font, monospacedDigits);
  updateGeometry();
  update();
}

QSize TextLabel::sizeHint() const {
  // Rounded up, as a width cut to whole pixels would make draw() shorten the line: 40.2 gives 41,
  // not 40.
  return QSize(static_cast<int>(std::ceil(run_.width())), static_cast<int>(std::ceil(run_.height())));
}

QSize TextLabel::minimumSizeHint() const {
  // Short enough to give way in a crowded row, tall enough for the line.
  return QSize(std::min(sizeHint().width(), static_cast<int>(std::ceil(run_.height() * 2))),
               sizeHint().height());
}

void TextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(foregroundColor(this));
  run_.draw(painter, QPointF(0, (height() - run_.height()) / 2), width());
}

}  // namespace hv::ui::toolkit
