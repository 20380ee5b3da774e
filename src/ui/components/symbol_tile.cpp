/*
 * Paints a symbol centred on a tinted rounded square of fixed side. The symbol's side is worked
 * out once from its point size, and the pixmap is looked up at each paint by key, side, colour and
 * pixel ratio. A new name or colour therefore needs only a repaint.
 */
#include "ui/components/symbol_tile.h"

#include <QPainter>
#include <cmath>

#include "ui/toolkit/layout.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/symbols.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

SymbolTile::SymbolTile(const QString& symbolName, const QColor& color, double symbolPoints, double side,
                       double cornerRadius, QWidget* parent)
    : QWidget(parent),
      symbolName_(symbolName),
      symbolKey_(symbolName.toStdString()),
      color_(color),
      symbolSide_(Symbols::imageSide(symbolPoints)),
      side_(side),
      cornerRadius_(cornerRadius) {
  setFrame(this, side, side);
}

void SymbolTile::setSymbolName(const QString& symbolName) {
  if (symbolName == symbolName_) return;
  symbolName_ = symbolName;
  // The key is the name as a std::string for the lookup in paintEvent, so both must change
  // together.
  symbolKey_ = symbolName.toStdString();
  update();
}

void SymbolTile::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

QSize SymbolTile::sizeHint() const { return QSize(points(side_), points(side_)); }

void SymbolTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();
  QColor background = color_;
  // Scales the colour's own alpha: a colour at 0.5 gives a background at 0.07.
  background.setAlphaF(color_.alphaF() * 0.14f);
  vitalsBackground(painter, bounds, background, Shape::roundedRectangle(cornerRadius_));
  const QPixmap symbol = Symbols::pixmap(symbolKey_, symbolSide_, color_, paintPixelRatio(painter));
  // Without a pixmap the tinted square stands alone.
  if (!symbol.isNull()) {
    painter.drawPixmap(QPointF((bounds.width() - symbolSide_) / 2, (bounds.height() - symbolSide_) / 2), symbol);
  }
}

}  // namespace hv::ui::components
