/*
 * Lays out a symbol beside a title and a value, and paints a faint rounded background behind them.
 * Only the value changes after construction; the background depends on the widget's size and the
 * current primary colour and is drawn through a cached layer.
 */
#include "ui/dashboard/speed_tile.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/components/symbol_tile.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;

SpeedTile::SpeedTile(const QString& title, const QString& icon, const QColor& color, QWidget* parent)
    : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = hstack(9);
  setPadding(row, padding);
  setLayout(row);
  // QFontInfo gives the resolved pixel size; QFont::pixelSize() would return -1 for a font set in
  // points.
  const double captionPoints = QFontInfo(Fonts::style(TextStyle::caption, QFont::Bold)).pixelSize();
  add(row, new components::SymbolTile(icon, color, captionPoints, 26, 8));
  auto* texts = vstack(1);
  auto* titleLabel = new TextLabel(title, Fonts::style(TextStyle::caption2));
  vitalsSecondaryForeground(titleLabel);
  add(texts, titleLabel);
  value_ = new TextLabel(QString(), Fonts::style(TextStyle::caption));
  value_->setFont(Fonts::style(TextStyle::caption, QFont::DemiBold), true);
  add(texts, value_);
  add(row, texts);
  // The trailing spacer takes up the spare width and so keeps the symbol and texts at the leading
  // edge.
  addSpacer(row, 0);
}

void SpeedTile::setValue(const QString& value) { value_->setText(value); }
QString SpeedTile::value() const { return value_->text(); }

void SpeedTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor fill = primaryColor(this);
  fill.setAlphaF(static_cast<float>(backgroundOpacity));
  // The fill with its alpha serves as the layer's key, so a changed primary colour gives a
  // different key even at the same size.
  background_.draw(painter, QPointF(), QSizeF(size()), fill.rgba(), [&](QPainter& layer) {
    vitalsBackground(layer, QRectF(rect()), fill, Shape::roundedRectangle(cornerRadius));
  });
}

}  // namespace hv::ui::dashboard
