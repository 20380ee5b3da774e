#pragma once

// One rate of the network card: the symbol (caption size, bold) on a
// 26 × 26 tile of its colour (radius 8), then the title (caption2, secondary
// colour) above the value (caption, semibold, digits of equal width), 9
// points apart, on the primary colour at opacity 0.045 in a rounded
// rectangle of radius 12, padded 10. It stretches to its part of the row.

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/toolkit/cached_layer.h"

namespace hv::ui::components {
class SymbolTile;
}
namespace hv::ui::toolkit {
class TextLabel;
}

namespace hv::ui::dashboard {

class SpeedTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr double padding = 10;
  static constexpr double cornerRadius = 12;
  static constexpr double backgroundOpacity = 0.045;

  SpeedTile(const QString& title, const QString& icon, const QColor& color, QWidget* parent = nullptr);

  void setValue(const QString& value);
  QString value() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  toolkit::TextLabel* value_;
  toolkit::CachedLayer<QRgb> background_;
};

}  // namespace hv::ui::dashboard
