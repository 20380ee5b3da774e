/*
 * Shows one tinted symbol at a fixed square size. The setters store state and schedule a repaint;
 * painting resolves the colour and pixel ratio afresh, so a changed foreground needs no new state
 * here, and fetches the matching pixmap.
 */
#include "ui/toolkit/symbol_image.h"

#include <QPainter>
#include <cmath>

#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/symbols.h"

namespace hv::ui::toolkit {

SymbolImage::SymbolImage(const QString& symbolName, double fontPoints, QWidget* parent)
    : QWidget(parent), side_(Symbols::imageSide(fontPoints)) {
  setSymbolName(symbolName);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolImage::setSymbolName(const QString& symbolName) {
  // The key test lets the constructor's first call through even when the name equals the initially
  // empty one.
  if (symbolName == symbolName_ && !symbolKey_.empty()) return;
  symbolName_ = symbolName;
  symbolKey_ = symbolName.toStdString();
  update();
}

void SymbolImage::setColor(std::optional<QColor> color) {
  if (color == color_) return;
  color_ = color;
  update();
}

QSize SymbolImage::sizeHint() const {
  const int s = static_cast<int>(std::ceil(side_));
  return QSize(s, s);
}

void SymbolImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap pixmap =
      Symbols::pixmap(symbolKey_, side_, color_.value_or(foregroundColor(this)), paintPixelRatio(painter));
  if (pixmap.isNull()) return;
  // The drawn square stays centred if the widget is given more room than its hint.
  const QPointF topLeft((width() - side_) / 2, (height() - side_) / 2);
  painter.drawPixmap(topLeft, pixmap);
}

}  // namespace hv::ui::toolkit
